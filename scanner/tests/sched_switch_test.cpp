// Switching scheduled scanning on and off through the view, and the question about a scan the
// program missed while it was not running.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ui/automation.h"
#include "scanner/app/doc_view.h"
#include "scanner/tests/sched_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// A window procedure is a plain function, so what NoticeProc receives goes into a global. It
// outlives a single test, which is why SetUp clears it.
std::vector<ui::Wparam> g_notices;

at::WindowQuery ModalQuery() {
  at::WindowQuery q;
  q.modal = true;
  return q;
}
ui::Lresult NoticeProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  if (msg == ui::WM_COMMAND) g_notices.push_back(wp);
  return ui::DefWindowProc(h, msg, wp, lp);
}

class SchedulerSwitch : public SchedTest {
 protected:
  void SetUp() override {
    SchedTest::SetUp();
    SetNow(Utc(2026, 12, 18, 10, 15));
    view_ = new CQtxntView;
    // doc_ is a member of the fixture, so it is still there when TearDown destroys the view.
    view_->m_pDocument = &doc_;
    ui::CreateParams p;
    p.style = ui::WS_POPUP;
    ASSERT_TRUE(view_->CreateEx(p));
    g_notices.clear();
  }
  void TearDown() override {
    if (notice_) ui::DestroyWindow(notice_);
    view_->DestroyWindow();  // deletes the view
    SchedTest::TearDown();
  }
  // Moves the clock on and reports whether the view's schedule timer fired.
  bool TimerFiresWithin(int ms) {
    plat::sync::Clock::Advance(ms);
    bool fired = false;
    ui::Msg m;
    // The view's own timer message is noted but not dispatched, so the view does not act on it and
    // no scan starts from here. All other messages are delivered as usual.
    while (ui::PeekMessage(&m)) {
      if (m.hwnd == view_->m_hWnd && m.message == ui::WM_TIMER && m.wParam == kScheduleTimerId)
        fired = true;
      else
        ui::DispatchMessage(m);
    }
    return fired;
  }
  void Notices() {
    ui::WindowClass cls;
    cls.name = kScheduleNoticeClass;
    cls.proc = NoticeProc;
    ui::RegisterClass(cls);
    ui::CreateParams p;
    p.cls = kScheduleNoticeClass;
    p.style = ui::WS_POPUP;
    notice_ = ui::CreateWindow(p);
  }
  CQtxntDoc doc_;
  CQtxntView* view_ = nullptr;
  ui::Hwnd notice_ = 0;
};

TEST_F(SchedulerSwitch, OnArmsTheTimerAndOnAgainSwitchesOff) {
  Notices();
  SetEntry(1, "NIGHT", "W;A;0;S;");  // daily 22:00
  view_->SetScheduledScan(kCmdScheduledScanOn);
  EXPECT_EQ(g_scheduledScanOn, 1);
  EXPECT_EQ(view_->m_schedulerCommand, unsigned{kCmdScheduledScanOn});
  EXPECT_EQ(Stored("SchInfActive"), "1");
  EXPECT_EQ(view_->m_nextScheduledTime, Utc(2026, 12, 18, 22, 0));
  EXPECT_STREQ(view_->m_nextScheduledStyle, "NIGHT");
  // 1999 ms bring no message and one more does, so the period is two seconds. The next 2000 ms
  // show that the timer repeats.
  EXPECT_FALSE(TimerFiresWithin(1999));
  EXPECT_TRUE(TimerFiresWithin(1));
  EXPECT_TRUE(TimerFiresWithin(2000));

  view_->SetScheduledScan(kCmdScheduledScanOn);  // "on" while on is "off"
  EXPECT_EQ(g_scheduledScanOn, 0);
  EXPECT_EQ(view_->m_schedulerCommand, unsigned{kCmdScheduledScanOff});
  EXPECT_EQ(Stored("SchInfActive"), "0");
  // Two full periods without a message show that the timer is gone.
  EXPECT_FALSE(TimerFiresWithin(4000));
  // Compared before the last call, so the list holds just one notice for on and one for off.
  EXPECT_EQ(g_notices, (std::vector<ui::Wparam>{kScheduleNoticeOn, kScheduleNoticeOff}));

  view_->SetScheduledScan(kCmdScheduledScanOff);
  EXPECT_EQ(g_scheduledScanOn, 0);
  EXPECT_EQ(Stored("SchInfActive"), "0");
}

struct MissedCase {
  const char* name;
  const char* nextScan;   // the remembered "NextScan"
  const char* nextStyle;  // the remembered "NextStyle"
  int answer;             // 0: no question expected
  int64_t expectedTime;
  const char* expectedStyle;
};

TEST_F(SchedulerSwitch, TheMissedScanQuestion) {
  const int64_t now = Utc(2026, 12, 18, 10, 15), missed = Utc(2026, 12, 18, 3, 0);
  const int64_t daily = Utc(2026, 12, 18, 22, 0);
  // The cases keep pointers into these strings, so they must live as long as the table. A time one
  // minute ahead of now counts as not missed.
  const std::string missedText = std::to_string(missed), aheadText = std::to_string(now + 60);
  const MissedCase cases[] = {
      {"missed, yes: the missed time, due at once", missedText.c_str(), "DAY", ui::IDYES, missed, "DAY"},
      {"missed, yes, no style: <NORMAL>", missedText.c_str(), "", ui::IDYES, missed, "<NORMAL>"},
      {"missed, no: the next run", missedText.c_str(), "DAY", ui::IDNO, daily, "NIGHT"},
      {"not missed: the next run", aheadText.c_str(), "DAY", 0, daily, "NIGHT"},
      {"nothing planned: no question", "0", "", 0, daily, "NIGHT"},
      {"nothing remembered", "", "", 0, daily, "NIGHT"},
  };
  for (const MissedCase& c : cases) {
    SetEntry(1, "NIGHT", "W;A;0;S;");
    plat::core::CopyBounded(g_nextScanText, c.nextScan);
    plat::core::CopyBounded(g_nextStyleText, c.nextStyle);
    // One view serves all cases, and "on" while on switches off, so the flag is reset before each.
    g_scheduledScanOn = 0;
    std::vector<std::string> question;
    // SetScheduledScan waits in the question box on the main thread, so another thread has to
    // answer. The question text is read only after the join, so it needs no lock.
    std::thread user([&] {
      if (!c.answer) return;
      ui::Hwnd box = at::WaitForWindow(ModalQuery());
      ASSERT_NE(box, 0u);
      question.push_back(at::ItemText(box, ui::kMessageBoxTextId));
      at::Click(box, c.answer);
    });
    view_->SetScheduledScan(kCmdScheduledScanOn);
    user.join();
    if (c.answer) {
      EXPECT_EQ(question, std::vector<std::string>{"Unable to initiate scan at scheduled time. Start scanning now?"})
          << c.name;
    }
    EXPECT_EQ(at::Find(ModalQuery()), 0u) << c.name;
    EXPECT_EQ(view_->m_nextScheduledTime, c.expectedTime) << c.name;
    EXPECT_STREQ(view_->m_nextScheduledStyle, c.expectedStyle) << c.name;
    // After "yes" the planned time already lies in the past, yet the timer must be armed just as
    // in the other cases.
    EXPECT_TRUE(TimerFiresWithin(2000)) << c.name;
    // TimerFiresWithin moved the clock on by two seconds; the next case starts at 10:15 again.
    SetNow(now);
  }
}

}  // namespace
}  // namespace qtx::testing
