// The unattended responder ($ULBREK_UI=auto in this test's environment).
#include <thread>

#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

using plat::sync::Clock;

// Resources of this test program: a dialog whose OK button is grey until its timer fires.
constexpr int kWaitDialog = 155;
// The template leaves OK usable and marks it as the default button; WaitProc greys it later. The
// ids 1060 and 1001 must match those in WaitProc, and the items stand in the order in which the
// log test expects their lines.
const ResourceRegistrar kResources("RESPTEST", Resources{
    .dialogs = {DialogTemplate{.id = kWaitDialog, .title = "Scanning for viruses", .cx = 200, .cy = 80,
                               .style = WS_POPUP | WS_CAPTION,
                               .items = {{1060, kStaticClass, "Scanning C:\\", 5, 5, 150, 8, 0, 0},
                                         {1001, kButtonClass, "&Report", 5, 20, 60, 10, BS_AUTOCHECKBOX, 0},
                                         {IDOK, kButtonClass, "OK", 5, 40, 50, 14, BS_DEFPUSHBUTTON, 0},
                                         {IDCANCEL, kButtonClass, "Stop", 60, 40, 50, 14, 0, 0}}}},
    .strings = {{57443, "Files:"}}}, true);

intptr_t WaitProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // With the default button grey, the responder has nothing to press until WM_TIMER enables it
      // again.
      EnableWindow(GetDlgItem(h, IDOK), false);
      CheckDlgButton(h, 1001, BST_CHECKED);
      // The period runs on the test clock, so the timer comes due when the test advances that
      // clock by 1000.
      SetTimer(h, 1, 1000);
      return 1;
    case WM_TIMER:
      // A window timer repeats until it is killed; one tick is enough here.
      KillTimer(h, 1);
      SetDlgItemText(h, 1060, "Done");
      EnableWindow(GetDlgItem(h, IDOK), true);
      return 1;
    default:
      return EndingProc(h, msg, wp, lp);
  }
}

class ResponderTest : public UiTest {};

TEST_F(ResponderTest, AnswersMessageBoxWithDefaultButton) {
  // MB_DEFBUTTON2 makes No, the second button, the default, hence IDNO.
  EXPECT_EQ(MessageBox(0, "Virus found in\nC:\\A.COM", "QTX95", MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBox(0, "Ready", "QTX95", MB_OK), IDOK);
  std::vector<std::string> want = {"== QTX95", "   Virus found in", "   C:\\A.COM", "   <Yes>", "   <No>", "-> No",
                                   "== QTX95", "   Ready",          "   <OK>",     "-> OK"};
  // This compares the whole log, so it holds only while nothing was answered earlier in the
  // process. The next test compares just the entries added after its start.
  EXPECT_EQ(automation::ResponderLog(), want);
}

TEST_F(ResponderTest, WaitsUntilDefaultButtonIsEnabled) {
  size_t before = automation::ResponderLog().size();
  // Taken here because inside the lambda CurrentThread would name the clock thread.
  ThreadId ui = CurrentThread();
  std::thread clock([ui] {
    // Once the dialog waits for messages, let its timer come due.
    ASSERT_NE(automation::WaitForWindow({.templateId = kWaitDialog, .modal = true}), 0u);
    ASSERT_TRUE(automation::WaitIdle(ui));
    Clock::Advance(1000);
  });
  EXPECT_EQ(LoadString(0, 57443), "Files:");
  EXPECT_EQ(DialogBox(0, kWaitDialog, 0, WaitProc), IDOK);
  clock.join();
  auto log = automation::ResponderLog();
  std::vector<std::string> got(log.begin() + static_cast<long>(before), log.end());
  // The log shows the text from before the timer, not "Done", although the answer follows the
  // timer.
  std::vector<std::string> want = {"== Scanning for viruses", "   Scanning C:\\", "   [x] Report", "   <OK>",
                                   "   <Stop>", "-> OK"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(DialogBox(0, 999, 0, WaitProc), -1);  // no such template
}

}  // namespace
}  // namespace plat::ui::test
