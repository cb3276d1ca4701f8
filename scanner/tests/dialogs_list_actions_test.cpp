// Moving and deleting listed files: the 8.3 names in the infected-files directory, the bulk
// actions and their marks, the buttons with their confirmations, and the report lines.
#include <filesystem>
#include <string>
#include <thread>

#include "scanner/app/path_choosers.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/report/scan_report.h"
#include "scanner/tests/dialogs_test_support.h"
#include "scanner/tests/scan_test_support.h"

namespace qtx::testing {
namespace {

// Checks what happens to listed files by working on real files below the test root and then
// looking at the directories, the list items and the report text. The fixture first puts the
// shared scan state back to a known start: no message switches, no action under way, C:\INFECTED
// as the move directory and an empty report. Single moves and deletions are called straight on a
// dialog that is not shown. The bulk actions and the buttons need a live dialog whose walk is
// over, so WithEndedScan runs it modally on the test thread while the test body drives it from a
// second thread.
class ListActions : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    g_msgSwitches = 0;
    ClearAlertTexts();
    // These are globals and would carry over from an earlier test. At zero no action counts as
    // running, and a bulk action takes the selectable items, not just the selected ones.
    g_listActionBusy = g_moveSelectedOnly = g_deleteSelectedOnly = 0;
    ui::SetMainWindow(0);
    g_scanRun.options.SetMoveDirectory("C:\\INFECTED");
    std::filesystem::create_directories(root_ + "/c/INFECTED");
    // Moves and deletions write their report lines at this level; at kNone a deletion leaves no
    // line.
    g_scanRun.reportLevel = ReportLevel::kInfections;
    // The report must start out empty, because some tests compare its whole text with a single
    // line.
    Make("C:\\ULBREK.RPT", "");
  }
  bool Present(const std::string& dos) const { return std::filesystem::exists(Host(dos)); }

  // Runs the progress dialog with a walk that has ended, and body on another thread.
  void WithEndedScan(const std::function<void(CScanningDlg&, ui::Hwnd)>& body) {
    // Declared first so that it is destroyed last: the walk uses its handle, and the inner block
    // ends the walk before the dialog and the event go.
    ScanStartEvent start;
    CScanningDlg dlg;
    {
      StandInWalk walk(dlg, start.handle);
      // DoModal holds the test thread until the dialog closes, so whatever clicks and checks has
      // to run on a thread started before it.
      std::thread driver([&] {
        ui::Hwnd d = at::WaitForWindow(ModalDialog(kScanningDlgTemplate));
        ASSERT_NE(d, 0u);
        walk.Finish();
        // The button reads Cancel while the walk runs and OK once the dialog has taken in its end.
        // The list actions stay grey until then, so body must not start earlier.
        ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
        body(dlg, d);
        // A failed ASSERT inside body returns from body alone, so this click is still reached and
        // DoModal can return.
        at::Click(d, ui::IDOK);
      });
      dlg.DoModal();
      driver.join();
    }
  }
};

