// The progress dialog run modally while a stand-in walk works on another thread: the stop
// question, the counters and the percentage on the timer, the list and its selection rules.
#include <cstring>
#include <string>
#include <thread>

#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"

#include "engine/engine_records.h"
#include "scanner/tests/dialogs_test_support.h"

namespace qtx::testing {
namespace {

using Scanning = DialogTest;

// Clears the selected and focused bits of one item. The mask names the bits to change, and the
// state itself is left at zero.
void Deselect(ui::Hwnd list, int index) {
  ui::ListViewItem it;
  it.stateMask = ui::LVIS_SELECTED | ui::LVIS_FOCUSED;
  ui::Send(list, ui::LVM_SETITEMSTATE, static_cast<ui::Wparam>(index), reinterpret_cast<ui::Lparam>(&it));
}

// The driver may run before DoModal has created the window, so it waits for it. The callers take 0
// as a failure.
ui::Hwnd WaitDialog() { return at::WaitForWindow(ModalDialog(kScanningDlgTemplate)); }

// The message box the dialog raised, with its text.
ui::Hwnd WaitQuestion(std::string* text) {
  ui::Hwnd box = WaitMessageBox();
  // Without a box the text is left as it was, so callers check the returned handle before they use
  // it.
  if (box) *text = at::ItemText(box, ui::kMessageBoxTextId);
  return box;
}

// Stop is pressed twice during one walk. While the question is open the walk is held at its next
// entry; No lets that entry through, Yes ends the walk before it is counted.
TEST_F(Scanning, StopAnsweredNoGoesOnAndYesEndsTheWalk) {
  // This test hands the start event over through the dialog's parameters, where the later ones use
  // g_scanStartEvent. It is an auto-reset event that begins unsignalled.
  plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  CScanningDlg dlg;
  dlg.m_counters.percentageFlag = 1;
  dlg.m_counters.totalUsedBytes = 1000;
  ScanThreadParams params;
  params.startEvent = start;
  dlg.m_params = &params;
  StandInWalk walk(dlg, start);
  std::thread driver([&] {
    ui::Hwnd d = WaitDialog();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(at::ItemText(d, ui::IDOK), "Cancel");
    walk.Step();
    walk.Step();
    // Stop, answered No: the walk waits at its next entry until the answer, then goes on.
    ASSERT_TRUE(at::Click(d, ui::IDOK));
    std::string question;
    ui::Hwnd box = WaitQuestion(&question);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(question, "Do you want to abort the scan?");
    // This step blocks for as long as the question is open, so it needs its own thread. The driver
    // has to stay free to answer.
    std::thread step([&] { walk.Step(); });
    ASSERT_TRUE(walk.WaitBlocked());
    // The walk is held before the third entry is counted.
    EXPECT_EQ(walk.Entries(), 2);
    ASSERT_TRUE(at::Click(box, ui::IDNO));
    step.join();
    EXPECT_EQ(walk.Entries(), 3);
    EXPECT_FALSE(walk.Ended());
    // The controls are filled on the timer and lag behind the counters, so ticks are run until the
    // third entry shows.
    EXPECT_TRUE(TickUntil([&] { return at::ItemText(d, kIdcFilesFound) == "3"; }));
    EXPECT_EQ(at::ItemText(d, kIdcScanPercentage), "30%");
    // A second stop holds the walk again until it is answered.
    ASSERT_TRUE(at::Click(d, ui::IDOK));
    box = WaitQuestion(&question);
    ASSERT_NE(box, 0u);
    // Again on a thread of its own: the step cannot return before the box is answered.
    std::thread last([&] { walk.Step(); });
    ASSERT_TRUE(walk.WaitBlocked());
    EXPECT_FALSE(walk.Ended());
    ASSERT_TRUE(at::Click(box, ui::IDYES));
    last.join();
    EXPECT_TRUE(walk.Ended());
    // The step that was held returns without counting its entry, so the number stays at three.
    EXPECT_EQ(walk.Entries(), 3);
    EXPECT_EQ(dlg.m_counters.walkResult.load(), ScanResult::kStopped);
    EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
    EXPECT_EQ(at::ItemText(d, kIdcStatusLine), "** Scan was aborted by user **");
    // The percentage reached at the stop is kept for later use: 300 of 1000 bytes.
    EXPECT_EQ(g_scanRun.abortPercentage.load(), 30);
    // The same button asks to stop during the walk and closes the dialog after it.
    ASSERT_TRUE(at::Click(d, ui::IDOK));
  });
  // An aborted scan also closes with IDOK. The stop shows in walkResult and stopRequest, not in
  // the return value.
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  driver.join();
  EXPECT_EQ(dlg.m_counters.stopRequest.load(), 1);
  plat::sync::Close(start);
}

// Three rounds cover a drive scan with a known total, a drive scan without one, and a chosen path.
// They differ in the progress bar, the percentage and the target mode while the dialog is open.
TEST_F(Scanning, CountersAndPercentageFollowTheTimer) {
  struct Case {
    // Also used as the ReportToFile option, so the same value decides whether the log flag reads Y
    // or N.
    int percentageFlag;
    double total;
    // The mode set before the dialog opens, and the one expected once it is up. It changes in the
    // second round, where a percentage was asked for but the flag is 0.
    TargetMode targetModeBefore, targetModeAfter;
  };
  constexpr TargetMode kWith = TargetMode::kDrivesWithPercentage, kWithout = TargetMode::kDrivesWithoutPercentage,
                       kChosen = TargetMode::kChosenPath;
  for (Case c : {Case{1, 400, kWith, kWith}, Case{0, 0, kWith, kWithout}, Case{0, 0, kChosen, kChosen}}) {
    // Gives each round its own number in the failure output: the two rounds with flag 0 differ in
    // their target mode.
    SCOPED_TRACE(c.percentageFlag * 10 + static_cast<int>(c.targetModeBefore));
    g_scanRun.targetMode = c.targetModeBefore;
    g_optionFlags.ReportToFile = c.percentageFlag;
    plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
    g_scanStartEvent = start;
    CScanningDlg dlg;
    dlg.m_counters.percentageFlag = c.percentageFlag;
    dlg.m_counters.totalUsedBytes = c.total;
    StandInWalk walk(dlg, start);
    std::thread driver([&] {
      ui::Hwnd d = WaitDialog();
      ASSERT_NE(d, 0u);
      ui::Hwnd bar = ui::GetDlgItem(d, kIdcScanProgress);
      EXPECT_EQ(ui::IsWindowVisible(bar), c.percentageFlag == 1);
      EXPECT_EQ(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcLogList)), false);
      EXPECT_EQ(at::ItemText(d, kIdcLogFlag), c.percentageFlag ? "Y" : "N");
      // The switch to the mode without percentage has been made by the time the window can be
      // found.
      EXPECT_EQ(g_scanRun.targetMode.load(), c.targetModeAfter);
      walk.Step();
      dlg.m_counters.exeFiles = 4;
      dlg.m_counters.infections = 2;
      // Set last on purpose. A tick that shows 7 has then read the other counters after they were
      // set, so the checks below need no waiting of their own.
      dlg.m_counters.doFiles = 7;
      // The DO? count is the last control the tick fills.
      EXPECT_TRUE(TickUntil([&] { return at::ItemText(d, kIdcDoFiles) == "7"; }));
      EXPECT_EQ(at::ItemText(d, kIdcFilesFound), "1");
      EXPECT_EQ(at::ItemText(d, kIdcFilesScanned), "1");
      EXPECT_EQ(at::ItemText(d, kIdcExeFiles), "4");
      EXPECT_EQ(at::ItemText(d, kIdcInfections), "2");
      if (c.percentageFlag) {
        // One entry of 100 bytes out of 400.
        EXPECT_EQ(at::ItemText(d, kIdcScanPercentage), "25%");
        EXPECT_EQ(at::Progress(bar).pos, 25);
        EXPECT_EQ(at::Progress(bar).max, 100);
        // The tick adds these bytes to the progress and sets the count back to 0; otherwise the
        // next tick would count them again.
        EXPECT_EQ(dlg.m_counters.bytesSinceLastTick.load(), 0u);
      }
      walk.Finish();
      EXPECT_TRUE(TickUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
      if (c.percentageFlag) {
        // The end of the walk fills the bar, although just 25% of the bytes were counted.
        EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kIdcScanPercentage) == "100%"; }));
        EXPECT_EQ(at::Progress(bar).pos, 100);
      }
      // After the walk Esc closes the dialog with the same result as the OK button.
      ASSERT_TRUE(at::PressKey(d, ui::VK_ESCAPE));
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    driver.join();
    // Closing the dialog sets the mode back to drives with percentage in all three rounds, also
    // where a path had been chosen.
    EXPECT_EQ(g_scanRun.targetMode.load(), kWith);
    // The global is cleared before the handle is closed, so the next round or test does not find a
    // closed event in it.
    g_scanStartEvent = 0;
    plat::sync::Close(start);
  }
}

