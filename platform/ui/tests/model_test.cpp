// The model across threads: modal loops, cross-thread sends, timers, ownership, destruction;
// and what a window shows after repaints.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

using automation::WaitForWindow;
using automation::WindowQuery;
using plat::sync::Clock;

class ModelTest : public UiTest {};

std::atomic<Hwnd> g_outer{0};
std::atomic<intptr_t> g_workerResult{-99};
std::atomic<bool> g_disabledWhileWorker{false};

// A worker thread's modal dialog owned by a dialog of the main thread disables that dialog for
// as long as it runs, and the owner is enabled again afterwards.
TEST_F(ModelTest, WorkerModalDisablesOwnerOfMainThread) {
  std::thread driver([] {
    Hwnd outer = WaitForWindow(WindowQuery{.title = "Outer", .modal = true});
    ASSERT_NE(outer, 0u);
    g_outer = outer;
    EXPECT_TRUE(IsWindowEnabled(outer));
    std::thread worker([outer] {
      g_workerResult = DialogBoxIndirect(SimpleDialog(2, "Inner"), 0, outer, EndingProc);
    });
    Hwnd inner = WaitForWindow(WindowQuery{.title = "Inner", .modal = true});
    ASSERT_NE(inner, 0u);
    EXPECT_NE(GetWindowThread(inner), GetWindowThread(outer));
    EXPECT_EQ(GetOwner(inner), outer);
    g_disabledWhileWorker = !IsWindowEnabled(outer);
    // The outer dialog cannot be answered while it is disabled.
    EXPECT_FALSE(automation::Click(outer, IDOK));
    EXPECT_EQ(GetLastActivePopup(outer), inner);
    EXPECT_TRUE(automation::Click(inner, IDOK));
    worker.join();
    EXPECT_TRUE(automation::WaitUntil([&] { return IsWindowEnabled(outer); }));
    EXPECT_TRUE(automation::Click(outer, IDCANCEL));
  });
  intptr_t r = DialogBoxIndirect(SimpleDialog(1, "Outer"), 0, 0, EndingProc);
  driver.join();
  EXPECT_TRUE(g_disabledWhileWorker);
  EXPECT_EQ(g_workerResult, IDOK);
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_FALSE(IsWindow(g_outer));
}

// The main thread's dialog sends to the worker's dialog while the worker, inside the handler,
// sends back to the main thread's dialog: each thread serves the other's send while it waits.
constexpr uint32_t kAskWorker = WM_USER + 1;
constexpr uint32_t kAnswer = WM_USER + 2;
std::atomic<Hwnd> g_inner{0};

intptr_t OuterProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == kAskWorker) {
    // Blocks until the worker's dialog has answered; the worker's nested send comes in here.
    Lresult r = Send(g_inner, kAnswer, 21);
    SetDlgItemInt(h, 100, static_cast<int>(r));
    SetDialogResult(h, r);
    return 1;
  }
  return EndingProc(h, msg, wp, lp);
}

intptr_t InnerProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == kAnswer) {
    Hwnd outer = GetOwner(h);
    // The outer thread is blocked in its Send to us, and still serves this.
    SendDlgItemMessage(outer, 101, LB_ADDSTRING, 0, reinterpret_cast<Lparam>("from worker"));
    SetDialogResult(h, static_cast<Lresult>(wp) * 2);
    return 1;
  }
  return EndingProc(h, msg, wp, lp);
}

