// The "Scheduled scan" dialog on the test clock.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/ui/automation.h"
#include "scanner/run/scan_run.h"
#include "scanner/scheduler/scheduler_dlg.h"
#include "scanner/tests/sched_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// Tests the scheduler dialog from the outside: a test seeds the schedule table or the stored
// settings, then Run shows the modal dialog on the test's own thread while a second thread plays
// the user. Expectations about the controls run on that second thread, inside the callback; what
// OK or Cancel left in the settings and the globals is checked after Run has returned. Since the
// two threads run side by side, the callbacks wait for the effect of a step before they take the
// next one.
class SchedulerDialog : public SchedTest {
 protected:
  void SetUp() override {
    SchedTest::SetUp();
    // The expected dates hang on this moment: 11:15 today is still ahead, while 10:00 and 09:30
    // have passed.
    SetNow(Utc(2026, 12, 18, 10, 15));  // a Friday
    // Both globals outlive a test and together decide whether a row offers its status, so each
    // test starts without them.
    g_scanRun.infectionFound = 0;
    g_lastScheduledStyle[0] = '\0';
  }
  // Runs the dialog with the active flag while `user` drives it; returns its result.
  intptr_t Run(int active, const std::function<void(ui::Hwnd)>& user, CSchedulerDlg* out = nullptr) {
    // The driver has to start first, because DoModal blocks until the dialog is closed;
    // WaitForWindow bridges the time until the dialog exists.
    std::thread t([&] {
      at::WindowQuery q;
      q.templateId = static_cast<int>(kIddScheduler);
      q.modal = true;
      ui::Hwnd d = at::WaitForWindow(q);
      ASSERT_NE(d, 0u);
      user(d);
    });
    CSchedulerDlg dlg;
    dlg.m_active = active;
    intptr_t r = dlg.DoModal();
    // The driver holds references to the caller's callback, so it must end before Run returns.
    t.join();
    if (out) out->m_active = dlg.m_active;
    return r;
  }
  static std::vector<std::vector<std::string>> Rows(ui::Hwnd d) { return at::Rows(ui::GetDlgItem(d, kIdcTaskList)); }
  static ui::Hwnd Item(ui::Hwnd d, int id) { return ui::GetDlgItem(d, id); }
  // Waits until the dialog has handled everything it was given.
  static void Settle(ui::Hwnd d) { at::WaitIdle(ui::GetWindowThread(d)); }
  // Waits until the choice reads back and then until the dialog is idle, since a choice can change
  // other controls: the kind, for example, shows and refills the day box.
  static void Pick(ui::Hwnd d, int id, int index) {
    at::Select(Item(d, id), index);
    at::WaitUntil([&] { return at::Selection(Item(d, id)) == index; });
    Settle(d);
  }
  // The scheduler dialog is modal too and matches the same query, so only a message box counts.
  // Gives 0 when none turns up in time.
  static ui::Hwnd WaitBox() {
    at::WindowQuery q;
    q.modal = true;
    ui::Hwnd box = 0;
    at::WaitUntil([&] {
      for (ui::Hwnd w : at::Windows(q))
        if (ui::IsMessageBox(w)) box = w;
      return box != 0;
    });
    return box;
  }
};