// With kSwNoAbort set, the scan cannot be stopped through the button, Esc or the close box. All of
// them must leave the walk running and raise no question.
TEST_F(Scanning, NoAbortSwitchGreysStopUntilTheEnd) {
  g_msgSwitches = alerts::msg::kSwNoAbort;
  plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  g_scanStartEvent = start;
  CScanningDlg dlg;
  StandInWalk walk(dlg, start);
  std::thread driver([&] {
    ui::Hwnd d = WaitDialog();
    ASSERT_NE(d, 0u);
    walk.Step();
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, ui::IDOK)));
    // Esc and the close box do nothing while stopping is not allowed.
    at::PressKey(d, ui::VK_ESCAPE);
    at::Close(d);
    // Both messages have to be processed first. Looking for a box straight after sending them
    // would prove nothing.
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    EXPECT_EQ(FindMessageBox(), 0u);
    // The step returns on the driver's own thread, which shows that the walk is not being held for
    // an answer.
    walk.Step();
    EXPECT_EQ(dlg.m_counters.stopRequest.load(), 0);
    EXPECT_EQ(walk.Entries(), 2);
    walk.Finish();
    // The end of the walk frees the button, and the close box then works as well.
    EXPECT_TRUE(at::WaitUntil([&] { return at::Enabled(ui::GetDlgItem(d, ui::IDOK)); }));
    at::Close(d);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  driver.join();
  g_scanStartEvent = 0;
  plat::sync::Close(start);
}

