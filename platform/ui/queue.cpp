// Message queues: posting, sending across threads, message waits and timers.
#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/sync/clock.h"
#include "platform/ui/automation_internal.h"
#include "platform/ui/model.h"
#include "platform/ui/remote.h"

namespace plat::ui {
using namespace detail;
using plat::sync::Clock;

namespace detail {

// Send, ServeOneSent and DispatchMessage all reach a window procedure through here. The two
// private messages are handled before the procedure is looked up, so a program's own procedure
// never sees them. A window without a procedure answers 0.
Lresult Deliver(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == kMsgDestroyWindow) return DestroyWindow(h) ? 1 : 0;
  if (msg == kMsgAutomation) return RunAutomationAction(h, wp, lp);
  // A window procedure calls back into the window system: it never runs with the lock held.
  assert(!LockHeld());
  const WndProc proc = ReadWindow(h, [](const Window& w) { return w.proc; });
  return proc ? proc(h, msg, wp, lp) : 0;
}

}  // namespace detail

namespace {

constexpr std::chrono::milliseconds kWaitSlice{250};

// A thread entering a message wait tells the automation waiters (WaitIdle) without counting as a
// change of the model: a WaitUntil whose condition sends to that thread would otherwise wake
// itself for ever.
void WakeWatchers() { S().changed.notify_all(); }

// Serves the first message sent to this thread; lock held on entry and exit.
void ServeOneSent(std::unique_lock<plat::sync::HeldMutex>& lk, ThreadQueue& q) {
  // The record lives on the stack of the thread blocked in Send. It stays valid because that
  // thread cannot return before done is set. It leaves the queue before the lock is released, or a
  // message wait nested in the window procedure would serve it a second time.
  SendRecord* r = q.sent.front();
  q.sent.pop_front();
  lk.unlock();
  Lresult res = Deliver(r->hwnd, r->msg, r->wp, r->lp);
  lk.lock();
  // The result is stored before done, and the notify comes while the lock is still held. Once the
  // lock is free the sender may return and its record is gone, so nothing may touch r after that.
  r->result = res;
  r->done = true;
  r->sender->cv.notify_all();
}

bool Matches(const Msg& m, Hwnd filter) { return !filter || m.hwnd == filter || IsDescendant(m.hwnd, filter); }

// Picks the timer that has been due longest; on a tie the earlier one in the list wins. The
// pointer leads into the shared timer list, so it is good only while the lock is held and the list
// is unchanged.
Timer* DueTimer(ThreadId t, int64_t now) {
  Timer* best = nullptr;
  for (Timer& tm : S().timers) {
    if (tm.thread == t && tm.due <= now && (!best || tm.due < best->due)) best = &tm;
  }
  return best;
}

// Without a timer the result is INT64_MAX, which NextMessage uses as a deadline that never
// arrives.
int64_t NextDue(ThreadId t) {
  int64_t next = INT64_MAX;
  for (const Timer& tm : S().timers) {
    if (tm.thread == t) next = std::min(next, tm.due);
  }
  return next;
}

Window* InvalidWindow(ThreadId t, Hwnd filter) {
  for (Hwnd h : S().order) {
    Window* w = Find(h);
    if (w && w->invalid && w->thread == t && !w->destroying && (!filter || IsDescendant(h, filter))) return w;
  }
  return nullptr;
}

bool HasPosted(ThreadQueue& q, Hwnd filter) {
  return std::any_of(q.posted.begin(), q.posted.end(), [&](const Msg& m) { return Matches(m, filter); });
}

// The message order: sent messages are served first, then posted messages, WM_QUIT, paints and
// timers.
bool NextMessage(Msg* m, Hwnd filter, bool wait, bool remove) {
  auto lk = Lock();
  ThreadQueue& q = Me();
  for (;;) {
    while (!q.sent.empty()) ServeOneSent(lk, q);
    // Messages that do not match the filter keep their place in the queue. The erase invalidates
    // the iterator, which is harmless only because the function returns right after it.
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!Matches(*it, filter)) continue;
      *m = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
    // Quit is a flag and not a queued message, so it shows up only when no matching posted message
    // is left, and it ignores the filter. With three messages already posted, all three come out
    // before WM_QUIT.
    if (q.quit) {
      *m = Msg{0, WM_QUIT, static_cast<Wparam>(q.quitCode), 0, Clock::TickMs()};
      if (remove) q.quit = false;
      return true;
    }
    if (Window* w = InvalidWindow(q.id, filter)) {
      *m = Msg{w->hwnd, WM_PAINT, 0, 0, Clock::TickMs()};
      // A peek without removal leaves the window invalid, so the same paint is reported again next
      // time.
      if (remove) w->invalid = false;
      return true;
    }
    int64_t now = Clock::MonotonicMs();
    if (Timer* t = DueTimer(q.id, now)) {
      if (!filter || t->hwnd == filter || IsDescendant(t->hwnd, filter)) {
        *m = Msg{t->hwnd, WM_TIMER, t->id, reinterpret_cast<Lparam>(t->proc), Clock::TickMs()};
        // The next due time counts from now and not from the missed one, so late ticks merge. A
        // 100 ms timer due at 1000 but fetched at 1350 gives one message and is next due at 1450.
        if (remove) t->due = now + t->period;
        return true;
      }
    }
    if (!wait) return false;
    int64_t next = NextDue(q.id);
    // The count goes up before the watchers are woken, so that they already see this thread as
    // waiting when they look.
    ++q.waiting;
    WakeWatchers();
    // The condition repeats the sources checked above. A new kind of message must be added in both
    // places, or a sleeping thread would not notice it. After waking, the loop starts again from
    // the top, so the order of sources still holds.
    Clock::WaitUntil(lk, q.cv, next, [&] {
      return !q.sent.empty() || HasPosted(q, filter) || q.quit || InvalidWindow(q.id, filter) ||
             Clock::MonotonicMs() >= next;
    });
    --q.waiting;
  }
}

}  // namespace