// The cases build on each other: a moved file takes up its new name, and the next file of the same
// name has to find another. Changing their order changes the expected targets.
TEST_F(ListActions, MoveTakesTheNextFreeEightThreeName) {
  // The infected-files directory already holds some of the names.
  for (const char* held : {"A.EXE", "LONGNAME.EXE", "B.COM", "B@.COM", "B@@.COM", "B@@@.COM", "B@@@@.COM",
                           "B@@@@@.COM", "B@@@@@@.COM", "B@@@@@@@.COM", "NOEXT"})
    Make(std::string("C:\\INFECTED\\") + held, "held");
  constexpr ListActionResult kMoved = ListActionResult::kAllHandled, kRefused = ListActionResult::kFailed;
  struct Case {
    const char* path;
    ListActionResult result;
    const char* target;  // where the file is afterwards
  };
  // A.EXE is held, so the first A becomes A@.EXE, the second A@@.EXE. LONGNAME already fills eight
  // places, so the fill character replaces its last letter, then its last two. For B the names
  // with one to seven @ are held, so the eighth place becomes A, then the seventh and eighth.
  const Case cases[] = {
      {"C:\\D1\\A.EXE", kMoved, "C:\\INFECTED\\A@.EXE"},
      {"C:\\D2\\A.EXE", kMoved, "C:\\INFECTED\\A@@.EXE"},
      {"C:\\D3\\A.EXE", kMoved, "C:\\INFECTED\\A@@@.EXE"},
      {"C:\\D1\\LONGNAME.EXE", kMoved, "C:\\INFECTED\\LONGNAM@.EXE"},
      {"C:\\D2\\LONGNAME.EXE", kMoved, "C:\\INFECTED\\LONGNA@@.EXE"},
      // Every padded name taken: the fill characters go in from the eighth place back.
      {"C:\\D1\\B.COM", kMoved, "C:\\INFECTED\\B@@@@@@A.COM"},
      {"C:\\D2\\B.COM", kMoved, "C:\\INFECTED\\B@@@@@AA.COM"},
      {"C:\\D1\\FRESH.COM", kMoved, "C:\\INFECTED\\FRESH.COM"},
      // No extension to keep apart from a taken name.
      {"C:\\D1\\NOEXT", kRefused, "C:\\D1\\NOEXT"},
      // Already in the infected-files directory.
      {"C:\\INFECTED\\A.EXE", kRefused, "C:\\INFECTED\\A.EXE"},
      {"c:\\infected\\a@.exe", kRefused, "C:\\INFECTED\\A@.EXE"},
  };
  for (const Case& c : cases) {
    // Each source file holds its own path as its content. The two C:\INFECTED cases are left out:
    // A.EXE is already there as a held file, and A@.EXE arrives with the first move.
    if (std::string(c.path).rfind("C:\\D", 0) == 0) Make(c.path, c.path);
  }
  {
    // The block ends the report object before its file is read back below.
    ScanReport report;
    ASSERT_TRUE(report.OpenForListAction());
    CScanningDlg dlg;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      EXPECT_EQ(dlg.MoveInfectedFile(c.path, report), c.result);
      // For a refused move the target is the source path, so this also shows that the file stayed
      // where it was.
      EXPECT_TRUE(Present(c.target));
      if (c.result == ListActionResult::kAllHandled) {
        EXPECT_FALSE(Present(c.path));
        // The content names the source, which proves that this very file arrived and that no held
        // file was taken for it.
        EXPECT_EQ(Read(c.target), c.path);
      }
    }
    // Places that are no file: a boot area, an archive member, a path without a drive.
    for (const char* place : {"C:-> Master Boot Sector -> ", "C:\\Z.ZIP : BAR.EXE", "A.EXE", "\\D1\\A.EXE"})
      EXPECT_EQ(dlg.MoveInfectedFile(place, report), ListActionResult::kFailed) << place;
  }
  std::string text = Read("C:\\ULBREK.RPT");
  EXPECT_NE(text.find("Infected file C:\\D1\\A.EXE moved to C:\\INFECTED\\A@.EXE\r\n"), std::string::npos);
  EXPECT_NE(text.find("Infected file C:\\D2\\B.COM moved to C:\\INFECTED\\B@@@@@AA.COM\r\n"), std::string::npos);
  // A refused move writes no line, so the report has no trace of NOEXT.
  EXPECT_EQ(text.find("NOEXT"), std::string::npos);
}

// The same deletion runs at two report levels. The file goes in both rounds, but a line is written
// in the second one alone.
TEST_F(ListActions, DeleteListedFileReportsAtLevelOne) {
  Make("C:\\X\\GONE.COM", "x");
  for (ReportLevel level : {ReportLevel::kNone, ReportLevel::kInfections}) {
    g_scanRun.reportLevel = level;
    // The round before has deleted the file, so it is made again.
    Make("C:\\X\\GONE.COM", "x");
    ScanReport report;
    ASSERT_TRUE(report.OpenForListAction());
    CScanningDlg dlg;
    EXPECT_EQ(dlg.DeleteListedFile("C:\\X\\GONE.COM", report), ListActionResult::kAllHandled);
    EXPECT_FALSE(Present("C:\\X\\GONE.COM"));
    // The file is already gone, so the second call fails and must add nothing to the report.
    EXPECT_EQ(dlg.DeleteListedFile("C:\\X\\GONE.COM", report), ListActionResult::kFailed);
    EXPECT_EQ(dlg.DeleteListedFile("C:-> Master Boot Sector -> ", report), ListActionResult::kFailed);
  }
  // Six calls leave one line: the successful deletion at kInfections. The blank before the line
  // end belongs to the text.
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), "Infected file C:\\X\\GONE.COM was deleted \r\n");
}