// Follows the list from the walk to the actions: which items can be selected, when the buttons
// come alive, and how an item looks once it has been dealt with.
TEST_F(Scanning, ListItemsSelectabilityAndMarks) {
  plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  g_scanStartEvent = start;
  // This directory appears in the status text of a moved item further down.
  std::strcpy(g_optionFlags.MoveDirectory, "C:\\INFECTED");
  CScanningDlg dlg;
  StandInWalk walk(dlg, start);
  std::thread driver([&] {
    ui::Hwnd d = WaitDialog();
    ASSERT_NE(d, 0u);
    ui::Hwnd list = ui::GetDlgItem(d, kIdcInfectedList);
    EXPECT_EQ(at::Columns(list), (std::vector<std::string>{"Infected areas:", "Virus:", "Status:"}));
    // Added from the walk's thread, each at the top.
    dlg.AddInfectedItem("C:\\DIR\\A.EXE", "Abc", 0);
    dlg.AddInfectedItem("C:-> Master Boot Sector -> ", "Boot1", 0);
    dlg.AddInfectedItem("Systemvirus unknown type1", "Systemvirus unknown type1", 0);
    dlg.AddInfectedItem("C:\\Z.ZIP (A.COM)", "Abc", 0);
    // The archive already has an entry for A.COM, so this second member is listed but cannot be
    // selected.
    dlg.AddInfectedItem("C:\\Z.ZIP (B.COM)", "Abc", 0);
    // This result says that the file was already repaired during the scan, so the item starts out
    // fixed and with the other image.
    dlg.AddInfectedItem("C:\\DOCS\\LETTER.DOC", "Concept", engine::kResultUpdate);
    dlg.AddInfectedItem("C:\\DOCS\\MEMO.DOC", "Concept", 0);
    auto items = dlg.Items();
    ASSERT_EQ(items.size(), 7u);
    struct Want {
      const char* location;
      const char* status;
      // Image 0 stands for an item still infected, 1 for one that has been handled. An infected
      // item can be fixed too, so the two values are checked separately.
      int image, selectability;
    };
    // In display order, the newest first, which is the reverse of the calls above.
    const Want want[] = {{"C:\\DOCS\\MEMO.DOC", "Infected", 0, kItemSelectable},
                         {"C:\\DOCS\\LETTER.DOC", "Repaired", 1, kItemFixed},
                         {"C:\\Z.ZIP (B.COM)", "Infected", 0, kItemFixed},
                         {"C:\\Z.ZIP (A.COM)", "Infected", 0, kItemSelectable},
                         {"Systemvirus unknown type1", "Infected", 0, kItemFixed},
                         {"C:-> Master Boot Sector -> ", "Infected", 0, kItemSelectable},
                         {"C:\\DIR\\A.EXE", "Infected", 0, kItemSelectable}};
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(items[i].location, want[i].location);
      EXPECT_EQ(items[i].status, want[i].status);
      EXPECT_EQ(items[i].image, want[i].image);
      EXPECT_EQ(items[i].selectability, want[i].selectability);
    }
    EXPECT_EQ(at::Rows(list)[6], (std::vector<std::string>{"C:\\DIR\\A.EXE", "Abc", "Infected"}));

    // A fixed item refuses selection; a selectable one takes it, but the actions stay grey
    // while the walk runs.
    ASSERT_TRUE(at::Select(list, 1));
    // Item 1 is the repaired letter and drops its selection; item 0 is the memo and keeps it. The
    // wait allows for the refusal being handled on the dialog's thread.
    ASSERT_TRUE(at::Select(list, 0));
    EXPECT_TRUE(at::WaitUntil([&] { return at::Selection(list) == 0; }));
    EXPECT_EQ(ui::Send(list, ui::LVM_GETITEMSTATE, 1, ui::LVIS_SELECTED), 0);
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcMoveTo)));
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcRepairFile)));

    walk.Finish();
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
    // After the walk the item chosen meanwhile can be acted on: a document offers Repair.
    auto enabled = [&](int id) { return at::Enabled(ui::GetDlgItem(d, id)); };
    // The buttons follow the end of the walk with no new selection, so the memo chosen earlier is
    // enough.
    EXPECT_TRUE(at::WaitUntil([&] { return enabled(kIdcMoveTo) && enabled(kIdcDeleteFile) && enabled(kIdcRepairFile); }));
    // Without this the memo would stay selected next to item 6 and could keep Repair enabled.
    Deselect(list, 0);
    // The template's switches keep Move and Delete grey.
    g_msgSwitches = alerts::msg::kSwNoMove | alerts::msg::kSwNoDelete;
    // Item 6 is an EXE, which offers no Repair. Move and Delete would be open to it but for the
    // switches, set just before so that this selection takes them into account.
    ASSERT_TRUE(at::Select(list, 6));
    EXPECT_TRUE(at::WaitUntil([&] { return !enabled(kIdcRepairFile) && !enabled(kIdcMoveTo) && !enabled(kIdcDeleteFile); }));

    // A column click selects every item that can be selected.
    ASSERT_TRUE(at::ClickColumn(list, 1));
    // Items 0, 3, 5 and 6 are selectable; the other three stay out.
    EXPECT_TRUE(at::WaitUntil([&] { return ui::Send(list, ui::LVM_GETSELECTEDCOUNT) == 4; }));

    // Marks: the item keeps its place, becomes fixed and shows what was done.
    dlg.SetInfectedItemStatus(kActionMoved, 6);
    dlg.SetInfectedItemStatus(kActionDeleted, 5);
    dlg.SetInfectedItemStatus(kActionRepaired, 0);
    // Read again, because the earlier copy was taken before the marks were set.
    items = dlg.Items();
    EXPECT_EQ(items[6].location, "C:\\DIR\\A.EXE");
    EXPECT_EQ(items[6].virus, "Abc");
    EXPECT_EQ(items[6].status, "Moved to: C:\\INFECTED");
    EXPECT_EQ(items[5].status, "Deleted");
    EXPECT_EQ(items[0].status, "Repaired");
    for (int i : {0, 5, 6}) {
      EXPECT_EQ(items[i].image, 1);
      EXPECT_EQ(items[i].selectability, kItemFixed);
    }
    at::Click(d, ui::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  driver.join();
  g_scanStartEvent = 0;
  plat::sync::Close(start);
}

