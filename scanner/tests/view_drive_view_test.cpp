// The drive view on the headless backend: its buttons, their places and labels, the selection
// commands, latching by clicks, locked network drives, and the command-line timers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/sync/clock.h"
#include "platform/ui/automation.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"
#include "scanner/app/app.h"
#include "scanner/app/doc_view.h"
#include "scanner/app/exit_save.h"
#include "scanner/app/main_frame.h"
#include "scanner/app/path_choosers.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/scheduler/schedule_table.h"
#include "scanner/tests/settings_test_support.h"
#include "scanner/tests/view_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;
using plat::sync::Clock;

CQtxntApp theTestApp;

// Runs the real frame, document and view on the test's own thread without a running message loop.
// Posted messages wait until Pump serves them, and timers move with the test clock through
// Advance, so the tests can check the state just before and just after a due time.
class DriveView : public SettingsTest {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base class's one, which therefore has to be called by name. It comes
    // first because the folders below are made inside the test root.
    SettingsTest::SetUpTestSuite();
    Clock::UseTestClock(1700000000000);
    ASSERT_TRUE(theTestApp.InitApplication());
    MapViewDrives();
    std::filesystem::create_directories(plat::root::HostPath("c/ULBREK/QTX95"));
    std::filesystem::create_directories(plat::root::HostPath("c/DATA"));
    std::ofstream(plat::root::HostPath("c/DATA/A.COM")) << "x";
  }
  void SetUp() override {
    // The base empties the settings key and the options in force. The lines after it reset globals
    // which that leaves alone and which an earlier test may have changed, such as the handles of
    // latched buttons whose windows no longer exist.
    SettingsTest::SetUp();
    g_commandLine[0] = '\0';
    g_networkDrivesLocked = 0;
    g_scanRun.targetMode = TargetMode::kDrivesWithPercentage;
    g_scanRun.singleFile = 0;
    for (auto& h : g_latchedDriveButtons) h = 0;
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\WINDOWS"));
  }
  // The window goes before the base cleans up. Close does nothing if the test has already closed
  // it.
  void TearDown() override {
    Close();
    SettingsTest::TearDown();
  }

  // The frame, document and view as the program's template makes them.
  void Open() {
    // Opening with a null name makes a new, empty document together with its frame and view.
    // Creating them fills g_view and g_mainFrame, from which the fixture takes its own pointers
    // before it serves the first messages.
    template_ = new plat::fw::CSingleDocTemplate(kIdrMainFrame, RUNTIME_CLASS(CQtxntDoc), RUNTIME_CLASS(CMainFrame),
                                                 RUNTIME_CLASS(CQtxntView));
    ASSERT_NE(template_->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(g_view, nullptr);
    view_ = g_view;
    frame_ = g_mainFrame->m_hWnd;
    Pump();
  }
  void Close() {
    // A non-null template marks the program as open, so a second call returns here.
    if (!template_) return;
    theTestApp.m_pMainWnd = nullptr;  // no quit message for the test's thread
    ui::DestroyWindow(frame_);
    // Serves what the destruction left in the queue while the template still exists; the template
    // goes last.
    Pump();
    delete template_;
    template_ = nullptr;
  }
  // Serves the queue; scan commands posted to the view are counted instead (the scan is not
  // the view's).
  void Pump() {
    ui::Msg m;
    while (ui::PeekMessage(&m)) {
      // Catches scan commands that pass through this queue. One that is sent directly, or fetched
      // by a modal dialog's own loop, doesn't come by here and reaches its handler.
      if (m.message == ui::WM_COMMAND && ui::LoWord(m.wParam) == kCmdScanStart && view_ && m.hwnd == view_->m_hWnd) {
        ++scanCommands_;
        continue;
      }
      // Other commands to the view are noted and still dispatched. This includes those from
      // Command, so a test that compares posted_ first clears it where earlier commands could be
      // in it.
      if (m.message == ui::WM_COMMAND && view_ && m.hwnd == view_->m_hWnd) posted_.push_back(ui::LoWord(m.wParam));
      // The frame gets the first look at a message; true means it has used the message up.
      if (g_mainFrame && g_mainFrame->PreTranslateMessage(&m)) continue;
      ui::TranslateMessage(m);
      ui::DispatchMessage(m);
    }
  }
  // Moves the clock and then delivers the timers that have come due. Steps of 999 and 1 thus pin a
  // timer to the exact millisecond.
  void Advance(int ms) {
    Clock::Advance(ms);
    Pump();
  }
  // Returns null for a letter without a button, so callers that use the result directly must name
  // a drive that has one.
  CDriveButton* Button(char letter) {
    for (int i = 0; i < view_->m_driveButtonCount; ++i)
      if (view_->m_driveButtons[i]->m_letter == letter) return view_->m_driveButtons[i];
    return nullptr;
  }
  // The letters of the buttons that show pressed.
  std::string Pressed() {
    // Letters come in button order, which is alphabetical for the drives here, so the result can
    // be compared directly with the selection text.
    std::string out;
    for (int i = 0; i < view_->m_driveButtonCount; ++i)
      if (view_->m_driveButtons[i]->m_pressed) out += view_->m_driveButtons[i]->m_letter;
    return out;
  }
  void ClickDrive(char letter) {
    ASSERT_TRUE(at::Click(Button(letter)->m_hWnd));
    Pump();
  }
  void Command(unsigned id) {
    // Posted rather than sent, so that the command takes the same way through Pump as those the
    // program posts itself.
    ui::Post(view_->m_hWnd, ui::WM_COMMAND, id);
    Pump();
  }
  bool ScanEnabled() { return ui::IsWindowEnabled(view_->m_scanButton.m_hWnd); }
  // The greying the frame gives an item when its pop-up opens.
  bool Grayed(unsigned id) {
    // Finds the pop-up that holds the item and tells the frame it is about to open, which makes
    // the frame update its items. The state read afterwards is current for greying and for check
    // marks, so some callers use this just for the update.
    ui::Menu bar = ui::GetMenu(frame_);
    int pos = 0;
    ui::Menu popup = ui::FindMenuItem(bar, id, &pos);
    for (int i = 0; i < ui::GetMenuItemCount(bar); ++i)
      if (ui::GetSubMenu(bar, i) == popup) ui::Send(frame_, ui::WM_INITMENUPOPUP, popup, i);
    return ui::GetMenuState(bar, id, ui::MF_BYCOMMAND) & ui::MF_GRAYED;
  }

  plat::fw::CSingleDocTemplate* template_ = nullptr;
  CQtxntView* view_ = nullptr;
  ui::Hwnd frame_ = 0;
  // Open and Close leave this count and posted_ as they are; a test with several passes resets
  // them itself.
  int scanCommands_ = 0;
  std::vector<unsigned> posted_;
};