namespace detail {
// A timer set for later does not count as queued work, only one that is already due. The caller
// must hold the lock.
bool NothingQueued(ThreadQueue& q) {
  assert(LockHeld());
  return q.posted.empty() && q.sent.empty() && !q.quit && !InvalidWindow(q.id, 0) && !DueTimer(q.id, Clock::MonotonicMs());
}
}  // namespace detail

// Queues the message for the thread that owns the window and returns without waiting for it to be
// handled; a zero handle means the calling thread's own queue. Another process's window is dealt
// with before the lock is taken, since that path blocks on a socket.
bool Post(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (h && !IsLocalHandle(h)) return remote::Post(h, msg, wp, lp);
  auto lk = Lock();
  ThreadId t;
  if (h) {
    Window* w = Find(h);
    if (!w || w->destroying) return false;
    t = w->thread;
  } else {
    t = Me().id;
  }
  auto it = S().threads.find(t);
  if (it == S().threads.end()) return false;
  it->second->posted.push_back(Msg{h, msg, wp, lp, Clock::TickMs()});
  it->second->cv.notify_all();
  return true;
}

bool PostThreadMessage(ThreadId t, uint32_t msg, Wparam wp, Lparam lp) {
  auto lk = Lock();
  auto it = S().threads.find(t);
  if (it == S().threads.end()) return false;
  it->second->posted.push_back(Msg{0, msg, wp, lp, Clock::TickMs()});
  it->second->cv.notify_all();
  return true;
}

// The flag belongs to the calling thread, which is awake to make this call, so no notify is
// needed. A second call before the quit is fetched replaces the code.
void PostQuitMessage(int code) {
  auto lk = Lock();
  Me().quit = true;
  Me().quitCode = code;
}

// For a window of the calling thread this is a plain call that overtakes whatever is posted. For
// another thread's window a record is queued there and the caller blocks until it is answered. A
// missing window or a thread no longer alive gives 0.
Lresult Send(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (h && !IsLocalHandle(h)) return remote::Send(h, msg, wp, lp);
  auto lk = Lock();
  Window* w = Find(h);
  if (!w) return 0;
  std::shared_ptr<ThreadQueue> me = MeShared();
  if (w->thread == me->id) {
    lk.unlock();
    return Deliver(h, msg, wp, lp);
  }
  auto it = S().threads.find(w->thread);
  if (it == S().threads.end() || !it->second->alive) return 0;
  SendRecord rec{h, msg, wp, lp, 0, false, me};
  it->second->sent.push_back(&rec);
  it->second->cv.notify_all();
  Touch();
  // Serving while waiting prevents a deadlock. If A sends to B and B's procedure sends back to A,
  // A must answer here, or both would wait for ever.
  while (!rec.done) {
    // Serve what others send to this thread's windows meanwhile.
    if (!me->sent.empty()) {
      ServeOneSent(lk, *me);
      continue;
    }
    ++me->waiting;
    WakeWatchers();
    // Bounded: a broadcast can be lost inside the C library's condition variable (see the
    // clock's wait), and this wait must still end.
    me->cv.wait_for(lk, kWaitSlice, [&] { return rec.done || !me->sent.empty(); });
    --me->waiting;
  }
  return rec.result;
}

bool GetMessage(Msg* m, Hwnd filter) {
  NextMessage(m, filter, true, true);
  return m->message != WM_QUIT;
}

