// VTRWLNK: makes one shortcut file (or, with /R, resolves one) without showing anything, and
// reports the outcome as its exit code and, for a failure, in VTRWLNK.VRC.
#include "platform/fs/fs.h"
#include "platform/proc/program_main.h"
#include "platform/ui/ui.h"
#include "setup/vtrwlnk/link_args.h"
#include "setup/vtrwlnk/link_work.h"

namespace vtrwlnk {
namespace {

constexpr const char* kClassName = "Generic FindWindow test";
constexpr const char* kWindowTitle = "Ulbrek 'Test FindWindow' (WIN95)";
constexpr uint32_t kWorkMessage = plat::ui::WM_USER + 10;

LinkArguments g_args;

plat::ui::Lresult LinkWndProc(plat::ui::Hwnd hwnd, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp) {
  switch (msg) {
    case plat::ui::WM_CREATE:
      // The link object needs no per-thread set-up here, so there is nothing that can fail.
      plat::ui::Post(hwnd, kWorkMessage);
      return 0;
    case kWorkMessage:
      if (!g_args.resolve && g_args.targetFound && g_args.linkPathGiven && g_args.descriptionGiven) {
        CreatePathDirectories(g_args.linkPath);
        CreateShortcut(g_args.target, g_args.arguments, g_args.linkPath, g_args.description);
      } else if (g_args.resolve && g_args.targetFound) {
        ResolveShortcut(g_args.target);
      }
      plat::ui::DestroyWindow(hwnd);
      return 0;
    case plat::ui::WM_DESTROY:
      plat::ui::PostQuitMessage(g_returnCode);
      return 0;
  }
  return plat::ui::DefWindowProc(hwnd, msg, wp, lp);
}

bool RegisterHiddenClass() {
  plat::ui::WindowClass cls;
  cls.name = kClassName;
  cls.proc = &LinkWndProc;
  return plat::ui::RegisterClass(cls);
}

plat::ui::Hwnd CreateHiddenWindow() {
  plat::ui::CreateParams p;
  p.cls = kClassName;
  p.title = kWindowTitle;
  p.style = plat::ui::WS_OVERLAPPEDWINDOW;
  // Never shown, so it needs no place on the screen.
  p.x = p.y = p.cx = p.cy = 0;
  return plat::ui::CreateWindow(p);
}

int WinMain(const char* commandLine) {
  if (!RegisterHiddenClass()) return kDone;
  std::string words[kMaxWords];
  int count = SplitCommandLine(plat::proc::ArgumentsOf(commandLine), words);
  if (count == 0) {
    g_returnCode = kNoArguments;
  } else {
    ParseLinkArguments(count, words, &g_args);
    // Resolving reads the link named by the first word and needs nothing else.
    if (!g_args.targetFound) g_returnCode = kNoTarget;
    else if (!g_args.resolve && !g_args.linkPathGiven) g_returnCode = kNoLinkPath;
    else if (!g_args.resolve && !g_args.descriptionGiven) g_returnCode = kNoDescription;
    else g_returnCode = kDone;
  }
  std::string vrcDirectory = g_args.vrcDirectory;
  if (!g_args.vrcDirectoryGiven) {
    std::string windows = plat::fs::WindowsDirectory();
    if (!windows.empty() && windows.size() <= 255) vrcDirectory = windows;
  }
  if (g_returnCode == kDone) {
    if (CreateHiddenWindow() == 0) g_returnCode = kWindowFailed;
    else g_returnCode = plat::ui::RunMessageLoop();
  }
  if (!vrcDirectory.empty()) WriteReturnFile(vrcDirectory, g_returnCode);
  return g_returnCode;
}

}  // namespace
}  // namespace vtrwlnk

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &vtrwlnk::WinMain); }