// The scan run's refusal without a loaded database, which shows that a scan was started.
void AnswerDatabaseError() {
  // Called on the helper thread while the test's thread is held by the box. It waits for a modal
  // window that is a message box, since another dialog may still be found first.
  ui::Hwnd box = 0;
  ASSERT_TRUE(at::WaitUntil([&] {
    box = at::Find({.modal = true});
    return box && ui::IsMessageBox(box);
  }));
  EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "Error in .DEF-file!");
  at::Click(box, ui::IDOK);
  at::WaitGone(box);
}

std::string ImageName(ui::Bitmap b) { return ui::IconResourceName(b); }

TEST_F(DriveView, OneButtonPerDriveInColumnsOfSevenWithLabels) {
  // Eight drives: the eighth starts the second column.
  for (char letter : {'G', 'H', 'I'}) plat::fs::MapDrive(letter, plat::root::HostPath("d"), plat::fs::DriveType::kFixed);
  // Mappings take effect on a reload. The extra drives are needed just while Open builds the
  // buttons and are taken away again right after it, so later tests don't see them.
  plat::fs::ReloadDrives();
  // The letters after the @ are the selected drives, here C and F.
  Store({{"ScanOptNBool", "0110000011@CF"}});
  Open();
  for (char letter : {'G', 'H', 'I'}) plat::fs::MapDrive(letter, "");
  plat::fs::ReloadDrives();

  ASSERT_EQ(view_->m_driveButtonCount, 8);
  EXPECT_STREQ(g_knownDriveLetters, "ACDEFGHI");
  ui::Rect client = ui::GetClientRect(view_->m_hWnd);
  // The grid is laid out over the upper five sixths of the height, in whole-number steps. With a
  // client of 360 by 300, area is 250, columns are 60 apart and rows 41. Button 7 is column 1, row
  // 0, so it stands at left 60 + 20 = 80, top 12. Row 6 starts at 258 and reaches into the lowest
  // sixth.
  int w = client.Width(), h = client.Height(), area = h - h / 6;
  ASSERT_GT(w, 0);
  const char* letters = "ACDEFGHI";
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(letters[i]);
    CDriveButton* b = view_->m_driveButtons[i];
    EXPECT_EQ(b->m_letter, letters[i]);
    // The control number follows the position, not the letter: 100 for A, 101 for C.
    EXPECT_EQ(b->GetDlgCtrlID(), 100 + i);
    ui::Rect r = ui::GetWindowRect(b->m_hWnd);
    int k = i / 7, row = i % 7;
    EXPECT_EQ(r.left, k * (w / 6) + w / 18);
    EXPECT_EQ(r.top, area / 20 + row * (area / 6));
    EXPECT_EQ(r.Width(), 50);
    EXPECT_EQ(r.Height(), 20);
  }
  // The drive type gives the pictures.
  EXPECT_EQ(ImageName(Button('A')->m_bitmap), "drive_removable_up.bmp");
  EXPECT_EQ(ImageName(Button('A')->m_bitmapSel), "drive_removable_down.bmp");
  EXPECT_EQ(ImageName(Button('C')->m_bitmap), "drive_fixed_up.bmp");
  EXPECT_EQ(ImageName(Button('E')->m_bitmap), "drive_network_up.bmp");
  EXPECT_EQ(ImageName(Button('F')->m_bitmapSel), "drive_cdrom_down.bmp");
  // The stored selection shows pressed; the scan button is in the lower right corner, the
  // logo greyed in the upper right one.
  EXPECT_EQ(Pressed(), "CF");
  EXPECT_TRUE(ScanEnabled());
  ui::Rect scan = ui::GetWindowRect(view_->m_scanButton.m_hWnd), logo = ui::GetWindowRect(view_->m_logoButton.m_hWnd);
  EXPECT_EQ(scan.right, w - 5);
  EXPECT_EQ(scan.bottom, h - 5);
  EXPECT_EQ(logo.right, w - 5);
  EXPECT_EQ(logo.top, 5);
  EXPECT_FALSE(ui::IsWindowEnabled(view_->m_logoButton.m_hWnd));

  // Each button's label left of it, "X:".
  ui::ClearDrawnOps(view_->m_hWnd);
  // The record was emptied just before, so it holds what this one repaint draws, and the labels
  // must be its eight texts.
  ui::InvalidateRect(view_->m_hWnd);
  Pump();
  std::vector<ui::DrawOp> texts;
  for (const ui::DrawOp& op : ui::DrawnOps(view_->m_hWnd))
    if (op.kind == ui::DrawOp::kText) texts.push_back(op);
  ASSERT_EQ(texts.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    int k = i / 7, row = i % 7;
    EXPECT_EQ(texts[i].text, std::string(1, letters[i]) + ":");
    // With a width of 360 the first label starts at 60 / 6 - 2 = 8, twelve units left of its
    // button at 20, and two below the button's top.
    EXPECT_EQ(texts[i].rect.left, k * (w / 6) + (w / 6) / 6 - 2);
    EXPECT_EQ(texts[i].rect.top, area / 20 + row * (area / 6) + 2);
  }
}

