/*
 * Runs the scanner's main window from settling the options to saving them. The constructor reads
 * options, alert template and schedule before any window exists; OnCreate then builds the bars and
 * brings menu marks and bar visibility into line with those options. Afterwards the command
 * handlers change the shared g_optionFlags and refresh whatever shows them: menu marks, option bar
 * or title. Work that belongs to the view or needs a finished window is posted as a command
 * instead of called.
 */
#include "scanner/app/main_frame.h"

#include "platform/fs/attrib.h"
#include "platform/proc/process.h"
#include "platform/ui/shell.h"
#include "scanner/app/exit_save.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/app_values.h"
#include "scanner/options/option_pages.h"
#include "scanner/options/start_options.h"
#include "scanner/options/styles_dlg.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/scheduler/schedule_table.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::CCmdUI;
using plat::fw::CFrameWnd;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::Wparam;

CMainFrame* g_mainFrame;

namespace {
// Not (yet) named by the window system's headers.
constexpr uint32_t kHelpPartialKey = 0x105;
constexpr uint32_t kNcRButtonDown = 0x00A4;
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kCmdExitProgram, OnExitProgram)
  ON_COMMAND(kCmdViewReport, OnViewReport)
  ON_UPDATE_COMMAND_UI(kCmdViewReport, OnUpdateViewReport)
  ON_COMMAND(kCmdFloatingOptionBar, OnFloatingOptionBar)
  ON_COMMAND(kCmdTooltips, OnTooltips)
  ON_COMMAND(kCmdHelpTopics, OnHelpTopics)
  ON_COMMAND(kCmdHelpSearch, OnHelpSearch)
  ON_COMMAND(kCmdVirusBook, OnVirusBook)
  ON_COMMAND(kCmdStartCompanion, OnStartCompanion)
  ON_COMMAND(kCmdScanOptions, OnScanOptions)
  ON_COMMAND(kCmdEditStyles, OnEditStyles)
  ON_COMMAND(kCmdSaveAsStyle, OnSaveAsStyle)
  ON_COMMAND_RANGE(kCmdToggleFirst, kCmdToggleLast, OnOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleMultipleDiskettes, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleDontStop, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleIgnoreLocked, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleExeHeader, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleArchives, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleToPrinter, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleToFile, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleLogInfected, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleLogDirectories, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleLogFiles, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleNoAction, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleDelete, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdToggleMove, OnUpdateOptionToggle)
  ON_UPDATE_COMMAND_UI(kCmdOptionBarSpare, OnUpdateOptionToggle)
  ON_COMMAND(kCmdVirusLibrary, OnVirusLibrary)
  ON_COMMAND(kCmdSchedulerOptions, OnSchedulerOptions)
  ON_COMMAND(kCmdDisplaySystemArea, OnDisplaySystemArea)
  ON_COMMAND(kCmdDisplayFile, OnDisplayFile)
  ON_MESSAGE(ui::WM_KEYDOWN, OnKeyDownMessage)
  ON_MESSAGE(kNcRButtonDown, OnNcRButtonDown)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  m_accelerators = ui::LoadAccelerators(0, static_cast<int>(kIdrAccelerators));
  // This fills m_title and the option flags, which OnCreate reads later, so it has to happen in
  // the constructor. The schedule table read below is likewise consulted in OnCreate.
  SettleStartOptions(g_commandLine, m_store, &m_title);
  ReadAlertTemplate();
  ReadScheduleTable(m_store);
  g_mainFrame = this;
}

