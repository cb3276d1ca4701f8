#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sync/sync.h"

namespace ps = plat::sync;
using ps::Clock;

namespace {

// Blocks until n threads wait on the clock (every wait of the module registers there).
void AwaitWaiters(int n) {
  while (Clock::Waiters() < n) std::this_thread::yield();
}

struct Log {
  std::mutex m;
  std::vector<std::string> lines;
  void Add(std::string s) {
    std::lock_guard<std::mutex> l(m);
    lines.push_back(std::move(s));
  }
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> l(m);
    return lines;
  }
};

}  // namespace

// APCs wait through non-alertable waits and run, oldest first, in the next alertable one; an APC
// that blocks (as an alert handler does in a modal dialog) holds back the next until it returns.
TEST(Apc, RunOnlyInAlertableWaitsInOrderOneAtATime) {
  Log log;
  ps::Handle go = ps::NewEvent(ps::EventReset::kAuto, false);
  ps::Handle inner = ps::NewEvent(ps::EventReset::kManual, false);
  uint32_t id = 0;
  ps::Handle worker = ps::StartThread(
      [&]() -> uint32_t {
        log.Add("wait " + std::to_string(ps::Wait(go)));
        log.Add("sleep " + std::to_string(ps::SleepEx(ps::kInfinite, true)));
        log.Add("sleep " + std::to_string(ps::SleepEx(ps::kInfinite, true)));
        return 7;
      },
      &id);
  ASSERT_NE(worker, 0u);
  ASSERT_NE(id, 0u);
  AwaitWaiters(1);  // in the non-alertable wait
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(ps::QueueApc(worker, [&log, i] { log.Add("apc " + std::to_string(i)); }));
  }
  EXPECT_EQ(ps::PendingApcs(id), 3u);
  EXPECT_TRUE(log.Get().empty());
  ps::SetEvent(go);
  // The worker now drains the three in its first alertable sleep and enters the second.
  while (log.Get().size() < 5) std::this_thread::yield();
  AwaitWaiters(1);
  // An APC that blocks non-alertably: the one queued behind it waits for it.
  ASSERT_TRUE(ps::QueueApcToThreadId(id, [&] {
    log.Add("apc 4 begins");
    ps::Wait(inner);
    log.Add("apc 4 ends");
  }));
  while (log.Get().size() < 6) std::this_thread::yield();
  ASSERT_TRUE(ps::QueueApcToThreadId(id, [&] { log.Add("apc 5"); }));
  AwaitWaiters(1);  // apc 4 is in its inner wait
  EXPECT_EQ(ps::PendingApcs(id), 1u);
  ps::SetEvent(inner);
  EXPECT_EQ(ps::Wait(worker, ps::kInfinite), ps::kWaitObject0);
  uint32_t code = 0;
  EXPECT_TRUE(ps::ThreadExitCode(worker, &code));
  EXPECT_EQ(code, 7u);
  const std::vector<std::string> expected = {"wait 0",      "apc 1",      "apc 2", "apc 3",
                                             "sleep 192",   "apc 4 begins", "apc 4 ends", "apc 5",
                                             "sleep 192"};
  EXPECT_EQ(log.Get(), expected);
  // The thread has ended: nothing can be queued to it any more.
  EXPECT_FALSE(ps::QueueApc(worker, [] {}));
  EXPECT_FALSE(ps::QueueApcToThreadId(id, [] {}));
  for (auto h : {go, inner, worker}) EXPECT_TRUE(ps::Close(h));
}

// An alertable wait on an object ends for an APC as well as for the object.
TEST(Apc, AlertableWaitOnObjectEndsWithIoCompletion) {
  ps::Handle never = ps::NewEvent(ps::EventReset::kManual, false);
  std::atomic<uint32_t> results[2] = {0, 0};
  std::atomic<int> ran{0};
  ps::Handle t = ps::StartThread([&]() -> uint32_t {
    results[0] = ps::Wait(never, ps::kInfinite, true);
    results[1] = ps::WaitMany({never, never}, false, 0, true);  // nothing queued: time-out
    return 0;
  });
  AwaitWaiters(1);
  ps::QueueApc(t, [&] { ++ran; });
  ps::Wait(t);
  EXPECT_EQ(results[0], ps::kWaitIoCompletion);
  EXPECT_EQ(results[1], ps::kWaitTimeout);
  EXPECT_EQ(ran, 1);
  ps::Close(t);
  ps::Close(never);
}

// Threads started elsewhere (the main thread, std::thread) get ids and can receive APCs.
TEST(Apc, ForeignThreadsHaveIdsAndQueues) {
  uint32_t mainId = ps::CurrentThreadId();
  EXPECT_NE(mainId, 0u);
  EXPECT_EQ(ps::CurrentThreadId(), mainId);
  ps::Handle self = ps::OpenThread(mainId);
  ASSERT_NE(self, 0u);
  EXPECT_EQ(ps::ThreadIdOf(self), mainId);
  uint32_t code = 0;
  EXPECT_TRUE(ps::ThreadExitCode(self, &code));
  EXPECT_EQ(code, ps::kStillActive);
  int ran = 0;
  std::thread other([&] { ps::QueueApcToThreadId(mainId, [&] { ++ran; }); });
  other.join();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(ps::SleepEx(0, true), ps::kWaitIoCompletion);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ps::SleepEx(0, true), 0u);
  ps::Close(self);
}