struct SelectionCase {
  unsigned command;
  const char* drives;
  bool scanEnabled;
};

// The cases share one open view, so their order matters: going from "CDE" to "CD" shows that a
// command releases buttons as well as pressing them.
TEST_F(DriveView, SelectionCommandsSetTheDrivesAndTheButtons) {
  Open();
  const SelectionCase cases[] = {
      {kCmdFixedDrives, "CDE", true},  // fixed and network drives
      {kCmdLocalDrives, "CD", true},   // fixed drives only
      {kCmdNetworkDrives, "E", true},
      {kCmdDeselectDrives, "", false},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.command);
    Command(c.command);
    EXPECT_STREQ(g_selectedDrives.text, c.drives);
    EXPECT_EQ(Pressed(), c.drives);
    EXPECT_EQ(ScanEnabled(), c.scanEnabled);
    EXPECT_EQ(view_->m_lastSelectionCommand, c.command);
  }
  // The buttons follow a selection set elsewhere (a style, the scheduler).
  std::strcpy(g_selectedDrives.text, "AF");
  // Unlike the commands above, this one takes the selection as it stands in the global text and
  // brings the buttons into line with it.
  Command(kCmdApplyDrives);
  EXPECT_EQ(Pressed(), "AF");
  EXPECT_EQ(Button('A')->GetCheck(), 1);
  EXPECT_EQ(Button('C')->GetCheck(), 0);
}

