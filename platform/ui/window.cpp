// Windows: handles, classes, creation and destruction, properties, activation.
#include <algorithm>
#include <cctype>

#include "platform/core/bounded.h"
#include "platform/ui/backend.h"
#include "platform/ui/model.h"
#include "platform/ui/remote.h"

namespace plat::ui {
namespace detail {

// Keeps the window records of one process in a single mutex-guarded state: a map from handle to
// record, a list of handles in creation order, the registered classes and one message queue per
// thread. The functions share a pattern: take the lock, look the window up again by handle, change
// the record, release the lock, and then send messages or notify the backend, because window
// procedures call back into these functions. Each thread gets its queue on first use, and its
// windows are destroyed when the thread ends. Several calls hand a handle whose upper bits name
// another process to the remote functions.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Strict ordering for map keys: two names that differ only in case, such as "Edit" and "EDIT",
// compare as neither less than the other and so count as the same key.
bool LessNoCase::operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }

State& S() {
  // Never destroyed: threads may still leave the window system while the program exits.
  static State* s = new State;
  return *s;
}

// The mutex is not recursive, so a holder must not call anything that locks again, such as
// IsWindow(). Find(), Touch(), Top(), IsDescendant(), CollectTree(), RemoveWindow() and Activate()
// take no lock and rely on the caller holding it.
std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(S().mu); }

// The pointer is good only while the lock is held, since another thread may remove the window
// afterwards. Code that releases the lock must keep the handle and look it up again. Handle 0
// gives null, which ends the walks up parent and owner chains.
Window* Find(Hwnd h) {
  if (!h) return nullptr;
  auto it = S().windows.find(h);
  return it == S().windows.end() ? nullptr : it->second.get();
}

namespace {
thread_local uint64_t t_touches = 0;  // changes this thread made
}  // namespace

// Counts a change twice, once for the process and once for the calling thread, then wakes whoever
// waits on the state. If the generation rises by 3 while OwnChanges() rises by 2, one of the
// changes came from another thread.
void Touch() {
  ++S().generation;
  ++t_touches;
  S().changed.notify_all();
}

uint64_t OwnChanges() { return t_touches; }

// A window counts as its own descendant. The walk follows parents only, so a pop-up is not a
// descendant of its owner.
bool IsDescendant(Hwnd h, Hwnd ancestor) {
  for (Window* w = Find(h); w; w = Find(w->parent)) {
    if (w->hwnd == ancestor) return true;
  }
  return false;
}

bool IsDescendantOf(Hwnd h, Hwnd ancestor) {
  auto lk = Lock();
  return IsDescendant(h, ancestor);
}

// Climbs from a child to the window that holds it, stopping at the first one without WS_CHILD or
// whose parent no longer exists. Null in gives null out.
Window* Top(Window* w) {
  while (w && (w->style & WS_CHILD) && Find(w->parent)) w = Find(w->parent);
  return w;
}

namespace {

void ThreadExit();

// Leaving a thread destroys its windows and fails the messages still sent to it.
struct ThreadHolder {
  std::shared_ptr<ThreadQueue> q;
  ~ThreadHolder() {
    // The queue is empty for a thread that never used the window system, and then there is nothing
    // to clean up.
    if (q) ThreadExit();
  }
};
thread_local ThreadHolder t_self;

// The windows go first, while the thread still has its queue: DestroyWindow() compares the
// window's thread with Me().id, and resetting the queue earlier would make Me() hand out a new id.
// Only afterwards is the queue marked dead and removed.
void ThreadExit() {
  ThreadId me;
  std::vector<Hwnd> mine;
  {
    auto lk = Lock();
    me = t_self.q->id;
    for (Hwnd h : S().order) {
      Window* w = Find(h);
      // Handles are collected before anything is destroyed, because DestroyWindow() takes the lock
      // itself and shortens the list being walked. Children are left out since they go with their
      // parent.
      if (w && w->thread == me && !(w->style & WS_CHILD)) mine.push_back(h);
    }
  }
  // A window in the list may already be gone as the owned window of an earlier one;
  // DestroyWindow() then just returns false.
  for (Hwnd h : mine) DestroyWindow(h);
  auto lk = Lock();
  ThreadQueue& q = *t_self.q;
  q.alive = false;
  // Senders on other threads are blocked until their record is done, so each must be marked and
  // woken or it would wait for a thread that no longer serves messages.
  for (SendRecord* r : q.sent) {
    r->done = true;
    r->sender->cv.notify_all();
  }
  q.sent.clear();
  auto& timers = S().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.thread == me; }),
               timers.end());
  S().threads.erase(me);
  // Whoever waits for this thread to go idle stops waiting.
  S().changed.notify_all();
  t_self.q.reset();
}

}  // namespace

