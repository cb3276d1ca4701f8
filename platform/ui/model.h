#pragma once
// Inside the window system: the shared state behind one lock. Not for programs.
//
// Rule: window procedures, dialog procedures, timer procedures and backend callbacks are never
// called with the lock held.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::ui::detail {

// Per-kind state of a control; each control kind derives its own.
struct ControlState {
  virtual ~ControlState() = default;
};

struct Window {
  Hwnd hwnd = 0;
  std::string cls;
  WndProc proc = nullptr;
  Module module = 0;
  std::string title;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Hwnd parent = 0;  // children
  Hwnd owner = 0;   // top-level windows
  int id = 0;
  Rect rect;
  uintptr_t userData = 0;
  ThreadId thread = 0;
  std::vector<Hwnd> children;
  Menu menu = 0;
  Icon icon = 0;
  uint32_t font = 0;  // WM_SETFONT's (a GDI font object), 0: the dialog font
  bool destroying = false;
  bool iconic = false;
  bool invalid = false;
  uint64_t activation = 0;  // when it was last activated (a sequence number)
  // Dialogs.
  bool isDialog = false;
  bool isMessageBox = false;
  DlgProc dlgProc = nullptr;
  int templateId = 0;
  bool modal = false;
  bool ended = false;
  intptr_t endResult = 0;
  Lresult dlgResult = 0;
  int defId = 0;  // 0: IDOK
  bool responderSkip = false;
  std::unique_ptr<ControlState> state;
};

struct ThreadQueue;

struct SendRecord {
  Hwnd hwnd;
  uint32_t msg;
  Wparam wp;
  Lparam lp;
  Lresult result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
  ThreadId id = 0;
  std::deque<Msg> posted;
  std::deque<SendRecord*> sent;
  std::condition_variable_any cv;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  Hwnd focus = 0;
  Hwnd active = 0;
  uint32_t seenStatus = 0;  // QS_* bits reported by the last GetQueueStatus
  int waiting = 0;          // inside a message wait
  int modalDepth = 0;
};

struct Timer {
  Hwnd hwnd;
  uintptr_t id;
  uint32_t period;
  int64_t due;
  TimerProc proc;
  ThreadId thread;
};

struct LessNoCase {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct State {
  std::mutex mu;
  std::unordered_map<Hwnd, std::unique_ptr<Window>> windows;
  std::vector<Hwnd> order;  // every window in creation order
  std::map<ThreadId, std::shared_ptr<ThreadQueue>> threads;
  std::vector<Timer> timers;
  std::map<std::string, WindowClass, LessNoCase> classes;
  uint32_t nextCounter = 1;
  ThreadId nextThread = 1;
  Hwnd mainWindow = 0;
  Hwnd foreground = 0;
  uint64_t activationSeq = 0;
  // Woken on every change of the window set or of a window's state (automation waits on it).
  std::condition_variable_any changed;
  uint64_t generation = 0;
};

State& S();
std::unique_lock<std::mutex> Lock();
// With the lock held:
Window* Find(Hwnd h);
ThreadQueue& Me();
std::shared_ptr<ThreadQueue> MeShared();
void Touch();  // a change: wake automation waiters
uint64_t OwnChanges();  // how many changes the calling thread has made so far
bool NothingQueued(ThreadQueue& q);  // no message of any kind, paints and due timers included
bool IsDescendant(Hwnd h, Hwnd ancestor);
Window* Top(Window* w);  // the top-level window of a child

// Lock not held:
void Invalidate(Hwnd h);
bool IsDescendantOf(Hwnd h, Hwnd ancestor);
// Backend and responder notifications.
enum class Event { kCreated, kChanged, kDestroyed, kModalStart, kModalEnd };
void Notify(Event e, Hwnd h);

// A field of a window read under the lock (lock not held on entry): read(window), or fallback
// when there is no such window.
template <class Read, class T = std::invoke_result_t<Read, const Window&>>
T ReadWindow(Hwnd h, Read read, T fallback = T()) {
  auto lk = Lock();
  const Window* w = Find(h);
  return w ? read(*w) : fallback;
}

// Control state of the given kind, or null (lock held).
template <class T>
T* StateOf(Hwnd h) {
  Window* w = Find(h);
  return w ? dynamic_cast<T*>(w->state.get()) : nullptr;
}

// Sends WM_COMMAND with a notification code to the parent of a control.
void NotifyParent(Hwnd ctl, uint32_t code);
// Sends WM_NOTIFY to the parent of a control; hdr must start with a NotifyHeader.
Lresult NotifyParentNm(Hwnd ctl, void* hdr);

// Messages of the window system itself, in the system range no program uses. They are served
// by Deliver() and never reach a window procedure.
constexpr uint32_t kMsgDestroyWindow = 0x03F0;  // DestroyWindow from another thread
constexpr uint32_t kMsgAutomation = 0x03F1;     // wp: automation action, lp: its argument
constexpr uint32_t kMsgMenuDone = 0x03F2;       // thread message: a menu on screen closed
// Calls the window procedure (or serves a message of the window system); lock not held.
Lresult Deliver(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);

// Registers the predefined control classes (once).
void RegisterControlClasses();
bool IsLocalHandle(Hwnd h);
uint32_t ProcessSlot();

// Case-insensitive compare of texts, as list boxes and class names use.
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace plat::ui::detail