TEST_F(DriveView, ClicksLatchAndReleaseTheButtons) {
  Open();
  EXPECT_FALSE(ScanEnabled());  // nothing selected
  struct Step {
    char click;
    const char* drives;
  };
  // Each step builds on the one before. The selection stays in letter order whatever the order of
  // the clicks: with E selected, a click on A gives "AE", not "EA".
  const Step steps[] = {{'C', "C"}, {'E', "CE"}, {'C', "E"}, {'A', "AE"}, {'E', "A"}, {'A', ""}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    ClickDrive(s.click);
    EXPECT_STREQ(g_selectedDrives.text, s.drives);
    EXPECT_EQ(Pressed(), s.drives);
    EXPECT_EQ(ScanEnabled(), s.drives[0] != '\0');
  }
  // A button that a command pressed is released by one click, and pressed by the next.
  Command(kCmdLocalDrives);
  ClickDrive('C');
  EXPECT_STREQ(g_selectedDrives.text, "D");
  ClickDrive('C');
  EXPECT_STREQ(g_selectedDrives.text, "CD");
  // A command releases what the clicks latched.
  Command(kCmdNetworkDrives);
  // C and D must be gone from the latched buttons too, or the next click would bring them back
  // into the selection.
  EXPECT_EQ(Pressed(), "E");
  ClickDrive('F');
  EXPECT_STREQ(g_selectedDrives.text, "EF");
}

TEST_F(DriveView, TheMarkerFileLocksTheNetworkDrives) {
  for (bool marker : {false, true}) {
    SCOPED_TRACE(marker);
    std::string file = plat::root::HostPath("c/ULBREK/QTXNET.CFG");  // the parent of the program's folder
    if (marker)
      std::ofstream(file) << "";
    else
      std::filesystem::remove(file);
    // Cleared before Open, so a 1 below can come only from the marker found during the start. The
    // file is empty: its presence decides, not its content.
    g_networkDrivesLocked = 0;
    Open();
    EXPECT_EQ(g_networkDrivesLocked.load(), marker ? 1 : 0);
    EXPECT_EQ(ui::IsWindowEnabled(Button('E')->m_hWnd), !marker);
    EXPECT_EQ(ImageName(Button('E')->m_bitmap), marker ? "drive_network_locked.bmp" : "drive_network_up.bmp");
    EXPECT_EQ(ImageName(Button('E')->m_bitmapSel), marker ? "drive_network_locked.bmp" : "drive_network_down.bmp");
    EXPECT_TRUE(ui::IsWindowEnabled(Button('C')->m_hWnd));
    // The fixed drives command is greyed as well because it also selects network drives; the local
    // drives command leaves them out and stays available.
    EXPECT_EQ(Grayed(kCmdFixedDrives), marker);
    EXPECT_EQ(Grayed(kCmdNetworkDrives), marker);
    EXPECT_FALSE(Grayed(kCmdLocalDrives));
    Close();
  }
  // The last pass leaves the marker behind, and later tests expect the network drive to be free.
  std::filesystem::remove(plat::root::HostPath("c/ULBREK/QTXNET.CFG"));
}

struct CommandLineCase {
  const char* commandLine;
  const char* fileInStartFolder;  // made in the current directory first
  TargetKind targetKind;
  const char* path;
  int singleFile;
  std::vector<unsigned> commands;  // posted to the view before the scan
};

