// Automation of the windows of the programs running on the system root, from the command line.
//
//   ui-ctl list                      every window: handle, class, id, title (controls indented),
//                                    then "disabled" and "hidden" where they apply
//   ui-ctl find CLASS [TITLE]        the handle of the first top-level window that matches
//   ui-ctl text HWND                 its text
//   ui-ctl item HWND ID              the control of that id inside it (its own first, then its pages')
//   ui-ctl click HWND                a click on a button
//   ui-ctl select HWND INDEX         a user's selection in a list, combo box, tab or list view
//   ui-ctl command HWND ID           a menu or tool-bar command
//   ui-ctl send HWND MSG [WP [LP]]   sends an integer message, prints the result
//   ui-ctl post HWND MSG [WP [LP]]
//   ui-ctl front HWND                brings it (and its last active pop-up) to the front
//   ui-ctl close HWND
// Numbers may be decimal or 0x hexadecimal. Exit code 0 on success, 1 on failure, 2 on misuse.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/remote.h"

namespace ui = plat::ui;
namespace remote = plat::ui::remote;

namespace {

bool Number(const char* s, long long* out) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 0);
  if (!*s || *end) return false;
  *out = v;
  return true;
}

int Usage() {
  std::fputs("usage: ui-ctl list | find CLASS [TITLE] | text HWND | item HWND ID | click HWND | select HWND INDEX |\n"
             "       command HWND ID | send HWND MSG [WP [LP]] | post HWND MSG [WP [LP]] | front HWND | close HWND\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  if (cmd == "list") {
    for (const remote::WindowInfo& w : remote::ListWindows()) {
      bool child = (w.style & ui::WS_CHILD) != 0;
      std::printf("%s0x%08X %s id=%d \"%s\"%s%s\n", child ? "  " : "", w.hwnd, w.cls.c_str(), w.id, w.title.c_str(),
                  (w.style & ui::WS_DISABLED) ? " disabled" : "", (w.style & ui::WS_VISIBLE) ? "" : " hidden");
    }
    return 0;
  }
  if (cmd == "find") {
    if (argc < 3) return Usage();
    ui::Hwnd h = remote::FindWindow(argv[2], argc > 3 ? argv[3] : "");
    if (!h) return 1;
    std::printf("0x%08X\n", h);
    return 0;
  }
  long long hv = 0;
  if (argc < 3 || !Number(argv[2], &hv)) return Usage();
  auto h = static_cast<ui::Hwnd>(hv);
  long long a = 0, b = 0, c = 0;
  if (cmd == "text") {
    if (!remote::IsWindow(h)) return 1;
    std::printf("%s\n", remote::GetWindowText(h).c_str());
    return 0;
  }
  if (cmd == "item") {
    if (argc < 4 || !Number(argv[3], &a)) return Usage();
    std::vector<remote::WindowInfo> all = remote::ListWindows();
    // How deep inside it a window lies (1: a control of its own), 0 when not inside.
    auto depthIn = [&](ui::Hwnd w) {
      for (int depth = 1; w && depth < 16; ++depth) {
        auto it = std::find_if(all.begin(), all.end(), [&](const remote::WindowInfo& i) { return i.hwnd == w; });
        if (it == all.end()) return 0;
        if (it->parent == h) return depth;
        w = it->parent;
      }
      return 0;
    };
    // Its own control before one of that id on a page.
    ui::Hwnd best = 0;
    int bestDepth = 0;
    for (const remote::WindowInfo& w : all) {
      int d = (w.id == a && (w.style & ui::WS_CHILD)) ? depthIn(w.hwnd) : 0;
      if (d && (!best || d < bestDepth)) best = w.hwnd, bestDepth = d;
    }
    if (!best) return 1;
    std::printf("0x%08X\n", best);
    return 0;
  }
  if (cmd == "click") return remote::Click(h) ? 0 : 1;
  if (cmd == "front") return remote::SetForegroundWindow(h) ? 0 : 1;
  if (cmd == "close") return remote::Post(h, ui::WM_CLOSE, 0, 0) ? 0 : 1;
  if (cmd == "select" || cmd == "command") {
    if (argc < 4 || !Number(argv[3], &a)) return Usage();
    bool ok = cmd == "select" ? remote::SelectItem(h, static_cast<int>(a)) : remote::Command(h, static_cast<int>(a));
    return ok ? 0 : 1;
  }
  if (cmd == "send" || cmd == "post") {
    if (argc < 4 || !Number(argv[3], &a) || (argc > 4 && !Number(argv[4], &b)) || (argc > 5 && !Number(argv[5], &c))) {
      return Usage();
    }
    if (!remote::IsWindow(h)) return 1;
    auto msg = static_cast<uint32_t>(a);
    if (cmd == "post") return remote::Post(h, msg, static_cast<ui::Wparam>(b), static_cast<ui::Lparam>(c)) ? 0 : 1;
    std::printf("%lld\n", static_cast<long long>(remote::Send(h, msg, static_cast<ui::Wparam>(b), static_cast<ui::Lparam>(c))));
    return 0;
  }
  return Usage();
}