CMainFrame::~CMainFrame() {
  // The store is a member, so it is still alive here; members are destroyed only after this body
  // has run.
  SaveAtExit(m_store);
  // The pointer is cleared only if it still refers to this frame, so that another frame's
  // registration would survive.
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(ui::CreateParams& cs) {
  // Without a sizing border or a maximize box the user cannot resize the window, so the size set
  // below stays.
  cs.style = ui::WS_OVERLAPPED | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_MINIMIZEBOX;
  cs.x = cs.y = 100;
  // The display font's metrics: 60 average characters by 18 lines.
  cs.cx = 60 * ui::kBaseUnitX;
  cs.cy = 18 * ui::kBaseUnitY;
  cs.cls = kFrameClassName;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::PreTranslateMessage(ui::Msg* m) {
  // TRUE tells the message loop that the key has become a command and must not be dispatched again
  // as a keystroke.
  if (m_accelerators && ui::TranslateAccelerator(m_hWnd, m_accelerators, *m)) return TRUE;
  return CFrameWnd::PreTranslateMessage(m);
}

int CMainFrame::OnCreate(ui::CreateParams* cs) {
  // Returning -1 here or from a failed bar below makes the window creation fail.
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(m_title);
  // The count 14 passed to SetButtons includes the three separators and must change together with
  // this list.
  static const unsigned kButtons[] = {kCmdFixedDrives,     kCmdLocalDrives,      kCmdNetworkDrives, kCmdDeselectDrives,
                                      kCmdDirectoriesFiles, plat::fw::ID_SEPARATOR, kCmdScanOptions,   kCmdSchedulerOptions,
                                      kCmdScheduledScanOn, plat::fw::ID_SEPARATOR, kCmdVirusLibrary,  kCmdHelpTopics,
                                      plat::fw::ID_SEPARATOR, kCmdExitProgram};
  static const unsigned kPanes[] = {plat::fw::ID_SEPARATOR};
  if (!m_wndToolBar.Create(this, ui::WS_CHILD | ui::WS_VISIBLE | plat::fw::CBRS_TOP) ||
      !m_wndToolBar.LoadBitmap(kIdrMainFrame) || !m_wndToolBar.SetButtons(kButtons, 14))
    return -1;
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kPanes, 1)) return -1;
  m_wndStatusBar.SetPaneText(0, g_versionText);
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | plat::fw::CBRS_TOOLTIPS | plat::fw::CBRS_FLYBY);
  if (!CreateOptionBar(&m_wndOptionBar, this, &m_optionCells)) return -1;
  SyncOptionBar();

  // The companion program beside the program's folder brings its menu item.
  std::string parent = ProgramParentFolder();
  // Any entry named KPB in the parent folder is enough here; whether the program inside it exists
  // is not tested.
  if (!parent.empty() && plat::fs::GetAttributes(parent + "\\KPB") != plat::fs::kInvalidAttributes) {
    // SetMenu does not free the menu it replaces, so the old handle is fetched first and destroyed
    // after the swap. The swap also has to precede the CheckMenuItem calls below, or their marks
    // would land on the discarded menu.
    ui::Menu old = GetMenu();
    SetMenu(ui::LoadMenu(0, static_cast<int>(kIdrCompanionMenu)));
    if (old) ui::DestroyMenu(old);
    ui::DrawMenuBar(m_hWnd);
  }

  // Only a value beginning with '1' switches the scheduled scan on; an empty one counts as off.
  char active[8] = "";
  m_store.ReadSetting("SchInfActive", active, sizeof active);
  if (active[0] == '1') {
    // Posted rather than sent, so the command is handled by the message loop after OnCreate has
    // returned.
    PostMessage(ui::WM_COMMAND, kCmdScheduledScanOn);
  } else {
    // An empty time in the first schedule entry is taken as having no schedule, and the flag is
    // raised before the off command is handled.
    if (g_schedule[0].time[0] == '\0') g_noScheduleFlag = 1;
    PostMessage(ui::WM_COMMAND, kCmdScheduledScanOff);
  }

  ui::CheckMenuItem(GetMenu(), kCmdFloatingOptionBar, ui::MF_BYCOMMAND | (g_optionFlags.FloatingOptionBar ? ui::MF_CHECKED : 0));
  m_wndOptionBar.ShowWindow(g_optionFlags.FloatingOptionBar ? ui::SW_SHOWNA : ui::SW_HIDE);
  if (!g_optionFlags.Tooltips) {
    g_optionFlags.Tooltips = 1;  // the item starts checked: this switches tooltips off
    OnTooltips();
  }
  return 0;
}

void CMainFrame::OnExitProgram() {
  // Help is told to quit while this window still exists, because WinHelp identifies its client by
  // the window handle.
  ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_QUIT, 0);
  PostMessage(ui::WM_COMMAND, kCmdAppExit);
}

// The report viewer gets the file name as one quoted argument.
void CMainFrame::OnViewReport() {
  ui::StartViewer(std::string("NOTEPAD \"") + g_optionFlags.ReportFileName + "\"");
}

void CMainFrame::OnUpdateViewReport(CCmdUI* cmdUi) {
  // Either report destination is enough to enable the command.
  cmdUi->Enable(g_optionFlags.ReportToFile || g_optionFlags.ReportToPrinter);
}

void CMainFrame::OnFloatingOptionBar() {
  // The flag, the menu mark and the bar's visibility change together; OnCreate sets the latter two
  // from the flag in the same way.
  g_optionFlags.FloatingOptionBar = !g_optionFlags.FloatingOptionBar;
  ui::CheckMenuItem(GetMenu(), kCmdFloatingOptionBar, ui::MF_BYCOMMAND | (g_optionFlags.FloatingOptionBar ? ui::MF_CHECKED : 0));
  m_wndOptionBar.ShowWindow(g_optionFlags.FloatingOptionBar ? ui::SW_SHOWNA : ui::SW_HIDE);
  RecalcLayout();
}

void CMainFrame::OnTooltips() {
  // The menu mark, not the flag, decides the direction. With the item checked, the flag becomes 0,
  // the mark goes and both bars lose CBRS_TOOLTIPS; CBRS_FLYBY stays set. OnCreate relies on this
  // when it calls the handler to switch tooltips off.
  bool checked = ui::GetMenuState(GetMenu(), kCmdTooltips, ui::MF_BYCOMMAND) & ui::MF_CHECKED;
  g_optionFlags.Tooltips = checked ? 0 : 1;
  ui::CheckMenuItem(GetMenu(), kCmdTooltips, ui::MF_BYCOMMAND | (checked ? 0 : ui::MF_CHECKED));
  for (plat::fw::CControlBar* bar : {static_cast<plat::fw::CControlBar*>(&m_wndToolBar), static_cast<plat::fw::CControlBar*>(&m_wndOptionBar)}) {
    unsigned style = bar->GetBarStyle();
    if (checked)
      bar->SetBarStyle(style & ~plat::fw::CBRS_TOOLTIPS);
    else
      bar->SetBarStyle(style | plat::fw::CBRS_TOOLTIPS | plat::fw::CBRS_FLYBY);
  }
}