// Time runs 1000 + 999 + 1 + 1999 + 1 = 4000 ms from the start: the scan button is off at 1 s, the
// box closes at exactly 2 s and the scan is posted at exactly 4 s.
TEST_F(DriveView, CommandLineModePostsTheScanFourSecondsAfterTheStart) {
  const CommandLineCase cases[] = {
      {"C: D:", nullptr, TargetKind::kDrives, "", 0, {}},
      // A file named like the drive list does not make it a path.
      {"C: D: /NOMEM", "CD", TargetKind::kDrives, "", 0, {}},
      {"C:\\DATA /R", nullptr, TargetKind::kPath, "C:\\DATA", 0, {kCmdDeselectDrives}},
      {"C:\\DATA\\A.COM", nullptr, TargetKind::kPath, "C:\\DATA\\A.COM", 1, {kCmdDeselectDrives}},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // SetUp runs once for the whole test, so each case resets the options and scan target here.
    // This also clears g_commandLineMode, so the 1 checked below must come from this start.
    ResetOptionsInForce();
    g_scanRun.targetMode = TargetMode::kDrivesWithPercentage;
    g_scanRun.singleFile = 0;
    if (c.fileInStartFolder) std::ofstream(plat::root::HostPath(std::string("c/WINDOWS/") + c.fileInStartFolder)) << "x";
    plat::core::CopyBounded(g_commandLine, c.commandLine);
    scanCommands_ = 0;
    // Emptied before Open, so commands posted during the start count too.
    posted_.clear();
    Open();
    ASSERT_EQ(g_commandLineMode, 1);
    ui::Hwnd box = view_->m_startupInfo.m_hWnd;
    EXPECT_TRUE(ui::IsWindowVisible(box));
    Advance(1000);
    // The button is off even when the command line names drives.
    EXPECT_FALSE(ScanEnabled());  // timer 4
    Advance(999);
    EXPECT_TRUE(ui::IsWindowVisible(box));
    Advance(1);
    EXPECT_FALSE(ui::IsWindowVisible(box));  // the box closes after 2 s in this mode
    Advance(1999);
    EXPECT_EQ(scanCommands_, 0);
    Advance(1);
    EXPECT_EQ(scanCommands_, 1);
    // A path first deselects the drives; a list of drives posts nothing ahead of the scan.
    EXPECT_EQ(posted_, c.commands);
    EXPECT_EQ(view_->GetDocument()->m_scanParams.targetKind.load(), c.targetKind);
    EXPECT_STREQ(view_->GetDocument()->m_scanParams.path, c.path);
    // A path changes the target mode, while a list of drives leaves the mode set before the start.
    // Only the path that names a file, A.COM, sets singleFile.
    EXPECT_EQ(g_scanRun.targetMode.load(),
              c.targetKind == TargetKind::kPath ? TargetMode::kChosenPath : TargetMode::kDrivesWithPercentage);
    EXPECT_EQ(g_scanRun.singleFile.load(), c.singleFile);
    // Once only.
    Advance(8000);
    EXPECT_EQ(scanCommands_, 1);
    Close();
    if (c.fileInStartFolder) std::filesystem::remove(plat::root::HostPath(std::string("c/WINDOWS/") + c.fileInStartFolder));
  }
}

TEST_F(DriveView, WithoutCommandLineTheBoxStaysFiveSecondsAndAClickClosesIt) {
  Open();
  ui::Hwnd box = view_->m_startupInfo.m_hWnd;
  Advance(4999);
  EXPECT_TRUE(ui::IsWindowVisible(box));
  Advance(1);
  EXPECT_FALSE(ui::IsWindowVisible(box));
  EXPECT_EQ(scanCommands_, 0);
  Close();

  Open();
  // The second start has its own box, so the handle must be fetched again.
  box = view_->m_startupInfo.m_hWnd;
  ui::Send(box, ui::WM_LBUTTONDOWN, 0, 0);
  Pump();
  EXPECT_FALSE(ui::IsWindowVisible(box));
  // The start event exists for the scan run.
  EXPECT_NE(g_scanStartEvent, 0u);
  EXPECT_EQ(view_->GetDocument()->m_scanParams.startEvent, g_scanStartEvent);
}