// Moving an archive also settles the entries for its members, while a path that merely begins with
// the same characters must keep its state.
TEST_F(ListActions, BulkMoveMarksOnlyTheHandledPathAndItsMembers) {
  for (const char* f : {"C:\\DIR\\A.EXE", "C:\\Z.ZIP", "C:\\DIR\\B.EXE"}) Make(f, "x");
  WithEndedScan([&](CScanningDlg& dlg, ui::Hwnd) {
    // New items go in at the top, so the first one added ends up last: A.EXE is item 4 and B.EXE
    // item 0.
    dlg.AddInfectedItem("C:\\DIR\\A.EXE", "Abc", 0);
    dlg.AddInfectedItem("C:\\DIR\\A.EXE.OLD", "Abc", 0);  // gone meanwhile
    dlg.AddInfectedItem("C:\\Z.ZIP", "Abc", 0);
    dlg.AddInfectedItem("C:\\Z.ZIP : BAR.EXE", "Abc", 0);
    dlg.AddInfectedItem("C:\\DIR\\B.EXE", "Abc", 0);
    ScanReport report;
    ASSERT_TRUE(report.OpenForListAction());
    // Started by the worker: every selectable item; later failures do not end the action.
    EXPECT_EQ(dlg.MoveInfectedFiles(report), ListActionResult::kFailed);
    auto items = dlg.Items();
    ASSERT_EQ(items.size(), 5u);
    // The status gives the directory without the file name. Where a move had to rename the file,
    // the new name is found in the report.
    const char* moved = "Moved to: C:\\INFECTED";
    EXPECT_EQ(items[0].status, moved);  // B.EXE
    EXPECT_EQ(items[1].status, moved);  // the member of the moved archive
    EXPECT_EQ(items[2].status, moved);  // Z.ZIP
    EXPECT_EQ(items[3].status, "Infected");  // A.EXE.OLD only contains the moved path
    EXPECT_EQ(items[4].status, moved);  // A.EXE
    EXPECT_EQ(dlg.StatusLine(), "");
    // The busy flag has to be released after a failed result too.
    EXPECT_EQ(g_listActionBusy.load(), 0);
  });
  for (const char* f : {"C:\\INFECTED\\A.EXE", "C:\\INFECTED\\Z.ZIP", "C:\\INFECTED\\B.EXE"}) EXPECT_TRUE(Present(f)) << f;
  EXPECT_NE(Read("C:\\ULBREK.RPT").find("Infected file C:\\Z.ZIP moved to C:\\INFECTED\\Z.ZIP\r\n"), std::string::npos);
}

// The boot area is added last and so stands at the top, where the action begins. It is no file,
// the deletion fails at once, and A.EXE below it is not touched.
TEST_F(ListActions, AFirstFileThatCannotBeHandledEndsTheAction) {
  Make("C:\\DIR\\A.EXE", "x");
  WithEndedScan([&](CScanningDlg& dlg, ui::Hwnd) {
    dlg.AddInfectedItem("C:\\DIR\\A.EXE", "Abc", 0);
    dlg.AddInfectedItem("C:-> Master Boot Sector -> ", "Boot1", 0);
    ScanReport report;
    ASSERT_TRUE(report.OpenForListAction());
    EXPECT_EQ(dlg.DeleteInfectedFiles(report), ListActionResult::kFailed);
    // Item 1 is A.EXE, pushed down by the boot area added after it.
    EXPECT_EQ(dlg.Items()[1].status, "Infected");
  });
  EXPECT_TRUE(Present("C:\\DIR\\A.EXE"));
}

