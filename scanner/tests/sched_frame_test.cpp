// The frame's "Scheduler options": the dialog's OK switches scheduled scanning through the view.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/automation.h"
#include "scanner/app/app.h"
#include "scanner/app/doc_view.h"
#include "scanner/app/main_frame.h"
#include "scanner/scheduler/scheduler_dlg.h"
#include "scanner/tests/frame_test_support.h"
#include "scanner/tests/sched_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// Runs the real application object through its start, opens the scheduler dialog from the frame's
// menu and follows the result to the view. The test's thread pumps the messages, while a second
// thread adds a daily task and presses OK. The application object is global because it must exist
// before the frame and the view are made.
CQtxntApp theTestApp;

using SchedulerOptions = SchedTest;

TEST_F(SchedulerOptions, OkWithATaskSwitchesSchedulingOnAndTheViewArmsIt) {
  SetNow(Utc(2026, 12, 18, 10, 15));
  ASSERT_TRUE(theTestApp.InitApplication());
  ASSERT_TRUE(theTestApp.InitInstance());
  ASSERT_NE(g_view, nullptr);
  Pump();  // the start posts "off": no task exists
  EXPECT_EQ(g_noScheduleFlag, 1);
  EXPECT_EQ(g_view->m_schedulerCommand, unsigned{kCmdScheduledScanOff});
  ui::Hwnd frame = g_mainFrame->m_hWnd;

  // Started before the menu is picked: the dialog runs its own message loop inside this thread's
  // dispatching, so the test's thread cannot drive it.
  std::thread user([] {
    at::WindowQuery q;
    q.templateId = static_cast<int>(kIddScheduler);
    q.modal = true;
    ui::Hwnd d = at::WaitForWindow(q);
    ASSERT_NE(d, 0u);
    at::Select(ui::GetDlgItem(d, kIdcKindBox), 2);  // daily
    at::Select(ui::GetDlgItem(d, kIdcHourBox), 22);
    at::WaitIdle(ui::GetWindowThread(d));
    at::Click(d, kIdcAddTask);
    at::WaitUntil([&] { return at::Rows(ui::GetDlgItem(d, kIdcTaskList)).size() == 1; });
    at::WaitIdle(ui::GetWindowThread(d));
    at::Click(d, ui::IDOK);
  });
  ASSERT_TRUE(at::PickMenu(frame, kCmdSchedulerOptions));
  // Dispatches until OK has reached the view as the "on" command. The bound of 200 messages keeps
  // a command that doesn't arrive from looping without end.
  for (int i = 0; i < 200 && g_view->m_schedulerCommand != kCmdScheduledScanOn; ++i) {
    ui::Msg m;
    if (ui::GetMessage(&m)) {
      ui::TranslateMessage(m);
      ui::DispatchMessage(m);
    }
  }
  user.join();
  // Handles what is still queued, so that the view's state is final before it is checked.
  Pump();
  EXPECT_EQ(g_view->m_schedulerCommand, unsigned{kCmdScheduledScanOn});
  EXPECT_EQ(g_scheduledScanOn, 1);
  EXPECT_EQ(g_noScheduleFlag, 0);
  EXPECT_EQ(Stored("SchInfActive"), "1");
  EXPECT_EQ(Stored("SchInf1Time"), "W;A;0;S;");
  // 22:00 is still ahead at 10:15, so the first run is today.
  EXPECT_EQ(g_view->m_nextScheduledTime, Utc(2026, 12, 18, 22, 0));
  EXPECT_STREQ(g_view->m_nextScheduledStyle, "<NORMAL>");
  // The application object outlives the test and must not keep a pointer to the destroyed frame.
  theTestApp.m_pMainWnd = nullptr;
  ui::DestroyWindow(frame);
  Pump();
}

}  // namespace
}  // namespace qtx::testing