ThreadQueue& Me() { return *MeShared(); }

// Creates the calling thread's queue and id on first use. The caller must hold the lock, as this
// may change the shared thread table. The shared pointer lets a holder keep the queue after its
// thread has ended.
std::shared_ptr<ThreadQueue> MeShared() {
  if (!t_self.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->id = S().nextThread++;
    S().threads[q->id] = q;
    t_self.q = q;
  }
  return t_self.q;
}

// The upper 12 bits of a handle are the process slot and the lower 20 a counter: with slot 3 and
// counter 5 the handle is 0x300005, and shifting it right by 20 gives 3 again.
bool IsLocalHandle(Hwnd h) { return (h >> 20) == ProcessSlot(); }

}  // namespace detail

using namespace detail;

ThreadId CurrentThread() {
  auto lk = Lock();
  return Me().id;
}

// ---- classes ----

bool RegisterClass(const WindowClass& cls) {
  RegisterControlClasses();
  auto lk = Lock();
  // An existing class is never overwritten; it has to be unregistered first.
  if (cls.name.empty() || S().classes.count(cls.name)) return false;
  S().classes[cls.name] = cls;
  return true;
}

bool GetClassInfo(std::string_view name, WindowClass* out) {
  RegisterControlClasses();
  auto lk = Lock();
  auto it = S().classes.find(std::string(name));
  if (it == S().classes.end()) return false;
  // A null out pointer turns the call into a plain test for existence.
  if (out) *out = it->second;
  return true;
}

bool UnregisterClass(std::string_view name) {
  auto lk = Lock();
  // Windows of the class live on, since CreateWindow() copied the procedure, module and class name
  // into each of them. Only GetClassStyle() looks the class up again, and it then returns 0.
  return S().classes.erase(std::string(name)) > 0;
}

// ---- creation and destruction ----

