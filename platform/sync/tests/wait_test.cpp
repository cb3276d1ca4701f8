#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/sync/sync.h"

namespace ps = plat::sync;
using ps::Clock;
using ps::EventReset;

namespace {

void AwaitWaiters(int n) {
  while (Clock::Waiters() < n) std::this_thread::yield();
}

// Runs the test clock for one test and goes back to the real clock afterwards.
struct TestClock {
  TestClock() { Clock::UseTestClock(1'700'000'000'000); }
  ~TestClock() { Clock::UseRealClock(); }
};

bool StillRunning(ps::Handle thread) {
  uint32_t code = 0;
  return ps::ThreadExitCode(thread, &code) && code == ps::kStillActive;
}

}  // namespace

TEST(Event, ManualStaysSetAutoResetsOnEachWait) {
  struct Case {
    EventReset reset;
    uint32_t secondWait;
  } cases[] = {{EventReset::kManual, ps::kWaitObject0}, {EventReset::kAuto, ps::kWaitTimeout}};
  for (const Case& c : cases) {
    ps::Handle e = ps::NewEvent(c.reset, false);
    ASSERT_NE(e, 0u);
    EXPECT_EQ(ps::Wait(e, 0), ps::kWaitTimeout);
    EXPECT_TRUE(ps::SetEvent(e));
    EXPECT_EQ(ps::Wait(e, 0), ps::kWaitObject0);
    EXPECT_EQ(ps::Wait(e, 0), c.secondWait);
    EXPECT_TRUE(ps::SetEvent(e));
    EXPECT_TRUE(ps::ResetEvent(e));
    EXPECT_EQ(ps::Wait(e, 0), ps::kWaitTimeout);
    EXPECT_TRUE(ps::Close(e));
    EXPECT_FALSE(ps::SetEvent(e));
    EXPECT_EQ(ps::Wait(e, 0), ps::kWaitFailed);
  }
}

// One set of an auto-reset event releases exactly one of two waiting threads.
TEST(Event, AutoResetReleasesOneWaiterPerSet) {
  ps::Handle e = ps::NewEvent(EventReset::kAuto, false);
  auto body = [e]() -> uint32_t { return ps::Wait(e); };
  ps::Handle threads[2] = {ps::StartThread(body), ps::StartThread(body)};
  AwaitWaiters(2);
  ps::SetEvent(e);
  uint32_t first = ps::WaitMany(threads, false);
  ASSERT_LT(first, 2u);
  // The released thread took the event in the same step that released it.
  EXPECT_TRUE(StillRunning(threads[1 - first]));
  EXPECT_FALSE(ps::IsEventSet(e));
  ps::SetEvent(e);
  EXPECT_EQ(ps::WaitMany(threads, true), ps::kWaitObject0);
  for (ps::Handle t : threads) {
    uint32_t code = 0;
    ps::ThreadExitCode(t, &code);
    EXPECT_EQ(code, ps::kWaitObject0);
    ps::Close(t);
  }
  ps::Close(e);
}

TEST(Wait, ManyAnyGivesLowestReadyIndexAllTakesNothingUntilAllAreReady) {
  ps::Handle a = ps::NewEvent(EventReset::kAuto, false);
  ps::Handle b = ps::NewEvent(EventReset::kAuto, true);
  ps::Handle c = ps::NewEvent(EventReset::kManual, true);
  EXPECT_EQ(ps::WaitMany({a, b, c}, false, 0), ps::kWaitObject0 + 1);
  EXPECT_EQ(ps::WaitMany({a, b, c}, false, 0), ps::kWaitObject0 + 2);  // b was taken
  ps::SetEvent(b);
  // Not all ready: the ready auto-reset event b is left set.
  EXPECT_EQ(ps::WaitMany({a, b, c}, true, 0), ps::kWaitTimeout);
  EXPECT_TRUE(ps::IsEventSet(b));
  ps::SetEvent(a);
  EXPECT_EQ(ps::WaitMany({a, b, c}, true, 0), ps::kWaitObject0);
  EXPECT_FALSE(ps::IsEventSet(a));
  EXPECT_FALSE(ps::IsEventSet(b));
  EXPECT_TRUE(ps::IsEventSet(c));
  // Refused: an unknown handle, the same object twice in a wait for all, no objects.
  EXPECT_EQ(ps::WaitMany({a, 0x7777}, false, 0), ps::kWaitFailed);
  EXPECT_EQ(ps::WaitMany({c, c}, true, 0), ps::kWaitFailed);
  EXPECT_EQ(ps::WaitMany(std::span<const ps::Handle>(), false, 0), ps::kWaitFailed);
  for (auto h : {a, b, c}) ps::Close(h);
}