TEST_F(DriveView, SaveOnExitHelpAndAbout) {
  Open();
  // With an empty settings key the option starts switched on; the two picks below turn it off and
  // on again.
  ASSERT_EQ(g_saveOnExit, 1);
  ui::Menu bar = ui::GetMenu(frame_);
  EXPECT_FALSE(Grayed(kCmdSaveOnExit));
  EXPECT_TRUE(ui::GetMenuState(bar, kCmdSaveOnExit, ui::MF_BYCOMMAND) & ui::MF_CHECKED);
  at::PickMenu(frame_, kCmdSaveOnExit);
  Pump();
  EXPECT_EQ(g_saveOnExit, 0);
  // Called for its effect: the frame renews the check mark as the pop-up opens. Without it the
  // state read next would be the old one.
  Grayed(kCmdSaveOnExit);
  EXPECT_FALSE(ui::GetMenuState(bar, kCmdSaveOnExit, ui::MF_BYCOMMAND) & ui::MF_CHECKED);
  at::PickMenu(frame_, kCmdSaveOnExit);
  Pump();
  EXPECT_EQ(g_saveOnExit, 1);

  at::PickMenu(frame_, kCmdHowToUseHelp);
  Pump();
  ASSERT_FALSE(ui::HelpCalls().empty());
  EXPECT_EQ(ui::HelpCalls().back().file, "WINHELP.HLP");
  EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_CONTENTS);

  // The About item is there and opens the box.
  EXPECT_FALSE(Grayed(kCmdAbout));
  // The About box is modal and holds this thread until it closes, so a second thread, started
  // beforehand, has to press OK.
  std::thread user([] {
    ui::Hwnd about = at::WaitForWindow({.templateId = 216, .modal = true});
    EXPECT_NE(about, 0u);
    at::Click(about, ui::IDOK);
  });
  at::PickMenu(frame_, kCmdAbout);
  Pump();
  user.join();
}

TEST_F(DriveView, APathChosenForTheScanBecomesTheTarget) {
  Open();
  // Selects C and D so that there is something to deselect when the first path is chosen.
  Command(kCmdLocalDrives);
  // The empty text stands for leaving the dialog with Cancel.
  for (const char* path : {"C:\\DATA", "C:\\DATA\\A.COM", ""}) {
    SCOPED_TRACE(path);
    // An earlier pass leaves the target set to a path. Put back here, the values after Cancel show
    // that the dialog changed nothing.
    g_scanRun.targetMode = TargetMode::kDrivesWithPercentage;
    g_scanRun.singleFile = 0;
    view_->GetDocument()->m_scanParams.targetKind = TargetKind::kDrives;
    std::thread user([&] {
      ui::Hwnd d = at::WaitForWindow({.templateId = 161, .modal = true});
      ASSERT_NE(d, 0u);
      if (!*path) {
        at::Click(d, ui::IDCANCEL);
        return;
      }
      at::SetText(ui::GetDlgItem(d, 32776), path);
      at::Click(d, ui::IDOK);
      // This dialog is modal too and must be gone before the next search for a modal window.
      at::WaitGone(d);
      // The scan starts; without a loaded database it stops at once.
      AnswerDatabaseError();
    });
    at::PickMenu(frame_, kCmdDirectoriesFiles);
    Pump();
    user.join();
    // The drives were deselected first.
    EXPECT_STREQ(g_selectedDrives.text, "");
    bool chosen = *path != '\0';
    EXPECT_EQ(view_->GetDocument()->m_scanParams.targetKind.load(), chosen ? TargetKind::kPath : TargetKind::kDrives);
    EXPECT_EQ(g_scanRun.targetMode.load(), chosen ? TargetMode::kChosenPath : TargetMode::kDrivesWithPercentage);
    // The stored path is compared just for a chosen one, since Cancel doesn't set a path.
    if (chosen) EXPECT_STREQ(view_->GetDocument()->m_scanParams.path, path);
    EXPECT_EQ(g_scanRun.singleFile.load(), std::string(path).find(".COM") != std::string::npos ? 1 : 0);
  }
}

