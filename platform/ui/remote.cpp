// Windows of other processes of the system root, over each process's Unix socket
// run/ui-SLOT.sock. A request is one fixed record and an optional text; so is the answer.
// Peers of another user are refused on both ends, and only messages whose parameters are plain
// integers are delivered, so no peer can make this process follow a pointer.
#include "platform/ui/remote.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/bounded.h"
#include "platform/net/local_socket.h"
#include "platform/root/root.h"
#include "platform/ui/automation_internal.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/model.h"

namespace plat::ui::remote {
namespace {

// These numbers travel between processes, so both ends must agree on them; reordering the list
// would change the meaning of requests from a process built before the change.
enum Op : uint32_t { kFind = 1, kIsWindow, kSend, kPost, kGetText, kShow, kForeground, kList };

// Sent as raw memory, which works because both ends are on one machine. Four 4-byte fields and
// then two 8-byte ones make 32 bytes without padding. Both ends must have the same layout.
struct Request {
  uint32_t op;
  uint32_t hwnd;
  uint32_t msg;
  uint32_t textLen;
  int64_t wp;
  int64_t lp;
};
// The pad field fills the record to 16 bytes, so that no unset padding is sent.
struct Answer {
  int64_t result;
  uint32_t textLen;
  uint32_t pad;
};
// The limit on text in either direction, 1048576 bytes. The receiving side checks the announced
// length against it before it makes a buffer.
constexpr uint32_t kMaxText = 1 << 20;

std::string SocketPath(uint32_t slot) { return plat::root::HostPath("run") + "/ui-" + std::to_string(slot) + ".sock"; }

// A stream socket may hand over fewer bytes than asked for, so this loops until all n have
// arrived. If the peer closes halfway the result is false, and the buffer is then only partly
// filled.
bool ReadAll(int fd, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n) {
    ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool WriteAll(int fd, const void* buf, size_t n) {
  auto* p = static_cast<const char*>(buf);
  while (n) {
    // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and by default end
    // this process. With it the call just fails.
    ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// Messages another process may deliver: their parameters are numbers, never addresses.
bool IntegersOnly(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_TIMER:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_ENABLE:
    case BM_CLICK:
    case BM_GETCHECK:
    case BM_SETCHECK:
    case BM_GETSTATE:
    case LB_GETCOUNT:
    case LB_GETCURSEL:
    case LB_SETCURSEL:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case PBM_SETPOS:
      return true;
    case detail::kMsgAutomation:
      return wp == detail::kActClick || wp == detail::kActCommand || wp == detail::kActSelect;
    default:
      break;
  }
  (void)lp;
  // Private messages of the program's own windows; the predefined controls use pointers there.
  if (msg < WM_USER || msg >= 0xC000) return false;
  // In the private range the same number means something else for each class, so the class
  // decides. Names are compared without case, so that a different spelling of a predefined class
  // is still recognised.
  std::string cls = ui::GetClassName(h);
  for (const char* c : {kButtonClass, kStaticClass, kEditClass, kListBoxClass, kComboBoxClass, kProgressClass, kTabClass,
                        kTreeViewClass, kListViewClass, kToolBarClass, kStatusBarClass}) {
    if (detail::CompareNoCase(cls, c) == 0) return false;
  }
  return true;
}

// Writes one line per window with tabs between handle, parent, control id, style, check state,
// class and title. ListWindows parses exactly this order, in this process and in others, so the
// two must change together.
std::string ListLocal() {
  std::string out;
  auto line = [&](Hwnd h) {
    char buf[96];
    int check = 0;
    {
      auto lk = detail::Lock();
      if (auto* s = detail::StateOf<detail::ButtonState>(h)) check = s->check;
    }
    plat::core::FormatBounded(buf, sizeof buf, "%u\t%u\t%d\t%u\t%d\t", h, ui::GetParent(h), ui::GetDlgCtrlId(h), ui::GetStyle(h), check);
    std::string title = ui::GetWindowText(h);
    // Tabs and newlines separate fields and records here, so one inside a title would break the
    // line for the parser.
    for (char& c : title) {
      if (c == '\t' || c == '\n') c = ' ';
    }
    out += buf + ui::GetClassName(h) + "\t" + title + "\n";
  };
  // Controls inside controls too (the pages a tab control holds), a few levels deep.
  std::function<void(Hwnd, int)> below = [&](Hwnd h, int depth) {
    for (Hwnd c : ui::Children(h)) {
      line(c);
      // The children of a top-level window are depth 1 and the descent stops at depth 4, so four
      // levels below each top-level window are listed.
      if (depth < 4) below(c, depth + 1);
    }
  };
  for (Hwnd top : ui::TopLevelWindows()) {
    line(top);
    below(top, 1);
  }
  return out;
}

// The answer to a request; a post is made only once the answer is on its way (*after), since the
// message may end this process before it could answer.
Answer Serve(const Request& q, const std::string& text, std::string* outText, std::function<void()>* after) {
  Answer a{0, 0, 0};
  Hwnd h = q.hwnd;
  // The handle comes from another process and is checked for both owner and existence. When the
  // check fails, the operations on a window answer 0 or an empty text.
  bool mine = h && detail::IsLocalHandle(h) && ui::IsWindow(h);
  switch (q.op) {
    case kFind: {
      // The text is the class, a NUL and the title, as FindWindow packs it. "Edit\0Notes" asks for
      // class Edit with title Notes, and an empty part matches anything. The class is compared
      // without case, the title exactly.
      size_t nul = text.find('\0');
      std::string cls = text.substr(0, nul);
      std::string title = nul == std::string::npos ? std::string() : text.substr(nul + 1);
      auto lk = detail::Lock();
      for (Hwnd w : detail::S().order) {
        detail::Window* win = detail::Find(w);
        if (!win || (win->style & WS_CHILD) || win->destroying) continue;
        if (!cls.empty() && detail::CompareNoCase(win->cls, cls) != 0) continue;
        if (!title.empty() && win->title != title) continue;
        a.result = w;
        break;
      }
      break;
    }
    case kIsWindow:
      a.result = mine;
      break;
    case kSend:
    case kPost: {
      Wparam wp = static_cast<Wparam>(q.wp);
      // DispatchMessage calls a WM_TIMER's lParam as a function, so a value from another process
      // must never get that far.
      Lparam lp = q.msg == WM_TIMER ? 0 : static_cast<Lparam>(q.lp);
      if (!mine || !IntegersOnly(h, q.msg, wp, lp)) {
        a.result = 0;
      } else if (q.op == kSend) {
        // Blocks this connection's thread until the window's thread has handled the message, so
        // the answer carries the real result.
        a.result = ui::Send(h, q.msg, wp, lp);
      } else {
        // Here 1 means the message was accepted, not that it was delivered: the post happens after
        // this answer has been written. The lambda copies its values because it runs after Serve
        // has returned.
        a.result = 1;
        uint32_t msg = q.msg;
        *after = [h, msg, wp, lp] { ui::Post(h, msg, wp, lp); };
      }
      break;
    }
    case kGetText:
      if (mine) *outText = ui::GetWindowText(h);
      break;
    case kShow:
      a.result = mine && ui::ShowWindow(h, static_cast<int>(q.wp));
      break;
    case kForeground:
      if (mine) {
        // The window comes forward with its last active pop-up; a minimised one is restored.
        if (ui::IsIconic(h)) ui::ShowWindow(h, SW_RESTORE);
        Hwnd popup = ui::GetLastActivePopup(h);
        ui::SetForegroundWindow(popup);
        a.result = 1;
      }
      break;
    case kList:
      *outText = ListLocal();
      break;
    default:
      break;
  }
  // Set last, when every operation has finished with the text, because the caller reads exactly
  // this many bytes after the record.
  a.textLen = static_cast<uint32_t>(outText->size());
  return a;
}

// A connection the listener accepted (its peer is of this user).
void ServeConnection(int fd) {
  Request q;
  while (ReadAll(fd, &q, sizeof q)) {
    // An oversized length ends the connection. The unread text would otherwise be taken for the
    // next request.
    if (q.textLen > kMaxText) break;
    std::string text(q.textLen, '\0');
    if (q.textLen && !ReadAll(fd, text.data(), q.textLen)) break;
    std::string out;
    std::function<void()> after;
    Answer a = Serve(q, text, &out, &after);
    bool sent = WriteAll(fd, &a, sizeof a) && (out.empty() || WriteAll(fd, out.data(), out.size()));
    // Runs even when the answer could not be written, because the post had already been accepted.
    if (after) after();
    if (!sent) break;
  }
  ::close(fd);
}

int Connect(uint32_t slot) { return plat::net::ConnectLocal(SocketPath(slot)); }

// One request to the process of a slot; false when it cannot be reached.
bool Call(uint32_t slot, Request q, const std::string& text, Answer* a, std::string* outText) {
  // Usable slots run from 1 to 0xFFE, the same range in which StartServer listens. This process's
  // own slot is refused too, since its windows are reached directly.
  if (slot == detail::ProcessSlot() || slot == 0 || slot >= 0xFFF) return false;
  int fd = Connect(slot);
  if (fd < 0) return false;
  q.textLen = static_cast<uint32_t>(text.size());
  bool ok = WriteAll(fd, &q, sizeof q) && (text.empty() || WriteAll(fd, text.data(), text.size())) &&
            ReadAll(fd, a, sizeof *a) && a->textLen <= kMaxText;
  // Without outText any text in the answer stays unread. That does no harm because each call has
  // its own connection, which is closed next.
  if (ok && outText) {
    outText->assign(a->textLen, '\0');
    ok = a->textLen == 0 || ReadAll(fd, outText->data(), a->textLen);
  }
  ::close(fd);
  return ok;
}

// Finds peers by the names of their socket files: "ui-12.sock" gives slot 12 and the tail "sock".
// The %7s keeps the tail within its 8 bytes. A file may remain from a process that has ended;
// connecting to it then fails and callers move on.
std::vector<uint32_t> PeerSlots() {
  std::vector<uint32_t> out;
  DIR* d = ::opendir(plat::root::HostPath("run").c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    unsigned slot = 0;
    char tail[8] = {};
    if (std::sscanf(e->d_name, "ui-%u.%7s", &slot, tail) == 2 && std::strcmp(tail, "sock") == 0 && slot > 0 &&
        slot < 0xFFF && slot != detail::ProcessSlot()) {
      out.push_back(slot);
    }
  }
  ::closedir(d);
  return out;
}

Answer Simple(Hwnd h, Op op, uint32_t msg = 0, int64_t wp = 0, int64_t lp = 0, std::string* text = nullptr) {
  Answer a{0, 0, 0};
  std::string out;
  // The top 12 bits of the handle name the process: 0x00500003 goes to slot 5. An unreachable
  // process yields 0, which the caller cannot tell from a real answer of 0.
  if (!Call(h >> 20, Request{op, h, msg, 0, wp, lp}, {}, &a, &out)) a.result = 0;
  if (text) *text = out;
  return a;
}

}  // namespace

// Asks one process after another and takes the first match. Directory order decides between
// several matches, so no particular process is preferred.
Hwnd FindWindow(std::string_view cls, std::string_view title) {
  std::string text = std::string(cls) + '\0' + std::string(title);
  for (uint32_t slot : PeerSlots()) {
    Answer a{};
    if (Call(slot, Request{kFind, 0, 0, 0, 0, 0}, text, &a, nullptr) && a.result) return static_cast<Hwnd>(a.result);
  }
  return 0;
}

bool IsWindow(Hwnd h) { return Simple(h, kIsWindow).result != 0; }
Lresult Send(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  return static_cast<Lresult>(Simple(h, kSend, msg, static_cast<int64_t>(wp), lp).result);
}
bool Post(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  return Simple(h, kPost, msg, static_cast<int64_t>(wp), lp).result != 0;
}
std::string GetWindowText(Hwnd h) {
  std::string t;
  Simple(h, kGetText, 0, 0, 0, &t);
  return t;
}
bool ShowWindow(Hwnd h, int cmd) { return Simple(h, kShow, 0, cmd).result != 0; }
bool SetForegroundWindow(Hwnd h) { return Simple(h, kForeground).result != 0; }
// The action runs in the other process when its Deliver meets the private message. True means only
// that the request was accepted, so the effect may come later.
bool Click(Hwnd h) { return Post(h, detail::kMsgAutomation, detail::kActClick, 0); }
bool Command(Hwnd h, int id) { return Post(h, detail::kMsgAutomation, detail::kActCommand, id); }
bool SelectItem(Hwnd h, int index) { return Post(h, detail::kMsgAutomation, detail::kActSelect, index); }

std::vector<WindowInfo> ListWindows() {
  std::vector<WindowInfo> out;
  auto parse = [&](const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      std::string line = text.substr(start, nl - start);
      start = nl + 1;
      WindowInfo w;
      unsigned h = 0, parent = 0, style = 0;
      int id = 0, check = 0, used = 0;
      // The %n is not counted in the return value, so a complete line gives 5, and used is where
      // the class starts. For "7340033\t0\t0\t12\t0\tEdit\tNotes" used is 17 and the rest is
      // "Edit\tNotes". Shorter lines are skipped.
      if (std::sscanf(line.c_str(), "%u\t%u\t%d\t%u\t%d\t%n", &h, &parent, &id, &style, &check, &used) < 5) continue;
      std::string rest = line.substr(static_cast<size_t>(used));
      size_t tab = rest.find('\t');
      w.hwnd = h;
      w.parent = parent;
      w.id = id;
      w.style = style;
      w.check = check;
      w.cls = rest.substr(0, tab);
      w.title = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
      out.push_back(w);
    }
  };
  parse(ListLocal());
  for (uint32_t slot : PeerSlots()) {
    Answer a{};
    std::string text;
    // A process that ends between the directory scan and this call is simply left out of the list.
    if (Call(slot, Request{kList, 0, 0, 0, 0, 0}, {}, &a, &text)) parse(text);
  }
  return out;
}

// Only the first call does anything; a failed Listen is not tried again. Without a usable slot or
// socket the process runs on, but others cannot reach its windows.
void StartServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    uint32_t slot = detail::ProcessSlot();
    if (slot == 0 || slot >= 0xFFF) return;
    // Lives until the process ends, which removes its socket file.
    auto* listener = new plat::net::LocalListener;
    if (!listener->Listen(SocketPath(slot), 16)) {
      delete listener;
      return;
    }
    // One thread accepts and each connection gets its own, so a send that waits for a slow window
    // does not hold up other peers.
    std::thread([listener] {
      // -1 only when the listener is broken; peers then see this process as gone.
      for (int c; (c = listener->Accept()) >= 0;) std::thread(ServeConnection, c).detach();
    }).detach();
  });
}

}  // namespace plat::ui::remote