Hwnd CreateWindow(const CreateParams& p) {
  RegisterControlClasses();
  Hwnd h;
  WndProc proc;
  {
    auto lk = Lock();
    auto it = S().classes.find(p.cls);
    if (it == S().classes.end()) return 0;
    Window* parent = Find(p.parent);
    if ((p.style & WS_CHILD) && !parent) return 0;
    auto w = std::make_unique<Window>();
    // Handles wrap within the process's 20 bits, skipping live ones.
    uint32_t slot = ProcessSlot();
    for (int tries = 0; tries < 0x100000; ++tries) {
      uint32_t c = S().nextCounter++ & 0xFFFFF;
      // Counter value 0 comes up after each wrap, when 0x100000 is masked to 0, and is passed
      // over.
      if (c == 0) continue;
      h = (slot << 20) | c;
      if (!Find(h)) break;
    }
    w->hwnd = h;
    w->cls = it->second.name;
    w->proc = it->second.proc;
    w->module = p.module ? p.module : it->second.module;
    w->title = p.title;
    w->style = p.style;
    w->exStyle = p.exStyle;
    if (p.style & WS_CHILD) {
      w->parent = p.parent;
      w->id = p.id;
      parent->children.push_back(h);
    } else {
      // An owner is always stored as a top-level window: a pop-up created with a button of a
      // dialog as its parent is owned by the dialog.
      w->owner = p.parent ? (Top(parent) ? Top(parent)->hwnd : 0) : 0;
      w->menu = p.menu;
    }
    w->rect = Rect{p.x, p.y, p.x + p.cx, p.y + p.cy};
    w->thread = Me().id;
    proc = w->proc;
    // The record must be in the map before the first message, so that the window procedure can
    // already use the handle.
    S().windows[h] = std::move(w);
    S().order.push_back(h);
    Touch();
  }
  Lparam lp = reinterpret_cast<Lparam>(&p);
  // The procedure is fetched again for WM_CREATE because the WM_NCCREATE handler may have replaced
  // it through SetWindowProc(). A missing procedure or a 0 from WM_NCCREATE ends creation before
  // WM_CREATE is sent. The lock is free here, as both handlers may call back.
  if (!proc || !proc(h, WM_NCCREATE, 0, lp) || CallWindowProc(GetWindowProc(h), h, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(h);
    return 0;
  }
  Notify(Event::kCreated, h);
  if (p.style & WS_VISIBLE) Invalidate(h);
  remote::StartServer();
  return h;
}

namespace {

// Lists a window before its children, depth first: a dialog with a group holding a button,
// followed by a list, gives dialog, group, button, list. DestroyWindow() relies on this order in
// both directions.
void CollectTree(Hwnd h, std::vector<Hwnd>* out) {
  out->push_back(h);
  if (Window* w = Find(h)) {
    for (Hwnd c : w->children) CollectTree(c, out);
  }
}

// Erases every reference to the handle before the record itself: the parent's child list, queued
// and sent messages, focus, timers and the main and foreground windows. A reference left behind
// could later hit a new window, since handles are reused after the counter wraps.
void RemoveWindow(Hwnd h) {
  Window* w = Find(h);
  if (!w) return;
  if (Window* parent = Find(w->parent)) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), h), c.end());
  }
  for (auto& [id, q] : S().threads) {
    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const Msg& m) { return m.hwnd == h; }),
                    q->posted.end());
    for (auto it = q->sent.begin(); it != q->sent.end();) {
      if ((*it)->hwnd == h) {
        (*it)->result = 0;
        (*it)->done = true;
        (*it)->sender->cv.notify_all();
        // The waiting sender gets 0 and is woken before its record leaves the queue; otherwise it
        // would wait for a reply that cannot come.
        it = q->sent.erase(it);
      } else {
        ++it;
      }
    }
    if (q->focus == h) q->focus = 0;
    if (q->active == h) q->active = 0;
  }
  auto& timers = S().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == h; }),
               timers.end());
  if (S().mainWindow == h) S().mainWindow = 0;
  if (S().foreground == h) S().foreground = 0;
  auto& order = S().order;
  order.erase(std::remove(order.begin(), order.end(), h), order.end());
  S().windows.erase(h);
  Touch();
}

}  // namespace

bool DestroyWindow(Hwnd h) {
  if (!IsLocalHandle(h)) return false;
  std::vector<Hwnd> owned;
  {
    auto lk = Lock();
    Window* w = Find(h);
    // The flag makes a second call return false, for instance when a WM_DESTROY handler destroys
    // the same window again.
    if (!w || w->destroying) return false;
    if (w->thread != Me().id) {
      // The lock must be released before sending, because the other thread needs it to carry out
      // the destruction.
      lk.unlock();
      // Destruction belongs to the window's own thread.
      return Send(h, kMsgDestroyWindow) != 0;
    }
    w->destroying = true;
    for (Hwnd o : S().order) {
      Window* ow = Find(o);
      if (ow && ow->owner == h && !ow->destroying) owned.push_back(o);
    }
  }
  for (Hwnd o : owned) DestroyWindow(o);
  // Hidden while the whole tree still exists, so the procedure hears WM_SHOWWINDOW before
  // WM_DESTROY.
  ShowWindow(h, SW_HIDE);
  std::vector<Hwnd> tree;
  {
    auto lk = Lock();
    // Collected only now, because destroying the owned windows and hiding this one ran window
    // procedures that may have added or removed children.
    CollectTree(h, &tree);
    for (Hwnd c : tree) {
      if (Window* cw = Find(c)) cw->destroying = true;
    }
  }
  for (Hwnd c : tree) Send(c, WM_DESTROY);
  // Walking the list backwards reaches children before their parent, the reverse of the WM_DESTROY
  // pass.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) Send(*it, WM_NCDESTROY);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) Notify(Event::kDestroyed, *it);
  auto lk = Lock();
  // Records go last, so every handle in the tree can still be looked up during the messages and
  // notifications above.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveWindow(*it);
  return true;
}

bool IsWindow(Hwnd h) {
  if (h && !IsLocalHandle(h)) return remote::IsWindow(h);
  auto lk = Lock();
  return Find(h) != nullptr;
}