TEST_F(ModelTest, CrossThreadSendsDuringModalLoopsDoNotDeadlock) {
  std::thread driver([] {
    Hwnd outer = WaitForWindow(WindowQuery{.title = "Outer2", .modal = true});
    ASSERT_NE(outer, 0u);
    // A worker's send to a control of the main thread completes while the main thread runs
    // its modal loop.
    EXPECT_EQ(Send(GetDlgItem(outer, 100), WM_SETTEXT, 0, reinterpret_cast<Lparam>("typed")), 1);
    EXPECT_EQ(GetDlgItemText(outer, 100), "typed");
    std::thread worker([outer] { g_workerResult = DialogBoxIndirect(SimpleDialog(3, "Inner2"), 0, outer, InnerProc); });
    Hwnd inner = WaitForWindow(WindowQuery{.title = "Inner2", .modal = true});
    ASSERT_NE(inner, 0u);
    g_inner = inner;
    // Both threads now run modal loops; this send runs OuterProc, which sends to the worker.
    EXPECT_EQ(Send(outer, kAskWorker), 42);
    EXPECT_EQ(GetDlgItemText(outer, 100), "42");
    EXPECT_EQ(automation::Items(GetDlgItem(outer, 101)), std::vector<std::string>{"from worker"});
    EXPECT_TRUE(automation::Click(inner, IDCANCEL));
    worker.join();
    EXPECT_TRUE(automation::WaitUntil([&] { return IsWindowEnabled(outer); }));
    EXPECT_TRUE(automation::Click(outer, IDOK));
  });
  EXPECT_EQ(DialogBoxIndirect(SimpleDialog(4, "Outer2"), 0, 0, OuterProc), IDOK);
  driver.join();
  EXPECT_EQ(g_workerResult, IDCANCEL);
}

std::vector<uintptr_t> g_ticks;
Lresult TickProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_TIMER) {
    g_ticks.push_back(wp);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(ModelTest, TimersFireOnTheTestClock) {
  RegisterClass(WindowClass{.name = "TickWnd", .proc = TickProc});
  Hwnd w = CreateWindow(CreateParams{.cls = "TickWnd", .title = "ticks"});
  ASSERT_NE(w, 0u);
  g_ticks.clear();
  EXPECT_EQ(SetTimer(w, 13, 1000), 13u);
  Msg m;
  auto drain = [&] {
    while (PeekMessage(&m)) DispatchMessage(m);
  };
  Clock::Advance(999);
  drain();
  EXPECT_TRUE(g_ticks.empty());
  Clock::Advance(1);
  drain();
  EXPECT_EQ(g_ticks, std::vector<uintptr_t>{13});
  // Missed periods come as one message, like the original system.
  Clock::Advance(5000);
  drain();
  EXPECT_EQ(g_ticks.size(), 2u);
  EXPECT_TRUE(KillTimer(w, 13));
  Clock::Advance(5000);
  drain();
  EXPECT_EQ(g_ticks.size(), 2u);
  DestroyWindow(w);
}

TEST_F(ModelTest, ThreadWaitingInGetMessageWakesWhenTestClockPassesTimer) {
  RegisterClass(WindowClass{.name = "TickWnd2", .proc = DefWindowProc});
  std::atomic<uintptr_t> got{0};
  std::atomic<ThreadId> tid{0};
  std::thread worker([&] {
    Hwnd w = CreateWindow(CreateParams{.cls = "TickWnd2"});
    SetTimer(w, 5, 250);
    tid = CurrentThread();
    Msg m;
    while (GetMessage(&m)) {
      if (m.message == WM_TIMER) {
        got = m.wParam;
        break;
      }
    }
    DestroyWindow(w);
  });
  ASSERT_TRUE(automation::WaitUntil([&] { return tid != 0u; }));
  ASSERT_TRUE(automation::WaitIdle(tid));
  Clock::Advance(250);
  worker.join();
  EXPECT_EQ(got, 5u);
}

// Waits end soon after what they wait for holds, well before their time-out, also when nothing
// in the model changes for it: a condition on a flag another thread sets, a thread that ends.
TEST_F(ModelTest, WaitsEndSoonAfterTheirConditionHolds) {
  for (bool threadEnds : {false, true}) {
    SCOPED_TRACE(threadEnds);
    std::atomic<bool> flag{false};
    std::atomic<ThreadId> tid{0};
    std::thread other([&] {
      Msg m;
      PeekMessage(&m);  // the thread has a queue now, and is never idle in a message wait
      tid = CurrentThread();
      // Long enough for the waits below to begin first.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      flag = true;
    });
    ASSERT_TRUE(automation::WaitUntil([&] { return tid != 0u; }));
    auto start = std::chrono::steady_clock::now();
    if (threadEnds) {
      EXPECT_TRUE(automation::WaitIdle(tid, 20000));
    } else {
      EXPECT_TRUE(automation::WaitUntil([&] { return flag.load(); }, 20000));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    other.join();
  }
}

// A send to a window that is destroyed before its thread served the send returns 0, and a
// post to a destroyed window is dropped.
TEST_F(ModelTest, SendToWindowDestroyedMeanwhileReturnsZero) {
  RegisterClass(WindowClass{.name = "Answer", .proc = [](Hwnd h, uint32_t msg, Wparam wp, Lparam lp) -> Lresult {
                              return msg == WM_USER ? 7 : DefWindowProc(h, msg, wp, lp);
                            }});
  Hwnd w = CreateWindow(CreateParams{.cls = "Answer"});
  std::atomic<Lresult> first{-1}, second{-1};
  std::thread sender([&] {
    first = Send(w, WM_USER);
    second = Send(w, WM_USER);
  });
  // Serve the first send only.
  ASSERT_TRUE(automation::WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }));
  Msg m;
  PeekMessage(&m);
  ASSERT_TRUE(automation::WaitUntil([&] { return first != -1; }));
  ASSERT_TRUE(automation::WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }));
  // The second waits; destroying the window answers it with 0 without calling the procedure
  // (GetQueueStatus does not serve it).
  DestroyWindow(w);
  sender.join();
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(Post(w, WM_USER));
}

