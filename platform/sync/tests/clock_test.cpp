#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sync/clock.h"
#include "platform/sync/held_mutex.h"

using plat::sync::Clock;

TEST(Clock, TestClockWakesATimedWaitOnlyWhenItPassesTheDeadline) {
  Clock::UseTestClock(1'700'000'000'000);
  std::atomic<int> state{0};
  std::thread t([&] {
    state = 1;
    Clock::Sleep(5000);
    state = 2;
  });
  while (Clock::Waiters() == 0) std::this_thread::yield();
  Clock::Advance(4999);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // give a wrong wake-up a chance
  EXPECT_EQ(state, 1);
  Clock::Advance(1);
  t.join();
  EXPECT_EQ(state, 2);
  EXPECT_EQ(Clock::NowMs(), 1'700'000'005'000);
  Clock::UseRealClock();
}

TEST(Clock, PredicateEndsTheWaitBeforeTheDeadline) {
  Clock::UseTestClock(0);
  std::mutex m;
  std::condition_variable_any cv;
  bool ready = false;
  std::thread t([&] {
    while (Clock::Waiters() == 0) std::this_thread::yield();
    std::lock_guard<std::mutex> l(m);
    ready = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lk(m);
  EXPECT_TRUE(Clock::WaitUntil(lk, cv, Clock::MonotonicMs() + 100000, [&] { return ready; }));
  lk.unlock();
  t.join();
  Clock::UseRealClock();
}

// A mutex that knows its holder: only the thread that took it sees it held, also while a clock
// wait has given it up for a moment and after the wait took it back.
TEST(HeldMutex, OnlyTheHolderSeesItHeldAcrossAClockWait) {
  Clock::UseTestClock(0);
  plat::sync::HeldMutex m;
  std::condition_variable_any cv;
  bool ready = false;
  bool otherHeld = false, waiterSeenHolding = true;
  std::unique_lock<plat::sync::HeldMutex> lk(m);
  EXPECT_TRUE(m.HeldByMe());
  std::thread t([&] {
    while (Clock::Waiters() == 0) std::this_thread::yield();
    std::lock_guard<plat::sync::HeldMutex> l(m);  // free: the waiter gave it up
    otherHeld = m.HeldByMe();
    ready = true;
    cv.notify_all();
  });
  EXPECT_TRUE(Clock::WaitUntil(lk, cv, Clock::MonotonicMs() + 100000, [&] { return ready; }));
  EXPECT_TRUE(m.HeldByMe());
  lk.unlock();
  EXPECT_FALSE(m.HeldByMe());
  t.join();
  std::thread([&] { waiterSeenHolding = m.HeldByMe(); }).join();
  EXPECT_TRUE(otherHeld);
  EXPECT_FALSE(waiterSeenHolding);
  Clock::UseRealClock();
}