// ---- properties ----

std::string GetClassName(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.cls; });
}

uint32_t GetClassStyle(Hwnd h) {
  return ReadWindow(h, [](const Window& w) {
    auto it = S().classes.find(w.cls);
    return it == S().classes.end() ? 0u : it->second.style;
  });
}

bool SetWindowText(Hwnd h, std::string_view text) {
  // The view need not end in a zero byte, but WM_SETTEXT carries a plain character pointer, so a
  // terminated copy is made that lives until Send() returns.
  std::string copy(text);
  if (h && !IsLocalHandle(h)) return false;
  return Send(h, WM_SETTEXT, 0, reinterpret_cast<Lparam>(copy.c_str())) != 0;
}

std::string GetWindowText(Hwnd h) {
  if (h && !IsLocalHandle(h)) return remote::GetWindowText(h);
  return ReadWindow(h, [](const Window& w) { return w.title; });
}

uint32_t GetStyle(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.style; });
}

uint32_t GetWindowFont(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.font; });
}

void SetStyle(Hwnd h, uint32_t style) {
  {
    auto lk = Lock();
    Window* w = Find(h);
    // Setting the same style again causes no notification. A change to WS_VISIBLE or WS_DISABLED
    // made here sends no message, unlike ShowWindow() and EnableWindow().
    if (!w || w->style == style) return;
    w->style = style;
    Touch();
  }
  Notify(Event::kChanged, h);
}

uint32_t GetExStyle(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.exStyle; });
}

void SetExStyle(Hwnd h, uint32_t exStyle) {
  auto lk = Lock();
  if (Window* w = Find(h)) w->exStyle = exStyle;
}

int GetDlgCtrlId(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.id; });
}

Hwnd GetParent(Hwnd h) {
  // For a child the parent is returned, for any other window the owner, so the style bit decides
  // which field counts.
  return ReadWindow(h, [](const Window& w) { return (w.style & WS_CHILD) ? w.parent : w.owner; });
}

Hwnd GetOwner(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.owner; });
}

void SetOwner(Hwnd h, Hwnd owner) {
  auto lk = Lock();
  if (Window* w = Find(h)) w->owner = owner;
}

ThreadId GetWindowThread(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.thread; });
}

std::vector<Hwnd> Children(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.children; });
}

std::vector<Hwnd> TopLevelWindows() {
  auto lk = Lock();
  std::vector<Hwnd> out;
  for (Hwnd h : S().order) {
    Window* w = Find(h);
    if (w && !(w->style & WS_CHILD)) out.push_back(h);
  }
  return out;
}

Module GetWindowModule(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.module; });
}

Rect GetWindowRect(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.rect; });
}

Rect GetClientRect(Hwnd h) {
  Rect r = GetWindowRect(h);
  // The client area is the whole window moved to the origin, with nothing taken off for a border:
  // {10, 20, 110, 70} becomes {0, 0, 100, 50}.
  return Rect{0, 0, r.Width(), r.Height()};
}

void MoveWindow(Hwnd h, int x, int y, int cx, int cy) {
  bool resized = false;
  {
    auto lk = Lock();
    Window* w = Find(h);
    if (!w) return;
    Rect r{x, y, x + cx, y + cy};
    // Layout passes move every bar each time; a window that stays put hears nothing.
    if (r.left == w->rect.left && r.top == w->rect.top && r.right == w->rect.right && r.bottom == w->rect.bottom) return;
    resized = r.Width() != w->rect.Width() || r.Height() != w->rect.Height();
    w->rect = r;
    Touch();
  }
  Notify(Event::kChanged, h);
  // Sent for a pure move as well; only the repaint below depends on a changed size.
  Send(h, WM_SIZE, 0, MakeLong(cx, cy));
  // What a window draws often follows its size (the view lays its drive letters out by it).
  if (resized) Invalidate(h);
}

uintptr_t GetUserData(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.userData; });
}

void SetUserData(Hwnd h, uintptr_t data) {
  auto lk = Lock();
  if (Window* w = Find(h)) w->userData = data;
}

WndProc SetWindowProc(Hwnd h, WndProc proc) {
  auto lk = Lock();
  Window* w = Find(h);
  // A null procedure is refused and leaves the current one in place.
  if (!w || !proc) return nullptr;
  WndProc old = w->proc;
  w->proc = proc;
  return old;
}