// Dialogs made without an owner belong to the last active pop-up of the main window, found
// over every thread.
TEST_F(ModelTest, UnownedDialogGetsLastActivePopupOfMainWindow) {
  RegisterClass(WindowClass{.name = "MainFrame", .proc = DefWindowProc});
  Hwnd frame = CreateWindow(CreateParams{.cls = "MainFrame", .title = "Main", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE});
  SetMainWindow(frame);
  EXPECT_EQ(GetLastActivePopup(frame), frame);
  Hwnd popup = 0;
  std::thread other([&] {
    popup = CreateDialogIndirect(SimpleDialog(5, "Popup"), 0, frame, EndingProc);
    ShowWindow(popup, SW_SHOW);
  });
  other.join();  // the popup's thread ended: its window went with it
  EXPECT_FALSE(IsWindow(popup));
  std::thread worker([&] { g_workerResult = DialogBoxIndirect(SimpleDialog(6, "Second"), 0, 0, EndingProc); });
  Hwnd second = WaitForWindow(WindowQuery{.title = "Second", .modal = true});
  ASSERT_NE(second, 0u);
  EXPECT_EQ(GetOwner(second), frame);
  EXPECT_EQ(GetLastActivePopup(frame), second);
  EXPECT_FALSE(IsWindowEnabled(frame));
  std::thread third([&] {
    // Owned by the worker's dialog, the main window's last active pop-up.
    MessageBox(0, "Nested", "Third", MB_OKCANCEL);
  });
  Hwnd box = WaitForWindow(WindowQuery{.title = "Third", .modal = true});
  ASSERT_NE(box, 0u);
  EXPECT_EQ(GetOwner(box), second);
  EXPECT_EQ(GetLastActivePopup(frame), box);
  EXPECT_TRUE(automation::Click(box, IDCANCEL));
  third.join();
  EXPECT_TRUE(automation::WaitUntil([&] { return IsWindowEnabled(second); }));
  EXPECT_TRUE(automation::PressKey(GetDlgItem(second, 100), VK_ESCAPE));
  worker.join();
  EXPECT_EQ(g_workerResult, IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(frame));
  DestroyWindow(frame);
}

// A dialog that minimises itself while it starts stays minimised once its modal loop shows it;
// restoring it afterwards clears the state.
std::atomic<bool> g_iconicInLoop{false}, g_iconicAfterRestore{true};
intptr_t MinimisingProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_INITDIALOG) {
    ShowWindow(h, SW_SHOWMINIMIZED);
    Post(h, WM_APP);
    return 1;
  }
  if (msg == WM_APP) {
    g_iconicInLoop = IsIconic(h) && IsWindowVisible(h);
    ShowWindow(h, SW_RESTORE);
    g_iconicAfterRestore = IsIconic(h);
    EndDialog(h, IDOK);
    return 1;
  }
  return EndingProc(h, msg, wp, lp);
}