// The log list and the texts set by the worker are changed here from the driver's thread while the
// walk is still open.
TEST_F(Scanning, LogListAndWorkerTexts) {
  plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  g_scanStartEvent = start;
  CScanningDlg dlg;
  StandInWalk walk(dlg, start);
  std::thread driver([&] {
    ui::Hwnd d = WaitDialog();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(dlg.HasInfectedFileEntries(), 0);
    dlg.AddLogLineSorted("C:-> Master Boot Sector -> Boot1");
    EXPECT_EQ(dlg.HasInfectedFileEntries(), 1);
    dlg.InsertLogLineAtTop("Z line");
    dlg.AddLogLineSorted("A line");
    // A sorted line goes in before the first greater one and the rest is not rearranged. Z line
    // was forced to the top, above the C: line, so A line lands in front of both.
    EXPECT_EQ(dlg.LogLines(), (std::vector<std::string>{"A line", "Z line", "C:-> Master Boot Sector -> Boot1"}));
    ui::Hwnd log = ui::GetDlgItem(d, kIdcLogList);
    std::string longLine(80, 'x');
    dlg.InsertLogLineAtTop(longLine);
    // The scroll width allows for one character more than the line has: 81 base units for 80
    // characters.
    EXPECT_EQ(ui::Send(log, ui::LB_GETHORIZONTALEXTENT), (80 + 1) * ui::kBaseUnitX);
    dlg.InsertLogLineAtTop("short");
    // A shorter line must not shrink the width, or the end of the long line could no longer be
    // scrolled into view.
    EXPECT_EQ(ui::Send(log, ui::LB_GETHORIZONTALEXTENT), (80 + 1) * ui::kBaseUnitX);
    dlg.SetSelectedAreas("CD");
    EXPECT_EQ(at::ItemText(d, kIdcSelectedAreas), "CD");
    EXPECT_EQ(dlg.SelectedAreas(), "CD");
    // The 0 in the counter proves that a tick has run, which the next check relies on.
    EXPECT_TRUE(TickUntil([&] { return at::ItemText(d, kIdcFilesFound) == "0"; }));
    EXPECT_EQ(at::ItemText(d, kIdcSelectedAreas), "CD");  // the timer keeps it
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcViewReport)));
    dlg.EnableViewReport();
    // Checked without waiting: the button is enabled by the time the call returns.
    EXPECT_TRUE(at::Enabled(ui::GetDlgItem(d, kIdcViewReport)));
    walk.Finish();
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
    at::Click(d, ui::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  driver.join();
  g_scanStartEvent = 0;
  plat::sync::Close(start);
}