WndProc GetWindowProc(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.proc; });
}

Lresult CallWindowProc(WndProc proc, Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  return proc ? proc(h, msg, wp, lp) : 0;
}

// ---- visibility, enabling, focus, activation ----

namespace {

void Activate(Window* w) {
  // The counter only rises, so the window with the highest number is the one activated last;
  // GetLastActivePopup() compares these numbers.
  w->activation = ++S().activationSeq;
  Me().active = w->hwnd;
  S().foreground = w->hwnd;
}

}  // namespace

bool ShowWindow(Hwnd h, int cmd) {
  if (h && !IsLocalHandle(h)) return remote::ShowWindow(h, cmd);
  bool was;
  bool show = cmd != SW_HIDE;
  {
    auto lk = Lock();
    Window* w = Find(h);
    if (!w) return false;
    was = (w->style & WS_VISIBLE) != 0;
    if (show) {
      w->style |= WS_VISIBLE;
      // Showing as it is keeps a minimised window minimised. Showing activates a window that
      // was hidden or minimised; one already shown keeps its place (a busy dialog showing
      // itself again must not come before its own message box).
      bool wasIconic = w->iconic && !(cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED);
      if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
        w->iconic = true;
      } else if (cmd != SW_SHOW && cmd != SW_SHOWNA) {
        w->iconic = false;
      }
      // A visible minimised window shown with a restoring command has wasIconic true and iconic
      // now false, so it appears and is activated. With SW_SHOW it stays minimised, so it does
      // not.
      bool appears = !was || (wasIconic && !w->iconic);
      if (!(w->style & WS_CHILD) && !w->iconic && cmd != SW_SHOWNA && appears) Activate(w);
    } else {
      w->style &= ~WS_VISIBLE;
    }
    Touch();
  }
  // Sent only when visibility really changed; minimising or restoring a visible window sends no
  // WM_SHOWWINDOW.
  if (was != show) Send(h, WM_SHOWWINDOW, show ? 1 : 0);
  Notify(Event::kChanged, h);
  if (show) Invalidate(h);
  return was;
}

bool IsWindowVisible(Hwnd h) {
  auto lk = Lock();
  Window* w = Find(h);
  if (!w) return false;
  // One hidden ancestor hides the child. The walk stops at the top-level window, so a hidden owner
  // does not count.
  for (; w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

bool IsIconic(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.iconic; });
}

bool EnableWindow(Hwnd h, bool enable) {
  bool wasDisabled;
  bool sameThread;
  {
    auto lk = Lock();
    Window* w = Find(h);
    if (!w) return false;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
    sameThread = w->thread == Me().id;
    Touch();
  }
  // The right side is the new disabled state, so this is true only on a change: enabling a
  // disabled window compares true with false and goes on, while enabling an enabled one compares
  // false with false and does nothing.
  if (wasDisabled != !enable) {
    Notify(Event::kChanged, h);
    Invalidate(h);
    // Another thread may be busy; it learns of the change from its queue.
    if (sameThread) {
      Send(h, WM_ENABLE, enable ? 1 : 0);
    } else {
      Post(h, WM_ENABLE, enable ? 1 : 0);
    }
  }
  return wasDisabled;
}

bool IsWindowEnabled(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return !(w.style & WS_DISABLED); });
}

void UpdateWindow(Hwnd h) {
  bool paint;
  {
    auto lk = Lock();
    Window* w = Find(h);
    paint = w && w->invalid;
    // Cleared before WM_PAINT is sent, so an invalidation made while painting stays pending for
    // the next round.
    if (paint) w->invalid = false;
  }
  if (paint && IsWindowVisible(h)) Send(h, WM_PAINT);
}

void InvalidateRect(Hwnd h) { Invalidate(h); }

namespace detail {
void Invalidate(Hwnd h) {
  {
    auto lk = Lock();
    std::vector<Hwnd> tree;
    CollectTree(h, &tree);
    bool wake = false;
    for (Hwnd c : tree) {
      Window* w = Find(c);
      // Windows already marked are skipped, so repeated calls before a repaint do not wake their
      // threads again.
      if (w && !w->invalid) {
        w->invalid = true;
        auto it = S().threads.find(w->thread);
        if (it != S().threads.end()) it->second->cv.notify_all();
        wake = true;
      }
    }
    if (wake) Touch();
  }
  Notify(Event::kChanged, h);
}
}  // namespace detail