TEST_F(ListActions, DeleteButtonAsksThenDeletesTheSelectedItem) {
  Make("C:\\DIR\\A.EXE", "x");
  Make("C:\\DIR\\B.EXE", "x");
  WithEndedScan([&](CScanningDlg& dlg, ui::Hwnd d) {
    dlg.AddInfectedItem("C:\\DIR\\A.EXE", "Abc", 0);
    dlg.AddInfectedItem("C:\\DIR\\B.EXE", "Abc", 0);
    ui::Hwnd list = ui::GetDlgItem(d, kIdcInfectedList);
    // Item 1 is A.EXE, since B.EXE was added later and sits above it.
    ASSERT_TRUE(at::Select(list, 1));
    // The button is enabled on the dialog's own thread in answer to the selection, so the driver
    // has to wait before it clicks.
    ASSERT_TRUE(at::WaitUntil([&] { return at::Enabled(ui::GetDlgItem(d, kIdcDeleteFile)); }));
    ASSERT_TRUE(at::Click(d, kIdcDeleteFile));
    ui::Hwnd ask = at::WaitForWindow(ModalDialog(kDeleteInfectedDlgTemplate));
    ASSERT_NE(ask, 0u);
    EXPECT_EQ(ui::GetWindowText(ask), "Delete infected file(s)");
    EXPECT_EQ(at::ItemText(ask, kIdcDeleteFirstLine), "Possible virus detected in the scanned areas.");
    EXPECT_EQ(at::ItemText(ask, kIdcDeleteQuestion), "Delete the infected file(s) if possible?");
    ASSERT_TRUE(at::Click(ask, ui::IDOK));
    ui::Hwnd box = WaitMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "The infected file(s) were deleted.");
    ASSERT_TRUE(at::Click(box, ui::IDOK));
    ASSERT_TRUE(at::WaitGone(box));
    // A closed box does not yet mean that its caller has finished. Once the dialog's thread is
    // idle, the marks and the buttons can be read.
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    auto items = dlg.Items();
    // B.EXE was not selected and keeps its state, which shows that the button acts on the
    // selection and not on the whole list.
    EXPECT_EQ(items[0].status, "Infected");
    EXPECT_EQ(items[1].status, "Deleted");
    // The one chosen item has been handled, so nothing is left to act on and both buttons go grey.
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcDeleteFile)));
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcMoveTo)));
  });
  EXPECT_FALSE(Present("C:\\DIR\\A.EXE"));
  EXPECT_TRUE(Present("C:\\DIR\\B.EXE"));
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), "Infected file C:\\DIR\\A.EXE was deleted \r\n");
}

TEST_F(ListActions, MoveButtonShowsTheDirectoryAndOtherDirChangesIt) {
  // With no move directory set, the current directory is offered instead, which is C:\INFECTED
  // here.
  g_scanRun.options.SetMoveDirectory("");
  plat::fs::SetCurrentDirectory("C:\\INFECTED");
  Make("C:\\DIR\\A.EXE", "x");
  // The directory has to exist before the chooser's tree is expanded, or it could not be picked
  // there.
  std::filesystem::create_directories(root_ + "/c/SAFE");
  WithEndedScan([&](CScanningDlg& dlg, ui::Hwnd d) {
    dlg.AddInfectedItem("C:\\DIR\\A.EXE", "Abc", 0);
    ui::Hwnd list = ui::GetDlgItem(d, kIdcInfectedList);
    ASSERT_TRUE(at::Select(list, 0));
    ASSERT_TRUE(at::WaitUntil([&] { return at::Enabled(ui::GetDlgItem(d, kIdcMoveTo)); }));
    ASSERT_TRUE(at::Click(d, kIdcMoveTo));
    ui::Hwnd ask = at::WaitForWindow(ModalDialog(kMoveInfectedDlgTemplate));
    ASSERT_NE(ask, 0u);
    EXPECT_EQ(ui::GetWindowText(ask), "Move infected files");
    EXPECT_EQ(at::ItemText(ask, kIdcMoveFirstLine), "Possible virus detected in the scanned areas.");
    EXPECT_EQ(at::ItemText(ask, kIdcMoveQuestion), "Move infected file(s) to C:\\INFECTED?");
    // The directory offered is stored in the options as soon as the question is shown, before it
    // is answered.
    EXPECT_EQ(g_scanRun.options.MoveDirectory(), "C:\\INFECTED");
    ASSERT_TRUE(at::Click(ask, kIdcOtherDir));
    ui::Hwnd find = at::WaitForWindow(ModalDialog(kIddFindDir));
    ASSERT_NE(find, 0u);
    ASSERT_TRUE(at::Click(find, ui::IDCANCEL));
    ASSERT_TRUE(at::WaitGone(find));
    // Cancelling the chooser leaves the question and its directory as they were.
    EXPECT_EQ(at::ItemText(ask, kIdcMoveQuestion), "Move infected file(s) to C:\\INFECTED?");
    // Another directory, picked in the tree.
    ASSERT_TRUE(at::Click(ask, kIdcOtherDir));
    find = at::WaitForWindow(ModalDialog(kIddFindDir));
    ASSERT_NE(find, 0u);
    ui::Hwnd tree = ui::GetDlgItem(find, 1094);
    // Reads the tree afresh on each call and returns 0 when no line has that text, so it can be
    // polled while the branch fills.
    auto named = [&](const std::string& text) {
      for (const auto& line : at::Tree(tree))
        if (line.text == text) return line.item;
      return ui::TreeItem{0};
    };
    ASSERT_TRUE(at::ExpandTree(tree, named("C:")));
    ASSERT_TRUE(at::WaitUntil([&] { return named("SAFE") != 0; }));
    ASSERT_TRUE(at::SelectTree(tree, named("SAFE")));
    // The selection must have been handled on the chooser's thread before OK takes it over.
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(find)));
    ASSERT_TRUE(at::Click(find, ui::IDOK));
    ASSERT_TRUE(at::WaitGone(find));
    EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(ask, kIdcMoveQuestion) == "Move infected file(s) to C:\\SAFE?"; }));
    // Picking a directory changes the option at once, although the move itself has not been
    // confirmed yet.
    EXPECT_EQ(g_scanRun.options.MoveDirectory(), "C:\\SAFE");
    ASSERT_TRUE(at::Click(ask, ui::IDOK));
    ui::Hwnd box = WaitMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "The infected file(s) were moved");
    ASSERT_TRUE(at::Click(box, ui::IDOK));
    ASSERT_TRUE(at::WaitGone(box));
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    EXPECT_EQ(dlg.Items()[0].status, "Moved to: C:\\SAFE");
  });
  EXPECT_TRUE(Present("C:\\SAFE\\A.EXE"));
}