// A wait for all ends only when every object is ready at the same moment.
TEST(Wait, AllWaitsForTheLastObject) {
  ps::Handle a = ps::NewEvent(EventReset::kAuto, false);
  ps::Handle b = ps::NewEvent(EventReset::kAuto, false);
  ps::Handle t = ps::StartThread([=]() -> uint32_t { return ps::WaitMany({a, b}, true); });
  AwaitWaiters(1);
  ps::SetEvent(a);
  EXPECT_EQ(ps::Wait(t, 30), ps::kWaitTimeout);
  EXPECT_TRUE(ps::IsEventSet(a));
  ps::SetEvent(b);
  EXPECT_EQ(ps::Wait(t), ps::kWaitObject0);
  uint32_t code = 99;
  ps::ThreadExitCode(t, &code);
  EXPECT_EQ(code, ps::kWaitObject0);
  EXPECT_FALSE(ps::IsEventSet(a));
  for (auto h : {a, b, t}) ps::Close(h);
}

// Timed waits and sleeps end when the test clock passes their deadline, not before.
TEST(Wait, TestClockEndsTimedWaitsAndSleeps) {
  TestClock clock;
  ps::Handle never = ps::NewEvent(EventReset::kManual, false);
  struct Case {
    const char* what;
    std::function<uint32_t()> body;
    uint32_t result;
  } cases[] = {
      {"wait", [&] { return ps::Wait(never, 5000); }, ps::kWaitTimeout},
      {"wait many", [&] { return ps::WaitMany({never, never}, false, 5000, true); }, ps::kWaitTimeout},
      {"sleep", [] { ps::Sleep(5000); return 0u; }, 0},
      {"alertable sleep", [] { return ps::SleepEx(5000, true); }, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ps::Handle t = ps::StartThread(c.body);
    AwaitWaiters(1);
    Clock::Advance(4999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // room for a wrong wake-up
    EXPECT_TRUE(StillRunning(t));
    Clock::Advance(1);
    EXPECT_EQ(ps::Wait(t), ps::kWaitObject0);  // no time-out: only the clock can end it
    uint32_t code = 0;
    ps::ThreadExitCode(t, &code);
    EXPECT_EQ(code, c.result);
    ps::Close(t);
  }
  ps::Close(never);
}

TEST(Mutex, OwnedRecursivelyReleasedOnlyByOwnerAbandonedWhenOwnerEnds) {
  ps::Handle m = ps::NewMutex(true);
  EXPECT_EQ(ps::Wait(m, 0), ps::kWaitObject0);  // the owner enters again
  auto tryTake = [m]() -> uint32_t {
    uint32_t r = ps::Wait(m, 0);
    if (r == ps::kWaitObject0) ps::ReleaseMutex(m);
    return r;
  };
  auto runOn = [](std::function<uint32_t()> body) {
    ps::Handle t = ps::StartThread(std::move(body));
    ps::Wait(t);
    uint32_t code = 0;
    ps::ThreadExitCode(t, &code);
    ps::Close(t);
    return code;
  };
  EXPECT_EQ(runOn(tryTake), ps::kWaitTimeout);
  EXPECT_EQ(runOn([m]() -> uint32_t { return ps::ReleaseMutex(m); }), 0u);  // not the owner
  EXPECT_TRUE(ps::ReleaseMutex(m));
  EXPECT_EQ(runOn(tryTake), ps::kWaitTimeout);  // still held once
  EXPECT_TRUE(ps::ReleaseMutex(m));
  EXPECT_FALSE(ps::ReleaseMutex(m));
  EXPECT_EQ(runOn(tryTake), ps::kWaitObject0);
  // A thread that ends while it owns the mutex leaves it abandoned; the next owner is told once.
  EXPECT_EQ(runOn([m]() -> uint32_t { return ps::Wait(m); }), ps::kWaitObject0);
  EXPECT_EQ(ps::Wait(m, 0), ps::kWaitAbandoned0);
  EXPECT_TRUE(ps::ReleaseMutex(m));
  EXPECT_EQ(ps::Wait(m, 0), ps::kWaitObject0);
  EXPECT_TRUE(ps::ReleaseMutex(m));
  ps::Close(m);
}

TEST(Names, ShareOneObjectPerNameWithinTheProcess) {
  bool existed = true;
  ps::Handle a = ps::NewEvent(EventReset::kAuto, false, "PELX95", &existed);
  EXPECT_FALSE(existed);
  ps::Handle b = ps::NewEvent(EventReset::kManual, true, "PELX95", &existed);  // kind and state ignored
  EXPECT_TRUE(existed);
  ASSERT_NE(b, a);
  EXPECT_FALSE(ps::IsEventSet(a));
  ps::Handle c = ps::OpenEvent("PELX95");
  EXPECT_EQ(ps::OpenEvent("pelx95"), 0u);  // names are case-sensitive
  ps::SetEvent(c);
  EXPECT_EQ(ps::Wait(a, 0), ps::kWaitObject0);
  EXPECT_EQ(ps::Wait(b, 0), ps::kWaitTimeout);  // auto-reset: taken through a
  EXPECT_EQ(ps::NewMutex(false, "PELX95"), 0u);
  EXPECT_EQ(ps::OpenMutex("PELX95"), 0u);
  ps::Handle m = ps::NewMutex(false, "Single");
  EXPECT_NE(ps::OpenMutex("Single"), 0u);
  EXPECT_EQ(ps::NewEvent(EventReset::kAuto, false, "Single"), 0u);
  for (auto h : {a, b, c}) ps::Close(h);
  EXPECT_EQ(ps::OpenEvent("PELX95"), 0u);  // gone with its last handle
  ps::Close(m);
}

TEST(Thread, HandlesIdsAndExitCodes) {
  std::atomic<uint32_t> seenId{0};
  ps::Handle go = ps::NewEvent(EventReset::kManual, false);
  uint32_t id = 0;
  ps::Handle t = ps::StartThread(
      +[](void* arg) -> uint32_t {
        std::unique_ptr<std::pair<std::atomic<uint32_t>*, ps::Handle>> p(
            static_cast<std::pair<std::atomic<uint32_t>*, ps::Handle>*>(arg));
        p->first->store(ps::CurrentThreadId());
        ps::Wait(p->second);
        return 0xC0DE;
      },
      new std::pair<std::atomic<uint32_t>*, ps::Handle>(&seenId, go), &id);
  ASSERT_NE(t, 0u);
  while (seenId == 0) std::this_thread::yield();
  EXPECT_EQ(seenId, id);
  EXPECT_NE(id, ps::CurrentThreadId());
  EXPECT_EQ(ps::ThreadIdOf(t), id);
  ps::Handle second = ps::OpenThread(id);
  EXPECT_NE(second, 0u);
  EXPECT_TRUE(StillRunning(t));
  EXPECT_EQ(ps::Wait(second, 0), ps::kWaitTimeout);
  ps::SetEvent(go);
  EXPECT_EQ(ps::Wait(second), ps::kWaitObject0);
  uint32_t code = 0;
  EXPECT_TRUE(ps::ThreadExitCode(t, &code));
  EXPECT_EQ(code, 0xC0DEu);
  EXPECT_EQ(ps::OpenThread(id), 0u);  // no longer living
  EXPECT_FALSE(ps::ThreadExitCode(go, &code));
  for (auto h : {t, second, go}) ps::Close(h);
}