Hwnd SetFocus(Hwnd h) {
  Hwnd old;
  {
    auto lk = Lock();
    Window* w = Find(h);
    // A thread can focus only its own windows. Handle 0 passes and takes the focus away.
    if (h && (!w || w->thread != Me().id)) return 0;
    old = Me().focus;
    if (old == h) return old;
    Me().focus = h;
    Touch();
  }
  // A backend that shows the keyboard focus moves it at once.
  Notify(Event::kChanged, h ? h : old);
  // The new focus is already stored, so a handler that calls GetFocus() sees it. The old window
  // hears of its loss first, and each is told the other's handle.
  if (old) Send(old, WM_KILLFOCUS, h);
  if (h) Send(h, WM_SETFOCUS, old);
  return old;
}

Hwnd GetFocus() {
  auto lk = Lock();
  return Me().focus;
}

Hwnd SetActiveWindow(Hwnd h) {
  auto lk = Lock();
  Hwnd old = Me().active;
  Window* w = Find(h);
  // A child or unknown handle leaves the active window as it is. No message is sent in either
  // case.
  if (w && !(w->style & WS_CHILD)) Activate(w);
  Touch();
  return old;
}

Hwnd GetActiveWindow() {
  auto lk = Lock();
  return Me().active;
}

bool SetForegroundWindow(Hwnd h) {
  if (h && !IsLocalHandle(h)) return remote::SetForegroundWindow(h);
  {
    auto lk = Lock();
    Window* w = Find(h);
    if (!w) return false;
    // A child brings its top-level window to the front. The fresh activation number also makes
    // that window the latest for GetLastActivePopup().
    w = Top(w);
    w->activation = ++S().activationSeq;
    S().foreground = w->hwnd;
    Touch();
  }
  Notify(Event::kChanged, h);
  return true;
}

Hwnd GetForegroundWindow() {
  auto lk = Lock();
  return S().foreground;
}

void SetMainWindow(Hwnd h) {
  auto lk = Lock();
  S().mainWindow = h;
}

Hwnd GetMainWindow() {
  auto lk = Lock();
  return S().mainWindow;
}

Hwnd GetLastActivePopup(Hwnd h) {
  auto lk = Lock();
  if (!Find(h)) return h;
  Hwnd best = h;
  uint64_t bestSeq = 0;
  for (Hwnd c : S().order) {
    Window* w = Find(c);
    if (!w || (w->style & WS_CHILD) || !(w->style & WS_VISIBLE) || w->destroying || c == h) continue;
    bool owned = false;
    // Follows the owner chain upwards: if a main window owns a dialog that owns a message box,
    // both count as owned by the main window, and with activation numbers 5 and 8 the message box
    // is returned.
    for (Window* o = Find(w->owner); o && !owned; o = Find(o->owner)) owned = o->hwnd == h;
    // A pop-up that was never active (a palette shown without activation) does not count.
    if (owned && w->activation > bestSeq) {
      best = c;
      bestSeq = w->activation;
    }
  }
  return best;
}

Hwnd FindWindow(std::string_view cls, std::string_view title) {
  {
    auto lk = Lock();
    for (Hwnd h : S().order) {
      Window* w = Find(h);
      if (!w || (w->style & WS_CHILD) || w->destroying) continue;
      // The class matches without regard to case, the title only exactly. Among several matches
      // the one created first is returned.
      if (!cls.empty() && CompareNoCase(w->cls, cls) != 0) continue;
      if (!title.empty() && w->title != title) continue;
      return h;
    }
  }
  return remote::FindWindow(cls, title);
}

Hwnd GetDlgItem(Hwnd dlg, int id) {
  auto lk = Lock();
  Window* w = Find(dlg);
  if (!w) return 0;
  // Looks at direct children only, not deeper; when ids repeat, the child created first is
  // returned.
  for (Hwnd c : w->children) {
    Window* cw = Find(c);
    if (cw && cw->id == id) return c;
  }
  return 0;
}

}  // namespace plat::ui