TEST_F(SchedulerDialog, ListsTasksInTimeOrderAndShowsTheNextScan) {
  // The stored style names fill the style box after the built-in "<NORMAL>".
  Store({{"QTXStyles", "NIGHT;DAY;;"}});
  // The letters count from A = 0: W is hour 22 and S is day 18. The minute letter counts quarters,
  // so the B in the next entry is 15.
  SetEntry(1, "NIGHT", "W;A;0;S;");  // daily 22:00
  SetEntry(2, "DAY", "L;B;0;S;");    // daily 11:15
  // Midnight of the 18th, which lies before the test's 10:15.
  SetEntry(3, "OLD", "A;A;3;S;");    // once, expired: not listed
  // An infection in the last scheduled run, made with style DAY: of the two rows only the one with
  // that style may offer its status.
  g_scanRun.infectionFound = 1;
  plat::core::CopyBounded(g_lastScheduledStyle, "DAY");
  CSchedulerDlg result;
  EXPECT_EQ(Run(1, [&](ui::Hwnd d) {
    EXPECT_EQ(at::Text(d), "Scheduled scan");
    // Time decides the order, not the slot: DAY sits in slot 2 but runs at 11:15, before NIGHT at
    // 22:00.
    EXPECT_EQ(Rows(d), (std::vector<std::vector<std::string>>{{"Daily 18. December 2026", "11", "15", "DAY"},
                                                             {"Daily 18. December 2026", "22", "00", "NIGHT"}}));
    EXPECT_EQ(at::Columns(Item(d, kIdcTaskList)), (std::vector<std::string>{"When:", "Hour:", "Minutes:", "Style: "}));
    EXPECT_EQ(at::ItemText(d, kIdcNextDate), "18. December 2026");
    EXPECT_EQ(at::ItemText(d, kIdcNextHour), "11");
    EXPECT_EQ(at::ItemText(d, kIdcNextMinute), "15");
    EXPECT_EQ(at::ItemText(d, kIdcNextStyle), "DAY");
    // The button names what a click would do, so an active schedule reads as the offer to
    // deactivate.
    EXPECT_EQ(at::ItemText(d, kIdcActivate), "De&activate");
    EXPECT_EQ(at::ItemText(d, kIdcScheduleStatus), "");
    EXPECT_EQ(at::Items(Item(d, kIdcStyleBox)), (std::vector<std::string>{"<NORMAL>", "NIGHT", "DAY"}));
    EXPECT_FALSE(ui::IsWindowVisible(Item(d, kIdcDayBox)));
    // The infected style's row offers its status.
    at::Select(Item(d, kIdcTaskList), 0);
    ASSERT_TRUE(at::WaitUntil([&] { return at::Enabled(Item(d, kIdcTaskStatus)); }));
    Settle(d);
    // NIGHT is not the infected style, so its status goes grey while removing the row stays
    // possible.
    at::Select(Item(d, kIdcTaskList), 1);
    ASSERT_TRUE(at::WaitUntil([&] { return !at::Enabled(Item(d, kIdcTaskStatus)); }));
    Settle(d);
    EXPECT_TRUE(at::Enabled(Item(d, kIdcRemoveTask)));
    // Deactivating clears the next scan but keeps the rows, which is why the second click can
    // bring 11:15 back.
    at::Click(d, kIdcActivate);
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kIdcScheduleStatus) == "< Inactive >"; }));
    Settle(d);
    EXPECT_EQ(at::ItemText(d, kIdcNextDate), "");
    at::Click(d, kIdcActivate);
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kIdcNextHour) == "11"; }));
    Settle(d);
    at::Click(d, ui::IDOK);
  }, &result), ui::IDOK);
  // Two clicks on the button cancel each other out, so the dialog ends as active as it began.
  EXPECT_EQ(result.m_active, 1);
  // The table is rewritten from the rows: the expired task is gone.
  EXPECT_EQ(Stored("SchInfActive"), "1");
  // Slots are numbered by row: DAY moves from slot 2 to 1, NIGHT from 1 to 2, and slot 3 is
  // removed.
  EXPECT_EQ(Stored("SchInf1Style"), "DAY");
  EXPECT_EQ(Stored("SchInf2Time"), "W;A;0;S;");
  EXPECT_EQ(Stored("SchInf3Time"), "<missing>");
  // The next scan is kept as the decimal text of its time value.
  EXPECT_STREQ(g_nextScanText, std::to_string(Utc(2026, 12, 18, 11, 15)).c_str());
  EXPECT_STREQ(g_nextStyleText, "DAY");
  EXPECT_EQ(g_noScheduleFlag, 0);
}