TEST_F(ModelTest, ModalStartKeepsASelfMinimisedDialogMinimised) {
  EXPECT_EQ(DialogBoxIndirect(SimpleDialog(7, "Minimised"), 0, 0, MinimisingProc), IDOK);
  EXPECT_TRUE(g_iconicInLoop);
  EXPECT_FALSE(g_iconicAfterRestore);
}

// Destroying a window destroys its children and owned windows; WM_DESTROY comes parent first,
// WM_NCDESTROY children first.
std::vector<std::pair<Hwnd, uint32_t>> g_destroyLog;
Lresult LogDestroy(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) g_destroyLog.push_back({h, msg});
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(ModelTest, DestroyOrderCoversChildrenAndOwnedWindows) {
  RegisterClass(WindowClass{.name = "LogDestroy", .proc = LogDestroy});
  Hwnd top = CreateWindow(CreateParams{.cls = "LogDestroy"});
  Hwnd child = CreateWindow(CreateParams{.cls = "LogDestroy", .style = WS_CHILD, .parent = top, .id = 1});
  Hwnd grand = CreateWindow(CreateParams{.cls = "LogDestroy", .style = WS_CHILD, .parent = child, .id = 2});
  Hwnd owned = CreateWindow(CreateParams{.cls = "LogDestroy", .style = WS_POPUP, .parent = top});
  ASSERT_TRUE(top && child && grand && owned);
  g_destroyLog.clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<std::pair<Hwnd, uint32_t>> want = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},     {child, WM_DESTROY},
      {grand, WM_DESTROY}, {grand, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(g_destroyLog, want);
  for (Hwnd h : {top, child, grand, owned}) EXPECT_FALSE(IsWindow(h));
}

}  // namespace
}  // namespace plat::ui::test

namespace plat::ui::test {
namespace {

int g_paintY = 10;
Lresult PaintAt(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg != WM_PAINT) return DefWindowProc(h, msg, wp, lp);
  PaintInfo ps;
  Dc dc = BeginPaint(h, &ps);
  TextOut(dc, 5, g_paintY, "C:");
  EndPaint(h, &ps);
  return 0;
}

// What a window shows is its latest paint and what was drawn into it since: a repaint at new
// positions replaces the old drawing instead of adding to it.
TEST_F(ModelTest, APaintReplacesTheWindowsEarlierDrawing) {
  RegisterClass(WindowClass{.name = "PaintAt", .proc = PaintAt});
  Hwnd h = CreateWindow(CreateParams{.cls = "PaintAt", .style = WS_VISIBLE, .cx = 100, .cy = 100});
  auto texts = [&] {
    std::vector<std::pair<std::string, int>> out;
    for (const DrawOp& op : DrawnOps(h)) out.emplace_back(op.text, op.rect.top);
    return out;
  };
  UpdateWindow(h);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, int>>{{"C:", 10}}));
  g_paintY = 30;
  InvalidateRect(h);
  UpdateWindow(h);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, int>>{{"C:", 30}}));
  // Drawing outside a paint adds to the picture until the next paint.
  Dc dc = GetDC(h);
  TextOut(dc, 5, 50, "D:");
  ReleaseDC(h, dc);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, int>>{{"C:", 30}, {"D:", 50}}));
  InvalidateRect(h);
  UpdateWindow(h);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, int>>{{"C:", 30}}));
  // A new size is painted anew (what a program draws often hangs on its size); a mere move is not.
  g_paintY = 40;
  MoveWindow(h, 20, 0, 100, 100);
  UpdateWindow(h);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, int>>{{"C:", 30}}));
  MoveWindow(h, 20, 0, 100, 80);
  UpdateWindow(h);
  EXPECT_EQ(texts(), (std::vector<std::pair<std::string, int>>{{"C:", 40}}));
  DestroyWindow(h);
}

}  // namespace
}  // namespace plat::ui::test