// Under a main window titled with a style, minimised while scanning; colours; Help and View
// report.
TEST_F(Scanning, TitleMinimisingColoursAndButtons) {
  ui::CreateParams p;
  p.cls = "Static";
  // The part after the dash is the style, which the dialog adds to its own title.
  p.title = "Ulbrek QTX for Windows 95 - Office";
  p.style = ui::WS_POPUP | ui::WS_VISIBLE;
  ui::Hwnd main = ui::CreateWindow(p);
  ASSERT_NE(main, 0u);
  // The dialog takes the style and the window to hide from here, so this has to be set before
  // DoModal.
  ui::SetMainWindow(main);
  g_additionalOptions.MinimizeWhileScanning = 1;
  std::strcpy(g_optionFlags.ReportFileName, "C:\\ULBREK.RPT");
  plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  g_scanStartEvent = start;
  CScanningDlg dlg;
  StandInWalk walk(dlg, start);
  std::thread driver([&] {
    ui::Hwnd d = WaitDialog();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(ui::GetWindowText(d), "Scanning for viruses - Office");
    // With MinimizeWhileScanning set, the main window is hidden and the dialog itself starts as an
    // icon.
    EXPECT_FALSE(ui::IsWindowVisible(main));
    EXPECT_TRUE(ui::IsIconic(d));
    // Colours: blue counts of files, red infections, red list text.
    ui::Dc dc = ui::GetDC(d);
    struct Case {
      uint32_t msg;
      int id;
      ui::Color text;
    };
    // A colour the dialog does not use. If it is still there after the message, the dialog left
    // the text colour alone.
    const ui::Color kUnchanged = ui::Rgb(1, 2, 3);
    ui::Lresult keptBrush = 0;
    for (Case c : {Case{ui::WM_CTLCOLORSTATIC, kIdcFilesFound, ui::Rgb(0, 0, 255)},
                   Case{ui::WM_CTLCOLORSTATIC, kIdcFilesScanned, ui::Rgb(0, 0, 255)},
                   Case{ui::WM_CTLCOLORSTATIC, kIdcInfections, ui::Rgb(255, 0, 0)},
                   Case{ui::WM_CTLCOLORSTATIC, kIdcExeFiles, kUnchanged},
                   Case{ui::WM_CTLCOLORLISTBOX, kIdcLogList, ui::Rgb(255, 0, 0)}}) {
      ui::SetTextColor(dc, kUnchanged);
      ui::Lresult brush = ui::Send(d, c.msg, dc, static_cast<ui::Lparam>(ui::GetDlgItem(d, c.id)));
      // SetTextColor returns the colour it replaces, so this call reads what the dialog has set.
      EXPECT_EQ(ui::SetTextColor(dc, 0), c.text) << c.id;
      // The button-face brush the dialog keeps.
      EXPECT_NE(brush, 0) << c.id;
      if (!keptBrush) keptBrush = brush;
      // The same brush has to come back for each message, so the dialog is not making a new one
      // every time.
      EXPECT_EQ(brush, keptBrush) << c.id;
    }
    ui::ReleaseDC(d, dc);
    walk.Finish();
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
    // View report stays grey until this call, and the click further down needs it enabled.
    dlg.EnableViewReport();
    // Minimising and restoring the dialog takes the main window along.
    ui::Send(d, ui::WM_SYSCOMMAND, ui::SC_MINIMIZE);
    EXPECT_TRUE(ui::IsIconic(main));
    ui::Send(d, ui::WM_SYSCOMMAND, ui::SC_RESTORE);
    EXPECT_FALSE(ui::IsIconic(d));
    EXPECT_FALSE(ui::IsIconic(main));
    ASSERT_TRUE(at::Click(d, kIdcViewReport));
    ASSERT_TRUE(at::Click(d, kIdcScanHelp));
    // Both clicks are handled on the dialog's thread, so the recorded launches and help calls are
    // complete once it is idle.
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    ASSERT_FALSE(ui::ViewerLaunches().empty());
    EXPECT_EQ(ui::ViewerLaunches().back().commandLine, "NOTEPAD C:\\ULBREK.RPT");
    ASSERT_FALSE(ui::HelpCalls().empty());
    EXPECT_EQ(ui::HelpCalls().back().keyword, "Scanning process, QTX95.EXE:");
    at::Click(d, ui::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  driver.join();
  // Closing the dialog brings the hidden main window back.
  EXPECT_TRUE(ui::IsWindowVisible(main));
  // Cleared before the window is destroyed, so later tests do not find a dead handle as their main
  // window.
  ui::SetMainWindow(0);
  ui::DestroyWindow(main);
  g_scanStartEvent = 0;
  plat::sync::Close(start);
}

}  // namespace
}  // namespace qtx::testing