// The handle test matters because the option bar has no window until OnCreate reaches
// CreateOptionBar.
void CMainFrame::RecalcLayout(BOOL notify) {
  CFrameWnd::RecalcLayout(notify);
  // The floating bar is no docked bar of the frame's layout; only its buttons are updated.
  if (m_wndOptionBar.m_hWnd) m_wndOptionBar.OnUpdateCmdUI(this, TRUE);
}

// The qtx:: qualifier is needed: inside the class the member's name hides the free function, and
// the call would not compile.
void CMainFrame::SyncOptionBar() { qtx::SyncOptionBar(&m_wndOptionBar, &m_optionCells, g_optionFlags); }

void CMainFrame::OnOptionToggle(UINT id) {
  // The repair command lies in the mapped range but is ignored here, so it neither toggles an
  // option nor becomes the last option command.
  if (id == kCmdToggleRepair) return;
  m_lastOptionCommand = id;
  ToggleOptionCommand(&m_wndOptionBar, &m_optionCells, id, &g_optionFlags);
}

// Of the commands mapped to this handler only the spare button is disabled.
void CMainFrame::OnUpdateOptionToggle(CCmdUI* cmdUi) { cmdUi->Enable(cmdUi->m_nID != kCmdOptionBarSpare); }

// The current style is kept only in the title. If the application title is followed by " - Fast",
// the result is "Fast"; a title without that prefix gives an empty string.
std::string CMainFrame::TitleStyle() const {
  std::string prefix = std::string(kApplicationTitle) + " - ";
  return m_title.compare(0, prefix.size(), prefix) == 0 ? m_title.substr(prefix.size()) : std::string();
}

void CMainFrame::SetTitleStyle(const std::string& style) {
  // An empty style leaves the bare application title, which TitleStyle reads back as no style.
  m_title = style.empty() ? std::string(kApplicationTitle) : std::string(kApplicationTitle) + " - " + style;
  if (m_title.size() > 99) m_title.resize(99);
  SetWindowText(m_title);
}

void CMainFrame::OnScanOptions() {
  // The sheet works on the shared flags, and the option bar is redrawn from them only after OK.
  if (RunOptionSheet(&g_optionFlags, &g_additionalOptions, SheetCaller::kFrame) == ui::IDOK) SyncOptionBar();
}

void CMainFrame::OnEditStyles() {
  std::string style = TitleStyle();
  CEditStylesDlg dlg(&style, this);
  // The result of DoModal is not looked at: the title, option bar, drive selection and view are
  // refreshed however the dialog was closed. The dialog reports its style through the pointer to
  // the local string.
  dlg.DoModal();
  SetTitleStyle(style);
  SyncOptionBar();
  PostMessage(ui::WM_COMMAND, kCmdApplyDrives);
  if (CWnd* view = GetActiveView()) view->Invalidate();
}

void CMainFrame::OnSaveAsStyle() {
  std::string style = TitleStyle();
  CSaveStyleDlg dlg(&style, this);
  // Only the title is refreshed here, unlike after editing styles, where the options and drives
  // are shown anew as well.
  dlg.DoModal();
  SetTitleStyle(style);
}

void CMainFrame::OnHelpTopics() { ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_CONTENTS, 0); }
void CMainFrame::OnHelpSearch() { ui::WinHelp(m_hWnd, g_helpFilePath, kHelpPartialKey, 0, ""); }
void CMainFrame::OnVirusBook() { ui::WinHelp(m_hWnd, g_virusBookPath, ui::HELP_CONTENTS, 0); }

// The companion program gets its path as one quoted argument.
void CMainFrame::OnStartCompanion() {
  std::string parent = ProgramParentFolder();
  if (parent.empty()) return;
  plat::proc::StartProcess("\"" + parent + "\\KPB\\KPB.EXE\"");
}

Lresult CMainFrame::OnKeyDownMessage(Wparam wp, Lparam) {
  if (wp == ui::VK_F1) ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_CONTENTS, 0);
  // F1 is still passed on after help opens, so default key handling is kept.
  return Default();
}

Lresult CMainFrame::OnNcRButtonDown(Wparam, Lparam) {
  // A right click on the frame's border or caption is handed to the view as if it were made there.
  // Both parameters are 0, so the view learns no click position or key state.
  if (CWnd* view = GetActiveView()) view->PostMessage(ui::WM_RBUTTONDOWN, 0, 0);
  return Default();
}

}  // namespace qtx
