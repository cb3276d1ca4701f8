/*
 * Holds the drive table, the window that shows it as buttons, and the ways a scan can be started
 * from there. The document probes the drives once; the view makes one button for each present
 * drive and keeps the buttons and the letter list g_selectedDrives in step, in both directions.
 * Menu choices, the path chooser, the diskette dialog, the command-line timer and the scheduler
 * each set up a target or selection first and then issue kCmdScanStart. Whether that command is
 * sent or posted matters: a sent one runs the whole scan before the caller goes on.
 */
#include "scanner/app/doc_view.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "alerts/ipxclient/ipx_alert_client.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/volume.h"
#include "platform/sync/event.h"
#include "platform/ui/shell.h"
#include "scanner/app/exit_save.h"
#include "scanner/app/main_frame.h"
#include "scanner/app/path_choosers.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/options/settings_store.h"
#include "scanner/options/start_options.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/scheduler/scan_diskette_dlg.h"
#include "scanner/scheduler/schedule_table.h"
#include "scanner/scheduler/scheduler.h"

namespace qtx {

namespace ui = plat::ui;
namespace fs = plat::fs;
using plat::core::AppendBounded;
using plat::core::CopyBounded;
using plat::fw::BOOL;
using plat::fw::CCmdUI;
using plat::fw::CDC;
using plat::fw::CDocument;
using plat::fw::CView;
using plat::fw::UINT;

CQtxntView* g_view;

namespace {

constexpr int kDriveButtonWidth = 50, kDriveButtonHeight = 20;
// Only A to Z can be present, so the grid of four columns of seven has room for every button and
// this limit is not reached.
constexpr int kMaxPlacedButtons = 27;
constexpr int kButtonsPerColumn = 7;

// The test for zero is needed because strchr also finds the terminator, which would make an empty
// letter count as selected.
bool Selected(char letter) { return letter && std::strchr(g_selectedDrives.text, letter) != nullptr; }

bool Exists(const std::string& path) { return fs::GetAttributes(path) != fs::kInvalidAttributes; }

// The marker file that locks the network drives: beside the program, or in its parent folder.
bool NetworkMarkerFound() {
  if (Exists(std::string(g_programDirectory) + "\\QTXNET.CFG")) return true;
  std::string parent = ProgramParentFolder();
  return !parent.empty() && Exists(parent + "\\QTXNET.CFG");
}

// Up and down images of a drive button by the drive's type.
void DriveBitmaps(uint32_t type, unsigned* up, unsigned* down) {
  switch (static_cast<fs::DriveType>(type)) {
    case fs::DriveType::kRemovable:
      *up = kBmpRemovableUp, *down = kBmpRemovableDown;
      break;
    case fs::DriveType::kRemote:
      *up = kBmpNetworkUp, *down = kBmpNetworkDown;
      break;
    case fs::DriveType::kCdrom:
      *up = kBmpCdromUp, *down = kBmpCdromDown;
      break;
    default:
      *up = kBmpFixedUp, *down = kBmpFixedDown;
      break;
  }
}

// The id is also the command the button sends when clicked, so the scan button made with
// kCmdScanStart takes the same path as the menu entry. Returns false when the window could not be
// made.
bool CreateOwnerDrawn(plat::fw::CWnd& button, ui::Hwnd parent, int id, uint32_t extraStyle, std::string text = "") {
  ui::CreateParams cs;
  cs.title = text;
  cs.cls = ui::kButtonClass;
  cs.style = ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_OWNERDRAW | extraStyle;
  cs.parent = parent;
  cs.id = id;
  return button.CreateEx(cs);
}

}  // namespace

// ---- document ----

IMPLEMENT_DYNCREATE(CQtxntDoc, CDocument)

CQtxntDoc::CQtxntDoc() {
  // Records stand in letter order, absent drives included. CreateDriveButtons and OnSelectDrives
  // both walk them in this order, which is what ties a button's index to its drive.
  for (int i = 0; i < kDriveCount; ++i) {
    DriveRecord& d = m_drives[i];
    d.letter = static_cast<char>('A' + i);
    char root[4] = {d.letter, ':', '\\', '\0'};
    d.type = static_cast<uint32_t>(fs::GetDriveType(root));
    // The two places after "Z" never hold a drive.
    d.present = i < 26 && d.type != static_cast<uint32_t>(fs::DriveType::kNoRootDir) ? 1 : 0;
  }
}

BOOL CQtxntDoc::OnNewDocument() { return CDocument::OnNewDocument() ? plat::fw::TRUE : plat::fw::FALSE; }

// Makes the next scan work on a path instead of the selected drives. The caller issues the scan
// command afterwards; nothing starts here.
void CQtxntDoc::SetPathTarget(const char* path, bool singleFile) {
  m_scanParams.targetKind = TargetKind::kPath;
  CopyBounded(m_scanParams.path, path);
  // The walk then also enters the folders reserved for infected files.
  g_scanRun.targetMode = TargetMode::kChosenPath;
  if (singleFile) g_scanRun.singleFile = 1;
}

// ---- view ----

IMPLEMENT_DYNCREATE(CQtxntView, CView)

BEGIN_MESSAGE_MAP(CQtxntView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_WM_RBUTTONDOWN()
  ON_COMMAND(kCmdScanStart, OnScanStart)
  ON_COMMAND_RANGE(kCmdScheduledScanOff, kCmdScheduledScanOn, SetScheduledScan)
  ON_UPDATE_COMMAND_UI(kCmdScheduledScanOn, OnUpdateScheduledScanOn)
  ON_UPDATE_COMMAND_UI(kCmdScheduledScanOff, OnUpdateScheduledScanOff)
  ON_COMMAND(kCmdDirectoriesFiles, OnScanDirectoryOrFile)
  ON_COMMAND_RANGE(kCmdFixedDrives, kCmdDeselectDrives, OnSelectDrives)
  ON_COMMAND_RANGE(kFirstDriveButtonId, kFirstDriveButtonId + kMaxDriveButtons, OnDriveButton)
  ON_COMMAND(kCmdApplyDrives, ApplySelectedDrives)
  ON_COMMAND(kCmdHowToUseHelp, OnHowToUseHelp)
  ON_COMMAND(kCmdSaveOnExit, OnToggleSaveOnExit)
  ON_UPDATE_COMMAND_UI(kCmdSaveOnExit, OnUpdateSaveOnExit)
  ON_UPDATE_COMMAND_UI(kCmdFixedDrives, OnUpdateNetworkSelection)
  ON_UPDATE_COMMAND_UI(kCmdNetworkDrives, OnUpdateNetworkSelection)
END_MESSAGE_MAP()

CQtxntView::CQtxntView() {
  g_view = this;
  // Without the NetWare client, vipxlib or the memory, IPX alerts stay off.
  if (ipxclient::IpxAlertInit(ipxclient::kSenderScanner) == 0) {
    // The running flag is set only once the buffer exists, so the flag implies a usable buffer and
    // size.
    uint32_t size = ipxclient::IpxAlertBufferSize();
    g_ipxAlerts.buffer = static_cast<uint8_t*>(std::calloc(size, 1));
    if (g_ipxAlerts.buffer) {
      g_ipxAlerts.size = size;
      g_ipxAlerts.running = 1;
    }
  }
  m_startupInfo.Create(kIddStartupInfo, nullptr);
}

CQtxntView::~CQtxntView() {
  // The view owns the button objects: each window is destroyed first, while its object still
  // exists, and then the object is freed.
  for (int i = 0; i < m_driveButtonCount; ++i) {
    m_driveButtons[i]->DestroyWindow();
    delete m_driveButtons[i];
    m_driveButtons[i] = nullptr;
  }
  m_driveButtonCount = 0;
  if (g_ipxAlerts.buffer) {
    // The flag goes down before the buffer is freed, to keep the rule that running implies a
    // buffer.
    g_ipxAlerts.running = 0;
    std::free(g_ipxAlerts.buffer);
    g_ipxAlerts.buffer = nullptr;
    g_ipxAlerts.size = 0;
    ipxclient::IpxAlertExit();
  }
  // A different view may have registered itself meanwhile; its pointer must stay.
  if (g_view == this) g_view = nullptr;
}

int CQtxntView::OnCreate(ui::CreateParams* cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // A button that cannot be created is left out; the view goes on with what exists.
  if (CreateOwnerDrawn(m_scanButton, m_hWnd, static_cast<int>(kCmdScanStart), ui::WS_CLIPSIBLINGS))
    m_scanButton.LoadBitmaps(kBmpScanUp, kBmpScanDown, kBmpScanUp, kBmpScanDisabled);
  if (CreateOwnerDrawn(m_logoButton, m_hWnd, kIdLogoButton, ui::WS_CLIPSIBLINGS))
    m_logoButton.LoadBitmaps(kBmpLogo, kBmpLogo, kBmpLogo, kBmpLogo);
  CreateDriveButtons();
  CopyBounded(g_knownDriveLetters, m_knownDriveLetters);

  if (!g_selectedDrives.text[0]) m_scanButton.EnableWindow(plat::fw::FALSE);
  // A selection already in force before the window existed is shown here by pressing its buttons;
  // letters without a button are passed over.
  for (int i = 0; i < m_driveButtonCount; ++i) {
    if (Selected(m_driveButtons[i]->m_letter)) {
      m_driveButtons[i]->m_pressed = 1;
      m_driveButtons[i]->m_mode = CDriveButton::kModeShowPressed;
    }
  }

  // One event, stored in two places: the scan thread's parameters and the global refer to the same
  // object. It is auto-reset and starts unsignalled, so one signal releases one waiter.
  GetDocument()->m_scanParams.startEvent = g_scanStartEvent = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  // The scan starts after four seconds, which leaves time for the window to appear; the scan
  // button is greyed after one second, so that the user cannot start another scan first.
  if (g_commandLineMode) {
    SetTimer(kTimerCommandLineScan, 4000);
    SetTimer(kTimerGreyScanButton, 1000);
  }
  return 0;
}

// Makes buttons for present drives only, numbered without gaps: with A, C and D present they get
// ids 100, 101 and 102 and indexes 0 to 2.
void CQtxntView::CreateDriveButtons() {
  CQtxntDoc* doc = GetDocument();
  if (!doc) return;
  for (const DriveRecord& d : doc->m_drives) {
    if (!d.present || m_driveButtonCount >= kMaxDriveButtons) continue;
    char letter[2] = {d.letter, '\0'};
    // The letter is noted before the button is made, so the list names every drive handled here,
    // even one whose button fails.
    AppendBounded(m_knownDriveLetters, letter);
    auto* button = new CDriveButton;
    // The button draws itself; its text is for what shows windows without their drawing.
    if (!CreateOwnerDrawn(*button, m_hWnd, kFirstDriveButtonId + m_driveButtonCount, 0, std::string(1, d.letter) + ":")) {
      delete button;
      continue;
    }
    button->m_letter = d.letter;
    unsigned up, down;
    DriveBitmaps(d.type, &up, &down);
    // With the marker file a network drive gets a locked picture for both states and a disabled
    // button. The global flag also greys the menu commands that would select network drives.
    if (d.type == static_cast<uint32_t>(fs::DriveType::kRemote) && NetworkMarkerFound()) {
      up = down = kBmpNetworkLocked;
      button->EnableWindow(plat::fw::FALSE);
      g_networkDrivesLocked = 1;
    }
    button->LoadBitmaps(up, down);
    // Only the size counts here; OnSize moves the button to its place in the grid.
    button->MoveWindow(0, 0, kDriveButtonWidth, kDriveButtonHeight);
    m_driveButtons[m_driveButtonCount++] = button;
  }
}

// Lays the buttons out in columns of seven, filled from top to bottom. For a 600 by 420 client
// area the drive area is 350 high, a column 100 wide and a row 58 high; button 8 is column 1, row
// 1, and goes to x = 100 + 33 = 133, y = 17 + 58 = 75.
void CQtxntView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  m_clientWidth = cx;
  m_driveAreaHeight = cy - cy / 6;
  m_clientHeight = cy;
  ui::Size scan = ViewBitmapSize(kBmpScanUp), logo = ViewBitmapSize(kBmpLogo);
  // A button that OnCreate had to leave out has no window and is skipped.
  if (m_scanButton.m_hWnd) m_scanButton.MoveWindow(cx - 5 - scan.cx, cy - 5 - scan.cy, scan.cx, scan.cy);
  if (m_logoButton.m_hWnd) m_logoButton.MoveWindow(cx - 5 - logo.cx, 5, logo.cx, logo.cy);
  int column = cx / 6, row = m_driveAreaHeight / 6;
  for (int i = 0; i < m_driveButtonCount && i < kMaxPlacedButtons; ++i) {
    int k = i / kButtonsPerColumn, r = i % kButtonsPerColumn;
    m_driveButtons[i]->MoveWindow(k * column + cx / 18, m_driveAreaHeight / 20 + r * row, kDriveButtonWidth,
                                  kDriveButtonHeight);
  }
}

void CQtxntView::OnDraw(CDC* dc) {
  ui::GdiObject pen = ui::CreatePen(ui::PS_SOLID, 1, ui::Rgb(192, 192, 192));
  ui::GdiObject oldPen = dc->SelectObject(pen);
  dc->Rectangle(0, 0, m_clientWidth, m_clientHeight);
  // The old pen goes back first, because a pen still selected into a device context must not be
  // deleted.
  if (oldPen) dc->SelectObject(oldPen);
  ui::DeleteObject(pen);
  // Each repaint sets the scan button from the selection, so code that changes the selection and
  // then invalidates the view need not do it.
  m_scanButton.EnableWindow(g_selectedDrives.text[0] ? plat::fw::TRUE : plat::fw::FALSE);
  // The logo is only a picture: disabled it takes no clicks, and its four images are the same, so
  // it looks unchanged.
  m_logoButton.EnableWindow(plat::fw::FALSE);
  dc->SetBkMode(ui::TRANSPARENT);
  int column = m_clientWidth / 6, row = m_driveAreaHeight / 6;
  for (int i = 0; i < m_driveButtonCount; ++i) {
    int k = i / kButtonsPerColumn, r = i % kButtonsPerColumn;
    char label[3] = {m_driveButtons[i]->m_letter, ':', '\0'};
    // Uses the same column and row arithmetic as OnSize, and the two must change together. In the
    // 600 by 420 example button 8 has its label at x = 100 + 16 - 2 = 114, left of the button at
    // 133.
    dc->TextOut(k * column + column / 6 - 2, m_driveAreaHeight / 20 + r * row + 2, label);
  }
  // This comes last so that command-line mode overrides the enabling done above.
  if (g_commandLineMode) m_scanButton.EnableWindow(plat::fw::FALSE);
}

// Whichever button was clicked, the whole list is rebuilt from the pressed state of all of them,
// so the letters come out in button order without duplicates.
void CQtxntView::OnDriveButton(UINT) {
  char drives[kSelectedDrivesLength + 1] = {};
  for (int i = 0; i < m_driveButtonCount; ++i) {
    if (m_driveButtons[i]->m_pressed != 1) continue;
    char letter[2] = {m_driveButtons[i]->m_letter, '\0'};
    AppendBounded(drives, letter);
  }
  CopyBounded(g_selectedDrives.text, drives);
  m_scanButton.EnableWindow(drives[0] ? plat::fw::TRUE : plat::fw::FALSE);
}

// The opposite direction to OnDriveButton: the letter list is the source and is not changed. All
// buttons are released first, then those named in the list are pressed.
void CQtxntView::ApplySelectedDrives() {
  for (int i = 0; i < m_driveButtonCount; ++i) {
    m_driveButtons[i]->m_mode = CDriveButton::kModeShowReleased;
    m_driveButtons[i]->SetCheck(0);
  }
  for (int i = 0; i < m_driveButtonCount; ++i) {
    if (!Selected(m_driveButtons[i]->m_letter)) continue;
    m_driveButtons[i]->m_mode = CDriveButton::kModeShowPressed;
    m_driveButtons[i]->SetCheck(1);
  }
  // The buttons show their new state at their next drawing.
  for (int i = 0; i < m_driveButtonCount; ++i) ui::InvalidateRect(m_driveButtons[i]->m_hWnd);
}

// Takes drives by type and rewrites both buttons and list. With C fixed, D a CD-ROM and F a
// network drive, kCmdFixedDrives gives "CF", kCmdLocalDrives "C" and kCmdNetworkDrives "F";
// kCmdDeselectDrives matches no type and so releases everything.
void CQtxntView::OnSelectDrives(UINT command) {
  m_selectionCommand = m_lastSelectionCommand = command;
  // Letters are appended below, so the old list must be emptied first.
  g_selectedDrives.text[0] = '\0';
  CQtxntDoc* doc = GetDocument();
  bool networkTaken = false;
  int b = 0;
  for (int i = 0; doc && i < CQtxntDoc::kDriveCount && b < m_driveButtonCount; ++i) {
    const DriveRecord& d = doc->m_drives[i];
    if (!d.present) continue;
    // The button index advances only for present drives, as in CreateDriveButtons: with A, C and D
    // present, C is record 2 but button 1.
    CDriveButton* button = m_driveButtons[b++];
    auto type = static_cast<fs::DriveType>(d.type);
    bool take = (command == kCmdFixedDrives && (type == fs::DriveType::kFixed || type == fs::DriveType::kRemote)) ||
                (command == kCmdLocalDrives && type == fs::DriveType::kFixed) ||
                (command == kCmdNetworkDrives && type == fs::DriveType::kRemote);
    if (take) {
      button->m_mode = CDriveButton::kModeShowPressed;
      button->SetCheck(1);
      char letter[2] = {d.letter, '\0'};
      AppendBounded(g_selectedDrives.text, letter);
      networkTaken = networkTaken || type == fs::DriveType::kRemote;
    } else {
      button->m_mode = CDriveButton::kModeShowReleased;
      button->SetCheck(0);
    }
  }
  bool enable = command == kCmdFixedDrives || command == kCmdLocalDrives || (command == kCmdNetworkDrives && networkTaken);
  m_scanButton.EnableWindow(enable ? plat::fw::TRUE : plat::fw::FALSE);
  // The repaint shows the new button states and sets the scan button once more, this time from the
  // letter list.
  Invalidate();
}

void CQtxntView::OnScanDirectoryOrFile() {
  // Sent, not posted, so the drives are already released when the chooser opens. They stay
  // released if the user cancels.
  SendMessage(ui::WM_COMMAND, kCmdDeselectDrives);
  CScanDirFileDlg chooser;
  intptr_t result = chooser.DoModal();
  if (result != CScanDirFileDlg::kDirectory && result != CScanDirFileDlg::kFile) return;
  GetDocument()->SetPathTarget(g_chosenPath, result == CScanDirFileDlg::kFile);
  SendScanCommand();
}

// Through the scan command, so the run is the same whatever starts it.
void CQtxntView::SendScanCommand() { SendMessage(ui::WM_COMMAND, kCmdScanStart); }

void CQtxntView::OnTimer(uintptr_t id) {
  // Both start-up timers are one-shot: each stops itself when it has done its work, while the
  // scheduler's keeps ticking.
  if (id == kTimerGreyScanButton) {
    m_scanButton.EnableWindow(plat::fw::FALSE);
    KillTimer(kTimerGreyScanButton);
  } else if (id == kTimerCommandLineScan) {
    // A path from the command line; a text without ":" or "\" is a drive list, even if a file
    // of that name exists.
    std::string target = g_selectedDrives.text;
    // "CD" therefore means the drives C and D, while "C:\DOS" is looked up on disk. A path that is
    // not found leaves the document's target unchanged.
    bool looksLikePath = target.find_first_of(":\\") != std::string::npos;
    uint32_t attributes = looksLikePath ? fs::GetAttributes(target) : fs::kInvalidAttributes;
    // A file is scanned as the one file it is.
    if (attributes != fs::kInvalidAttributes)
      GetDocument()->SetPathTarget(target.c_str(), !(attributes & fs::kAttrDirectory));
    if (g_activeSelectionCommand > 0) PostMessage(ui::WM_COMMAND, static_cast<plat::fw::Wparam>(g_activeSelectionCommand));
    // Posted messages keep their order, so the drive selection above is handled before the scan.
    // Posting also lets the timer be stopped before the scan begins; a sent command would run the
    // scan with the timer still alive.
    PostMessage(ui::WM_COMMAND, kCmdScanStart);
    KillTimer(kTimerCommandLineScan);
  } else if (id == kTimerScheduler) {
    OnScheduleTick();
  }
  Default();
}

void CQtxntView::OnScheduleTick() {
  // A zero time means that nothing is scheduled: the flag greys the menu entry for switching on,
  // and the posted command switches the scheduler off.
  if (m_nextScheduledTime == 0) {
    g_noScheduleFlag = 1;
    PostMessage(ui::WM_COMMAND, kCmdScheduledScanOff);
    return;
  }
  // A due scan waits while a dialog is open, and starts at the first tick after it closed.
  ui::Hwnd main = ui::GetMainWindow();
  // The time must have passed, not merely been reached. The main window is its own last active
  // popup when no dialog is open.
  if (m_nextScheduledTime >= ScheduleNow() || (main && ui::GetLastActivePopup(main) != main)) return;
  // Kept before the style is loaded, since that may put another selection in force.
  CopyBounded(g_savedSelection, g_selectedDrives.text);
  SettingsStore store;
  std::string title;
  LoadStyleInForce(store, m_nextScheduledStyle, &title);
  // UpdateSchedule below overwrites the name with that of the following scan, so the name of this
  // one has to be copied first.
  CopyBounded(g_lastScheduledStyle, m_nextScheduledStyle);
  if (!title.empty() && main) ui::SetWindowText(main, title);
  UpdateSchedule(&m_nextScheduledTime, m_nextScheduledStyle, sizeof m_nextScheduledStyle);
  g_scheduledRun = 1;
  // Posted ahead of the scan command, so the buttons already show the style's drives when the scan
  // starts.
  PostMessage(ui::WM_COMMAND, kCmdApplyDrives);
  Invalidate();
  PostMessage(ui::WM_COMMAND, kCmdScanStart);
}

// The diskette choice; the chosen drive's button is pressed wherever it stands in the grid.
void CQtxntView::OnRButtonDown(UINT, ui::Point) {
  CScanDisketteDlg choice;
  intptr_t result = choice.DoModal();
  if (result == kIdcScanDriveA || result == kIdcScanDriveB) {
    char letter = result == kIdcScanDriveA ? 'A' : 'B';
    // Clears the previous selection and releases all buttons, so that the diskette drive is the
    // only one left in the list.
    OnSelectDrives(kCmdDeselectDrives);
    char drives[2] = {letter, '\0'};
    // The letter is entered whether or not the drive has a button; the loop below only affects
    // what is shown.
    CopyBounded(g_selectedDrives.text, drives);
    for (int i = 0; i < m_driveButtonCount; ++i) {
      if (m_driveButtons[i]->m_letter != letter) continue;
      m_driveButtons[i]->m_pressed = 1;
      m_driveButtons[i]->m_mode = CDriveButton::kModeShowPressed;
    }
    Invalidate();
    SendScanCommand();
  }
  Default();
}

void CQtxntView::OnUpdateScheduledScanOn(CCmdUI* cmdUi) {
  cmdUi->SetCheck(m_schedulerCommand == kCmdScheduledScanOn ? 1 : 0);
  // With no schedule to follow, switching on is not offered.
  cmdUi->Enable(g_noScheduleFlag ? plat::fw::FALSE : plat::fw::TRUE);
}

void CQtxntView::OnUpdateScheduledScanOff(CCmdUI* cmdUi) { cmdUi->SetCheck(m_schedulerCommand == kCmdScheduledScanOff ? 1 : 0); }

void CQtxntView::OnKeyDown(UINT key, UINT, UINT) {
  if (key == ui::VK_F1) ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_CONTENTS, 0);
  Default();
}

void CQtxntView::OnHowToUseHelp() { ui::WinHelp(m_hWnd, "WINHELP.HLP", ui::HELP_CONTENTS, 0); }

// Kept to exactly 0 or 1, because the menu update passes the value on as the check state.
void CQtxntView::OnToggleSaveOnExit() { g_saveOnExit = g_saveOnExit ? 0 : 1; }

void CQtxntView::OnUpdateSaveOnExit(CCmdUI* cmdUi) { cmdUi->SetCheck(g_saveOnExit); }

// Serves both the fixed and the network command, since kCmdFixedDrives takes network drives too.
// Local drives can still be selected while the network is locked.
void CQtxntView::OnUpdateNetworkSelection(CCmdUI* cmdUi) { cmdUi->Enable(g_networkDrivesLocked ? plat::fw::FALSE : plat::fw::TRUE); }

}  // namespace qtx