bool PeekMessage(Msg* m, Hwnd filter, uint32_t flags) {
  return NextMessage(m, filter, false, (flags & PM_REMOVE) != 0);
}

// The message is only looked at and not removed, so the next GetMessage or PeekMessage still finds
// it.
void WaitMessage() {
  Msg m;
  NextMessage(&m, 0, true, false);
}

// A timer procedure travels in lParam and is called directly, which also works for timers without
// a window. This is why the remote server clears lParam of a WM_TIMER from another process.
Lresult DispatchMessage(const Msg& m) {
  if (m.message == WM_TIMER && m.lParam) {
    reinterpret_cast<TimerProc>(m.lParam)(m.hwnd, WM_TIMER, m.wParam, m.time);
    return 0;
  }
  if (!m.hwnd) return 0;
  {
    // The window may have been destroyed since the message was fetched, so it is looked up again.
    // The block ends before Deliver, which must run without the lock.
    auto lk = Lock();
    Window* w = Find(m.hwnd);
    if (!w || w->thread != Me().id) return 0;
  }
  return Deliver(m.hwnd, m.message, m.wParam, m.lParam);
}

// Only digits, letters and the space bar produce a character, and letters come out in upper case.
// The WM_CHAR is posted, so it arrives behind messages already in the queue.
bool TranslateMessage(const Msg& m) {
  if (m.message != WM_KEYDOWN) return false;
  uint32_t key = static_cast<uint32_t>(m.wParam);
  char c = 0;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE) c = static_cast<char>(key);
  if (!c) return false;
  return Post(m.hwnd, WM_CHAR, static_cast<unsigned char>(c), m.lParam);
}

uint32_t GetQueueStatus(uint32_t flags) {
  auto lk = Lock();
  ThreadQueue& q = Me();
  uint32_t now = 0;
  for (const Msg& m : q.posted) {
    if (m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYDOWN) {
      now |= QS_KEY;
    } else if (m.message >= WM_LBUTTONDOWN && m.message <= WM_RBUTTONUP) {
      now |= QS_MOUSEBUTTON;
    } else {
      now |= QS_POSTMESSAGE;
    }
  }
  if (!q.sent.empty()) now |= QS_SENDMESSAGE;
  if (DueTimer(q.id, Clock::MonotonicMs())) now |= QS_TIMER;
  if (InvalidWindow(q.id, 0)) now |= QS_PAINT;
  // The high half reports kinds that were absent at the previous call, the low half those present
  // now. A key message left in the queue shows in both halves on the first call and only in the
  // low half on the second. The kinds are remembered even if flags did not ask for them.
  uint32_t fresh = now & ~q.seenStatus;
  q.seenStatus = now;
  return ((fresh & flags) << 16) | (now & flags);
}

int RunMessageLoop() {
  Msg m;
  while (GetMessage(&m)) {
    TranslateMessage(m);
    DispatchMessage(m);
  }
  return static_cast<int>(m.wParam);
}

uintptr_t SetTimer(Hwnd h, uintptr_t id, uint32_t periodMs, TimerProc proc) {
  auto lk = Lock();
  ThreadId t = Me().id;
  if (h) {
    Window* w = Find(h);
    if (!w) return 0;
    t = w->thread;
  }
  // Periods below 10 ms run at 10 ms: the queue is not a fine clock.
  uint32_t period = std::max<uint32_t>(periodMs, 10);
  int64_t due = Clock::MonotonicMs() + period;
  auto& timers = S().timers;
  // Timers without a window share one id space across threads, so the lowest free id is taken.
  // With 1 and 2 in use, the new timer becomes 3.
  if (!h && id == 0) {
    uintptr_t fresh = 1;
    while (std::any_of(timers.begin(), timers.end(), [&](const Timer& x) { return !x.hwnd && x.id == fresh; })) ++fresh;
    id = fresh;
  }
  for (Timer& x : timers) {
    if (x.hwnd == h && x.id == id) {
      x = Timer{h, id, period, due, proc, t};
      // A window's timer may have id 0, but a return of 0 means failure, so success is reported as
      // 1.
      return id ? id : 1;
    }
  }
  timers.push_back(Timer{h, id, period, due, proc, t});
  if (auto it = S().threads.find(t); it != S().threads.end()) it->second->cv.notify_all();
  return id ? id : 1;
}

bool KillTimer(Hwnd h, uintptr_t id) {
  auto lk = Lock();
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& x) { return x.hwnd == h && x.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  // A WM_TIMER already taken from the queue is not recalled; later ones never come.
  return true;
}

}  // namespace plat::ui
