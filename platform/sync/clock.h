#pragma once
// The one clock of the platform. Sleeps, timed waits and window timers all measure time here,
// so a test can replace it with a clock it advances by hand: every wait then wakes when the test
// clock passes its deadline, and nothing sleeps for real.
//
// A program started with ULBREK_TEST_CLOCK=<unix ms> in its environment runs on a test clock
// standing at that time from its first instruction (children inherit it). Nothing outside moves
// that clock, so there each timed wait and sleep moves it forward to its own deadline at once.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat::sync {

class Clock {
 public:
  // Wall time as Unix milliseconds (UTC).
  static int64_t NowMs();
  // Milliseconds since the clock started; the basis of every deadline.
  static int64_t MonotonicMs();
  // The 32-bit millisecond tick that programs see (wraps after 49 days).
  static uint32_t TickMs() { return static_cast<uint32_t>(MonotonicMs()); }

  // Switches the process to a test clock standing at the given wall time.
  static void UseTestClock(int64_t unixMs);
  static void UseRealClock();
  static bool IsTest();
  // Moves the test clock forward and wakes every waiter. Do not call it while holding a mutex
  // that a waiter waits with.
  static void Advance(int64_t ms);
  // Number of threads waiting on the clock right now (lets a test advance once a thread waits).
  static int Waiters();

  // Waits on cv with lk held until pred() is true (returns true) or the monotonic deadline
  // passes (returns false, after one last look at pred).
  template <class Mutex, class Pred>
  static bool WaitUntil(std::unique_lock<Mutex>& lk, std::condition_variable_any& cv, int64_t deadlineMs, Pred pred);
  // Waits without a deadline, but still woken by Advance (for waits whose predicate reads time).
  template <class Mutex, class Pred>
  static void Wait(std::unique_lock<Mutex>& lk, std::condition_variable_any& cv, Pred pred);
  static void Sleep(uint32_t ms);

 // A thread waiting on the clock; public only so the clock's own file can keep a list of them.
  struct Waiter;

 private:
  static void Register(Waiter* w);
  static void Unregister(Waiter* w);
  // A waiter's mutex, whatever its type: the clock only locks and unlocks it.
  class MutexRef {
   public:
    template <class Mutex>
    explicit MutexRef(Mutex* mutex)
        : m_mutex(mutex),
          m_lock([](void* m) { static_cast<Mutex*>(m)->lock(); }),
          m_unlock([](void* m) { static_cast<Mutex*>(m)->unlock(); }) {}
    void lock() { m_lock(m_mutex); }
    void unlock() { m_unlock(m_mutex); }

   private:
    void* m_mutex;
    void (*m_lock)(void*);
    void (*m_unlock)(void*);
  };
  // With the mutex held; returns with it held.
  static bool WaitSlice(MutexRef& mutex, std::condition_variable_any& cv, int64_t deadlineMs);
};

struct Clock::Waiter {
  MutexRef mutex;
  std::condition_variable_any* cv;
  Waiter* next = nullptr;
};

template <class Mutex, class Pred>
bool Clock::WaitUntil(std::unique_lock<Mutex>& lk, std::condition_variable_any& cv, int64_t deadlineMs, Pred pred) {
  if (pred()) return true;
  Waiter w{MutexRef(lk.mutex()), &cv};
  lk.unlock();
  Register(&w);
  lk.lock();
  bool result = false;
  for (;;) {
    if (pred()) {
      result = true;
      break;
    }
    if (MonotonicMs() >= deadlineMs) break;
    WaitSlice(w.mutex, cv, deadlineMs);
  }
  lk.unlock();
  Unregister(&w);
  lk.lock();
  return result;
}

template <class Mutex, class Pred>
void Clock::Wait(std::unique_lock<Mutex>& lk, std::condition_variable_any& cv, Pred pred) {
  WaitUntil(lk, cv, INT64_MAX, pred);
}

}  // namespace plat::sync
