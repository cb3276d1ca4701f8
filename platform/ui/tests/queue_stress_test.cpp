// Cross-thread sends under load: thousands of sends from several threads to a thread waiting in
// its message loop, while others post to it, move the test clock and wait on the model with a
// condition that itself sends. Every send is answered; the run ends within its bound.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

using plat::sync::Clock;

constexpr uint32_t kAsk = WM_USER + 1;      // answered with wParam + 1
constexpr uint32_t kAskBack = WM_USER + 2;  // answered by sending kAsk back to the asker's window
constexpr uint32_t kNote = WM_USER + 3;     // posted
constexpr int kSenders = 4;
constexpr int kSendsEach = 5000;

std::atomic<long> g_notes{0};

Lresult Proc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case kAsk:
      return static_cast<Lresult>(wp + 1);
    case kAskBack:
      return Send(static_cast<Hwnd>(lp), kAsk, wp) + 1;
    case kNote:
      ++g_notes;
      return 0;
    case WM_TIMER:
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

Hwnd MakeWindow() {
  CreateParams p;
  p.cls = "QueueStress";
  return CreateWindow(p);
}

class QueueStressTest : public UiTest {};

TEST_F(QueueStressTest, EverySendAcrossThreadsIsAnswered) {
  WindowClass cls;
  cls.name = "QueueStress";
  cls.proc = Proc;
  ASSERT_TRUE(RegisterClass(cls));
  std::atomic<Hwnd> target{0};
  std::thread loop([&] {
    Hwnd h = MakeWindow();
    SetTimer(h, 1, 10);
    target = h;
    RunMessageLoop();
    DestroyWindow(h);
  });
  ASSERT_TRUE(automation::WaitUntil([&] { return target.load() != 0; }));
  Hwnd h = target;

  std::atomic<bool> stop{false};
  std::atomic<long> answered{0}, wrong{0};
  std::vector<std::thread> load;
  load.emplace_back([&] {
    while (!stop) {
      Post(h, kNote);
      std::this_thread::yield();
    }
  });
  load.emplace_back([&] {
    while (!stop) {
      Clock::Advance(3);
      std::this_thread::yield();
    }
  });
  // As a test does: wait on the model with a condition that sends to the busy thread.
  load.emplace_back([&] {
    while (!stop) automation::WaitUntil([&] { return Send(h, kAsk, 1) == 2 && stop; }, 50);
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t) {
    senders.emplace_back([&, t] {
      // The first sender has a window of its own: the target sends back to it while it waits.
      Hwnd mine = t == 0 ? MakeWindow() : 0;
      for (int i = 0; i < kSendsEach; ++i) {
        Lresult want = mine ? i + 2 : i + 1;
        Lresult got = mine ? Send(h, kAskBack, static_cast<Wparam>(i), static_cast<Lparam>(mine))
                           : Send(h, kAsk, static_cast<Wparam>(i));
        if (got != want) ++wrong;
        ++answered;
      }
      if (mine) DestroyWindow(mine);
    });
  }
  // A bound for a run gone wrong; a hung thread cannot be joined, so the test ends the process.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (answered < kSenders * kSendsEach) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "FAIL: %ld of %d sends answered\n", answered.load(), kSenders * kSendsEach);
      std::fflush(stderr);
      std::_Exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (auto& s : senders) s.join();
  stop = true;
  for (auto& l : load) l.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(g_notes, 0);
  PostThreadMessage(GetWindowThread(h), WM_QUIT);
  loop.join();
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
}  // namespace plat::ui::test
