#include "platform/sync/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace plat::sync {
namespace {

std::atomic<bool> g_test{false};
std::atomic<int64_t> g_testWall{0};
std::atomic<int64_t> g_testMono{0};
std::mutex g_registry;
Clock::Waiter* g_waiters = nullptr;  // guarded by g_registry
int g_waiterCount = 0;
// A process started on an inherited test clock has nobody to advance it: its timed waits move
// the clock to their deadline themselves.
std::atomic<bool> g_selfAdvancing{false};

int64_t RealMonotonic() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

namespace {

// ULBREK_TEST_CLOCK=<unix ms> in the environment: the process starts on a test clock.
struct InheritedTestClock {
  InheritedTestClock() {
    const char* ms = getenv("ULBREK_TEST_CLOCK");
    if (!ms || !*ms) return;
    Clock::UseTestClock(strtoll(ms, nullptr, 10));
    g_selfAdvancing = true;
  }
} g_inheritedTestClock;

}  // namespace

int64_t Clock::NowMs() {
  if (g_test) return g_testWall;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t Clock::MonotonicMs() { return g_test ? g_testMono.load() : RealMonotonic(); }

void Clock::UseTestClock(int64_t unixMs) {
  g_testWall = unixMs;
  g_testMono = RealMonotonic();
  g_test = true;
  Advance(0);
}

void Clock::UseRealClock() {
  g_test = false;
  g_selfAdvancing = false;
  Advance(0);
}

bool Clock::IsTest() { return g_test; }

void Clock::Advance(int64_t ms) {
  if (g_test) {
    g_testWall += ms;
    g_testMono += ms;
  }
  // Waiters never take g_registry while holding their own mutex, so this order is safe.
  std::lock_guard<std::mutex> reg(g_registry);
  for (Waiter* w = g_waiters; w; w = w->next) {
    std::lock_guard<MutexRef> l(w->mutex);
    w->cv->notify_all();
  }
}

int Clock::Waiters() {
  std::lock_guard<std::mutex> reg(g_registry);
  return g_waiterCount;
}

void Clock::Register(Waiter* w) {
  std::lock_guard<std::mutex> reg(g_registry);
  w->next = g_waiters;
  g_waiters = w;
  ++g_waiterCount;
}

void Clock::Unregister(Waiter* w) {
  std::lock_guard<std::mutex> reg(g_registry);
  for (Waiter** p = &g_waiters; *p; p = &(*p)->next) {
    if (*p == w) {
      *p = w->next;
      break;
    }
  }
  --g_waiterCount;
}

bool Clock::WaitSlice(MutexRef& lk, std::condition_variable_any& cv, int64_t deadlineMs) {
  if (g_test && g_selfAdvancing && deadlineMs != INT64_MAX) {
    int64_t left = deadlineMs - g_testMono;
    if (left > 0) {
      lk.unlock();
      Advance(left);
      lk.lock();
    }
    return true;
  }
  // The C library's condition variable (i386) was seen to lose a broadcast about once in ten
  // million waits; no wait sleeps longer than a slice before its caller looks again.
  constexpr int64_t kSliceMs = 250;
  if (g_test || deadlineMs == INT64_MAX) {
    cv.wait_for(lk, std::chrono::milliseconds(kSliceMs));
    return true;
  }
  int64_t left = deadlineMs - RealMonotonic();
  if (left > 0) cv.wait_for(lk, std::chrono::milliseconds(std::min(left, kSliceMs)));
  return true;
}

void Clock::Sleep(uint32_t ms) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock<std::mutex> lk(m);
  WaitUntil(lk, cv, MonotonicMs() + ms, [] { return false; });
}

}  // namespace plat::sync