// Repair asks the engine again with repairing on; a virus without removable macros stays.
TEST_F(ListActions, RepairOfAnInfectionWithoutMacrosIsRefused) {
  // The standard antivirus test string, joined at run time so that this source does not contain it
  // in one piece. The engine detects it, but there are no macros to remove.
  Make("C:\\DOCS\\TEST.DOC", std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICA") + "R-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*");
  // Listed as infected below although its content is harmless, so asking the engine again gives a
  // clean result.
  Make("C:\\DOCS\\CLEAN.DOC", std::string(300, 'x'));
  WithEndedScan([&](CScanningDlg& dlg, ui::Hwnd d) {
    dlg.AddInfectedItem("C:\\DOCS\\CLEAN.DOC", "Gone", 0);
    dlg.AddInfectedItem("C:\\DOCS\\TEST.DOC", "AV-Test-File", 0);
    ui::Hwnd list = ui::GetDlgItem(d, kIdcInfectedList);
    // Repairs exactly one item: clears the old selection, selects the given index and waits for
    // the button before clicking it.
    auto repair = [&](int index) {
      ui::ListViewItem it;
      it.stateMask = ui::LVIS_SELECTED | ui::LVIS_FOCUSED;
      // Index -1 addresses all items of a list view, and the mask limits the change to the
      // selected and focused bits.
      ui::Send(list, ui::LVM_SETITEMSTATE, static_cast<ui::Wparam>(-1), reinterpret_cast<ui::Lparam>(&it));
      ASSERT_TRUE(at::Select(list, index));
      ASSERT_TRUE(at::WaitUntil([&] { return at::Enabled(ui::GetDlgItem(d, kIdcRepairFile)); }));
      ASSERT_TRUE(at::Click(d, kIdcRepairFile));
    };
    repair(0);
    ui::Hwnd box = WaitMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "Cannot repair file");
    ASSERT_TRUE(at::Click(box, ui::IDOK));
    ASSERT_TRUE(at::WaitGone(box));
    // The next repair waits for this button to be enabled. Without seeing it grey first, that wait
    // could be met by the old state.
    EXPECT_TRUE(at::WaitUntil([&] { return !at::Enabled(ui::GetDlgItem(d, kIdcRepairFile)); }));
    // A clean result changes nothing.
    repair(1);
    EXPECT_TRUE(at::WaitUntil([&] { return !at::Enabled(ui::GetDlgItem(d, kIdcRepairFile)); }));
    EXPECT_EQ(FindMessageBox(), 0u);
    auto items = dlg.Items();
    EXPECT_EQ(items[0].status, "Infected");
    EXPECT_EQ(items[1].status, "Infected");
    // Repairing is switched on for the repeated check alone. Left on, it would carry over into
    // later scans.
    EXPECT_EQ(g_scanRun.options.flags.RepairFiles, 0);
  });
}

}  // namespace
}  // namespace qtx::testing