TEST_F(SchedulerDialog, AddingTasks) {
  EXPECT_EQ(Run(0, [&](ui::Hwnd d) {
    EXPECT_EQ(at::ItemText(d, kIdcActivate), "&Activate");
    // Without a task there is nothing to activate.
    EXPECT_FALSE(at::Enabled(Item(d, kIdcActivate)));
    // A daily task at 10:00 added at 10:15 first runs tomorrow.
    Pick(d, kIdcKindBox, 2);
    // The minutes are left at their first entry, 00.
    Pick(d, kIdcHourBox, 10);
    at::Click(d, kIdcAddTask);
    ASSERT_TRUE(at::WaitUntil([&] { return Rows(d).size() == 1; }));
    Settle(d);
    EXPECT_EQ(Rows(d)[0], (std::vector<std::string>{"Daily 19. December 2026", "10", "00", "<NORMAL>"}));
    EXPECT_TRUE(at::Enabled(Item(d, kIdcActivate)));
    // The first task switches the schedule on by itself, although the dialog was opened inactive.
    EXPECT_EQ(at::ItemText(d, kIdcActivate), "De&activate");
    EXPECT_EQ(at::ItemText(d, kIdcNextDate), "19. December 2026");
    // A once task at the same time is for tomorrow too: a duplicate.
    Pick(d, kIdcKindBox, 0);
    // Hour 10 is still chosen from before. 10:00 today has passed, so the task falls on the 19th
    // at 10:00, exactly where the daily row stands.
    at::Click(d, kIdcAddTask);
    ui::Hwnd box = WaitBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "Duplicate scheduled scans not allowed");
    at::Click(box, ui::IDOK);
    // The dialog takes no input while the box is open, so the next choice has to wait for its end.
    ASSERT_TRUE(at::WaitGone(box));
    // Weekly on Friday at 09:30 (today, passed): in seven days; it sorts after the daily one.
    Pick(d, kIdcKindBox, 3);
    ASSERT_TRUE(at::WaitUntil([&] { return ui::IsWindowVisible(Item(d, kIdcDayBox)); }));
    Settle(d);
    EXPECT_EQ(at::Items(Item(d, kIdcDayBox)).size(), 7u);
    // Days count from Sunday = 0, so 5 is Friday.
    Pick(d, kIdcDayBox, 5);
    Pick(d, kIdcHourBox, 9);
    // The box goes in quarters of an hour: index 2 is 30.
    Pick(d, kIdcMinuteBox, 2);
    at::Click(d, kIdcAddTask);
    ASSERT_TRUE(at::WaitUntil([&] { return Rows(d).size() == 2; }));
    Settle(d);
    EXPECT_EQ(Rows(d)[1], (std::vector<std::string>{"Weekly 25. December 2026", "09", "30", "<NORMAL>"}));
    // Monthly on the 31st.
    Pick(d, kIdcKindBox, 4);
    // The day box is already visible from the weekly choice, so only its count, 7 turned into 31,
    // shows that it was refilled.
    ASSERT_TRUE(at::WaitUntil([&] { return at::Items(Item(d, kIdcDayBox)).size() == 31; }));
    Settle(d);
    // Index 30 is the 31st; 09:30 is still chosen.
    Pick(d, kIdcDayBox, 30);
    at::Click(d, kIdcAddTask);
    ASSERT_TRUE(at::WaitUntil([&] { return Rows(d).size() == 3; }));
    Settle(d);
    EXPECT_EQ(Rows(d)[2][0], "Monthly 31. December 2026");
    at::Click(d, ui::IDOK);
  }), ui::IDOK);
  // The last letter is the day, again from A = 0: T is the 19th, F is weekday 5, and small letters
  // go on from a = 26, so f is 31.
  EXPECT_EQ(Stored("SchInf1Time"), "K;A;0;T;");
  EXPECT_EQ(Stored("SchInf2Time"), "J;C;1;F;");
  EXPECT_EQ(Stored("SchInf3Time"), "J;C;2;f;");
  EXPECT_EQ(Stored("SchInfActive"), "1");
}

TEST_F(SchedulerDialog, NoValidTaskLeavesSchedulingOffAndRemovingTheLastDeactivates) {
  SetEntry(1, "OLD", "A;A;3;S;");
  // Set to on, so that the 0 expected below can only come from the dialog.
  g_scheduledScanOn = 1;
  EXPECT_EQ(Run(1, [&](ui::Hwnd d) {
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_FALSE(at::Enabled(Item(d, kIdcActivate)));
    EXPECT_EQ(at::ItemText(d, kIdcScheduleStatus), "< Inactive >");
    at::Click(d, ui::IDCANCEL);
  }), ui::IDCANCEL);
  // Even a cancelled dialog leaves scheduling off when no task is valid.
  EXPECT_EQ(g_scheduledScanOn, 0);
  EXPECT_STREQ(g_schedule[0].style, "OLD");  // Cancel changes nothing else

  SetEntry(1, "NIGHT", "W;A;0;S;");
  // The task is put in the settings as well, so that its removal shows there and not just in the
  // table.
  Store({{"SchInf1Style", "NIGHT"}, {"SchInf1Time", "W;A;0;S;"}});
  EXPECT_EQ(Run(1, [&](ui::Hwnd d) {
    at::Select(Item(d, kIdcTaskList), 0);
    ASSERT_TRUE(at::WaitUntil([&] { return at::Enabled(Item(d, kIdcRemoveTask)); }));
    Settle(d);
    at::Click(d, kIdcRemoveTask);
    ASSERT_TRUE(at::WaitUntil([&] { return Rows(d).empty() && !at::Enabled(Item(d, kIdcTaskStatus)); }));
    Settle(d);
    EXPECT_EQ(at::ItemText(d, kIdcActivate), "&Activate");
    EXPECT_FALSE(at::Enabled(Item(d, kIdcActivate)));
    EXPECT_FALSE(at::Enabled(Item(d, kIdcRemoveTask)));
    EXPECT_EQ(at::ItemText(d, kIdcScheduleStatus), "< Inactive >");
    at::Click(d, ui::IDOK);
  }), ui::IDOK);
  // The dialog was opened active; removing the last row turned that off, and OK stored it.
  EXPECT_EQ(Stored("SchInfActive"), "0");
  EXPECT_EQ(Stored("SchInf1Time"), "<missing>");
  EXPECT_EQ(g_noScheduleFlag, 1);
  EXPECT_EQ(g_scheduledScanOn, 0);
}

}  // namespace
}  // namespace qtx::testing