// The right mouse button asks for a diskette and presses that drive's button, wherever it is.
TEST_F(DriveView, RightButtonScansTheChosenDiskette) {
  for (bool withA : {true, false}) {
    SCOPED_TRACE(withA);
    if (!withA) {
      plat::fs::MapDrive('A', "");
      plat::fs::ReloadDrives();
    }
    // Starts with C and D pressed, so the checks at the end show that both were released.
    Store({{"ScanOptNBool", "0110000011@CD"}});
    Open();
    ASSERT_EQ(Pressed(), "CD");
    std::thread user([] {
      ui::Hwnd d = at::WaitForWindow({.templateId = 183, .modal = true});
      ASSERT_NE(d, 0u);
      at::Click(d, ui::IDOK);
      at::WaitGone(d);
      AnswerDatabaseError();
    });
    // The handler opens the modal diskette box inside Pump, which returns once the helper thread
    // has answered that box and the error after it.
    ui::Post(view_->m_hWnd, ui::WM_RBUTTONDOWN, 0, 0);
    Pump();
    user.join();
    // Serves commands still waiting in the queue, so the buttons have caught up with the selection
    // before they are checked.
    Pump();
    EXPECT_STREQ(g_selectedDrives.text, "A");
    // Without an A: no other drive's button stands in for it.
    EXPECT_EQ(Pressed(), withA ? "A" : "");
    Close();
  }
  // Drives are mapped once for the whole suite, so A: has to be put back for the tests that
  // follow.
  MapViewDrives();
}

TEST_F(DriveView, ADueScheduledScanLoadsItsStyleAndStartsOnceNoDialogIsOpen) {
  // The S1 values describe the style NIGHT with the drives D and E; QTXStyles lists its name.
  Store({{"S1ScanOptNBool", "0110000011@DE"}, {"S1ScanOptABool", "000010@NIGHT"}, {"QTXStyles", "NIGHT"}});
  std::strcpy(g_selectedDrives.text, "C");
  Open();
  ASSERT_STREQ(g_selectedDrives.text, "C");
  // Due 3 seconds on, between two ticks of the 2-second timer: the tick at 2 s comes too early,
  // the one at 4 s meets an open dialog and the one at 6 s starts the scan. Set after Open, so the
  // view's own planning doesn't replace it.
  view_->m_nextScheduledTime = ScheduleNow() + 3;
  plat::core::CopyBounded(view_->m_nextScheduledStyle, "NIGHT");
  view_->SetTimer(kTimerScheduler, 2000);
  g_scheduledRun = 0;
  Advance(2000);  // not yet due
  EXPECT_EQ(scanCommands_, 0);
  EXPECT_EQ(g_scheduledRun.load(), 0);

  // Due while a dialog is open: it waits.
  {
    // The dialog isn't modal; being open is enough to hold the scan back.
    plat::fw::CDialog open(kIddScanDirFile);
    ASSERT_TRUE(open.Create(kIddScanDirFile, g_mainFrame));
    open.ShowWindow(ui::SW_SHOW);
    Advance(2000);
    EXPECT_EQ(g_scheduledRun.load(), 0);
    open.DestroyWindow();
  }
  // Closing the dialog doesn't start the scan by itself; the next tick does.
  EXPECT_EQ(g_scheduledRun.load(), 0);
  posted_.clear();
  Advance(2000);
  EXPECT_EQ(g_scheduledRun.load(), 1);
  EXPECT_EQ(scanCommands_, 1);
  // The style changes the selection text, and this command then makes the buttons follow it. The
  // scan command isn't listed here because Pump counts it separately.
  EXPECT_EQ(posted_, (std::vector<unsigned>{kCmdApplyDrives}));
  // The selection from before the style was loaded is kept, while the one in force is now the
  // style's.
  EXPECT_STREQ(g_savedSelection, "C");
  EXPECT_STREQ(g_lastScheduledStyle, "NIGHT");
  EXPECT_STREQ(g_selectedDrives.text, "DE");
  EXPECT_EQ(Pressed(), "DE");
  EXPECT_EQ(ui::GetWindowText(frame_), "Ulbrek QTX for Windows 95 - NIGHT");
  // Nothing else is planned: the next tick switches scheduled scanning off.
  EXPECT_EQ(view_->m_nextScheduledTime, 0);
  posted_.clear();
  g_noScheduleFlag = 0;
  Advance(2000);
  EXPECT_EQ(g_noScheduleFlag, 1);
  EXPECT_EQ(posted_, (std::vector<unsigned>{kCmdScheduledScanOff}));
  // Still the one scan from before: a tick with nothing planned doesn't start another.
  EXPECT_EQ(scanCommands_, 1);
}

}  // namespace
}  // namespace qtx::testing
