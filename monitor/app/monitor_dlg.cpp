/*
 * Runs the main dialog from its creation to the end of the message loop. OnInitDialog builds the
 * settings pages, the tray menu and the tray icon, and starts a timer that soon hides the window;
 * from then on tray messages bring it back through OnConfigure or open the menu, whose commands
 * return through the message map. OK and Apply hand over to ApplySettings, and changes of page are
 * posted so that they run after the event that caused them. The handlers share g_monOpt, g_alrOpt
 * and g_pages with the pages, and OnDestroy gathers and saves these a last time.
 */
#include "monitor/app/monitor_dlg.h"

#include <unistd.h>

#include "monitor/app/app.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "monitor/app/viewer.h"
#include "monitor/lib/umx_ipc32.h"
#include "platform/core/bounded.h"
#include "platform/fw/app.h"
#include "platform/ui/shell.h"

namespace vantumx {

namespace ui = plat::ui;
using plat::fw::CDialog;
using plat::fw::CWnd;

namespace {

constexpr uint32_t kTrayId = 1;

// The brush is made on the first call and then shared by every control that asks for a colour, so
// no caller may delete it.
ui::GdiObject LightGreyBrush() {
  static const ui::GdiObject brush = ui::CreateSolidBrush(0xC0C0C0);
  return brush;
}

std::string MenuText(int id) {
  char text[80];
  plat::core::CopyBounded(text, ui::LoadString(0, id));
  return text;
}

}  // namespace

// kCmdTab and kIdTabControl are both 135: a command with that number ends in OnNothing, while the
// tab control's change notice goes to OnTabChanged.
BEGIN_MESSAGE_MAP(CMonitorDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(ui::WM_QUERYDRAGICON, OnQueryDragIcon)
  ON_MESSAGE(ui::WM_ENDSESSION, OnEndSession)
  ON_MESSAGE(WM_UMX_TRAY, OnTrayNotify)
  ON_MESSAGE(WM_PARENTNOTIFY, OnParentNotify)
  ON_MESSAGE(WM_UMX_SHOWPAGE, OnShowPage)
  ON_MESSAGE(WM_UMX_ADVSWAP, OnPageSwitchMsg)
  ON_MESSAGE(WM_UMX_FILEINC, OnPageSwitchMsg)
  ON_MESSAGE(WM_UMX_FILEEXC, OnPageSwitchMsg)
  ON_MESSAGE(WM_UMX_FILEEXT, OnPageSwitchMsg)
  ON_MESSAGE(WM_UMX_BOOTSWAP, OnPageSwitchMsg)
  ON_MESSAGE(WM_UMX_MEMSWAP, OnPageSwitchMsg)
  ON_MESSAGE(WM_UMX_PROTOFF, OnProtectionOffMsg)
  ON_MESSAGE(WM_UMX_PROTRESTORE, OnProtectionRestoreMsg)
  ON_NOTIFY(ui::TCN_SELCHANGE, kIdTabControl, OnTabChanged)
  ON_COMMAND(kCmdConfigure, OnConfigure)
  ON_COMMAND(kCmdStartScanner, OnStartScanner)
  ON_COMMAND(kCmdUnload, OnUnloadMonitor)
  ON_COMMAND(kIdUnloadButton, OnUnloadMonitor)
  ON_COMMAND(kCmdCloseMenu, OnNothing)
  ON_COMMAND(kCmdTab, OnNothing)
  ON_COMMAND(kIdApplyButton, OnApply)
  ON_COMMAND(kIdResetAllButton, OnResetAll)
  ON_COMMAND(kIdHelpButton, OnHelp)
END_MESSAGE_MAP()

CMonitorDlg::CMonitorDlg() : CDialog(kIddMonitor, nullptr) {
  m_hIcon = ui::LoadIcon(0, kIdiWindow);
  // The splash goes up before the dialog's own window exists, so g_noLogo must be set before this
  // object is constructed.
  if (!g_noLogo) m_splash.Create(kIddSplash, nullptr);
}

CMonitorDlg::~CMonitorDlg() {
  g_mainWindow = 0;
  // The handle is 0 when the splash was not created, as with g_noLogo set, and then there is
  // nothing to destroy.
  if (m_splash.m_hWnd) m_splash.DestroyWindow();
}

BOOL CMonitorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_picture.AutoLoad(kIdPictureButton, this);
  m_picture.LoadBitmaps(kIdbMonitorPicture);
  SetWindowText(g_title);
  CenterWindow();
  g_mainWindow = m_hWnd;

  if (!CreateSettingsPages(m_hWnd))
    ui::MessageBox(0, "ERROR: TAB CONTROL WAS NOT CREATED: CLOSING WINDOW)", "ERROR", ui::MB_OK);

  // Without an About string the system menu stays as it is.
  if (!ui::LoadString(0, kIdsAbout).empty()) {
    ui::Menu system = GetSystemMenu(FALSE);
    ui::AppendMenu(system, ui::MF_SEPARATOR, 0, "");
    ui::AppendMenu(system, ui::MF_STRING, kCmdAbout, ui::LoadString(0, kIdsAbout));
  }

  m_trayMenu = ui::CreatePopupMenu();
  ui::AppendMenu(m_trayMenu, ui::MF_STRING, kCmdConfigure, MenuText(kIdsConfigure));
  ui::AppendMenu(m_trayMenu, ui::MF_STRING, kCmdStartScanner, MenuText(kIdsStartScanner));
  ui::AppendMenu(m_trayMenu, ui::MF_STRING, kCmdUnload, MenuText(kIdsUnload));
  ui::AppendMenu(m_trayMenu, ui::MF_SEPARATOR, 0, "");
  ui::AppendMenu(m_trayMenu, ui::MF_STRING, kCmdCloseMenu, MenuText(kIdsCloseMenu));

  // The owner window and kTrayId together name the icon; OnDestroy must pass the same pair to take
  // it away.
  ui::TrayIcon tray;
  tray.owner = m_hWnd;
  tray.id = kTrayId;
  tray.callbackMessage = WM_UMX_TRAY;
  tray.icon = ui::LoadIcon(0, kIdiTray);
  char tip[64];
  plat::core::CopyBounded(tip, ui::LoadString(0, kIdsTrayTip));
  tray.tip = tip;
  ui::TrayAdd(tray);

  PostMessage(ui::WM_SETICON, 1, static_cast<ui::Lparam>(ui::LoadIcon(0, kIdiTray)));
  // The window starts minimized and OnTimer hides it a second later, unless OnConfigure kills the
  // timer first.
  SetTimer(IDT_HIDE, 1000);
  ShowWindow(ui::SW_SHOWMINIMIZED);
  // Copied from g_monOpt, so the options must be loaded before the dialog opens.
  g_pages.listsEnabled = g_monOpt.usrIncExc ? 1 : 0;
  return TRUE;
}

// The base class is not called, as that would end the dialog: OK only hides the window and the
// monitor goes on in the tray.
void CMonitorDlg::OnOK() {
  ApplySettings();
  ShowWindow(ui::SW_HIDE);
}

// Nothing is gathered: the pages keep what the user changed until the next gathering.
void CMonitorDlg::OnCancel() { ShowWindow(ui::SW_HIDE); }

void CMonitorDlg::OnSysCommand(UINT id, ui::Lparam lp) {
  // The system uses the low four bits of a system command itself, so they are masked off: 0x12
  // becomes 0x10, which is kCmdAbout (16). A new command here needs its low four bits clear.
  if ((id & 0xFFF0) == kCmdAbout) {
    CMonitorAboutDlg about;
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lp);
}

// Gathering comes first, while the pages and their list boxes still exist to be read. Changes that
// Cancel left on the pages are gathered here too.
void CMonitorDlg::OnDestroy() {
  GatherSettings();
  IpcSavMonOpt(&g_monOpt);
  IpcSavAlrOpt(&g_alrOpt);
  SaveAllLists();
  if (m_trayMenu) ui::DestroyMenu(m_trayMenu);
  m_trayMenu = 0;
  ui::TrayDelete(m_hWnd, kTrayId);
  ui::WinHelp(m_hWnd, "QTX95.HLP", ui::HELP_QUIT, 0);
  CDialog::OnDestroy();
  // The main window is gone: the application's message loop ends.
  plat::fw::CWinApp* app = plat::fw::AfxGetApp();
  if (app && app->m_pMainWnd == this) ui::PostQuitMessage(0);
}

void CMonitorDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  // BeginPaint and EndPaint mark the window as painted; without them WM_PAINT would keep coming.
  ui::PaintInfo ps;
  ui::Dc dc = ui::BeginPaint(m_hWnd, &ps);
  ui::Rect r = ui::GetClientRect(m_hWnd);
  constexpr int kIconSize = 32;
  // Adding 1 rounds an odd margin up: a width of 35 gives (35 - 32 + 1) / 2 = 2.
  ui::DrawIcon(dc, (r.Width() - kIconSize + 1) / 2, (r.Height() - kIconSize + 1) / 2, m_hIcon);
  ui::EndPaint(m_hWnd, &ps);
}

void CMonitorDlg::OnTimer(uintptr_t id) {
  // At uninstall: the process ends at once, nothing saved or committed.
  if (id == IDT_EXIT) _exit(0);
  ShowWindow(ui::SW_HIDE);
  // Timers repeat until killed; left running, this one would hide the window again every second.
  KillTimer(IDT_HIDE);
  Default();
}

// The default handling still runs, but its brush is replaced by the grey one.
ui::GdiObject CMonitorDlg::OnCtlColor(plat::fw::CDC*, CWnd*, UINT) {
  Default();
  return LightGreyBrush();
}

ui::Lresult CMonitorDlg::OnQueryDragIcon(ui::Wparam, ui::Lparam) { return static_cast<ui::Lresult>(m_hIcon); }

// A zero wp means that the session is not ending after all, so nothing is done.
ui::Lresult CMonitorDlg::OnEndSession(ui::Wparam wp, ui::Lparam) {
  // What Apply and OK saved is committed; the pages are not gathered again.
  if (wp) IpcMainExit(0);
  return 0;
}

// The tray icon sends the mouse message in lp.
ui::Lresult CMonitorDlg::OnTrayNotify(ui::Wparam, ui::Lparam lp) {
  if (lp == ui::WM_LBUTTONDBLCLK) {
    OnConfigure();
  } else if (lp == ui::WM_RBUTTONDOWN) {
    ui::TrackPopupMenu(m_trayMenu, 0, 0, 0, m_hWnd);
  }
  return 0;
}

ui::Lresult CMonitorDlg::OnParentNotify(ui::Wparam, ui::Lparam) {
  PostMessage(WM_UMX_SHOWPAGE);
  return 0;
}

// Our window system does not tell the dialog of clicks over its children; the tab control's
// own change notice shows the page instead.
void CMonitorDlg::OnTabChanged(ui::NotifyHeader*, ui::Lresult* result) {
  PostMessage(WM_UMX_SHOWPAGE);
  *result = 0;
}

ui::Lresult CMonitorDlg::OnShowPage(ui::Wparam, ui::Lparam) {
  ShowFocusedPage();
  return 0;
}

// Six messages share this handler, so the number of the one being handled is taken from m_current.
ui::Lresult CMonitorDlg::OnPageSwitchMsg(ui::Wparam, ui::Lparam) {
  OnPageSwitch(m_current.msg);
  return 0;
}

ui::Lresult CMonitorDlg::OnProtectionOffMsg(ui::Wparam, ui::Lparam) { return OnProtectionOff(); }
ui::Lresult CMonitorDlg::OnProtectionRestoreMsg(ui::Wparam, ui::Lparam) { return OnProtectionRestore(); }

void CMonitorDlg::OnConfigure() {
  // The settings asked for before the start-up hide ran stay: that hide is no longer due.
  KillTimer(IDT_HIDE);
  ShowWindow(ui::SW_SHOWNORMAL);
  SetForegroundWindow();
}

void CMonitorDlg::OnStartScanner() {
  if (StartScanner()) return;
  ui::MessageBox(m_hWnd, ui::LoadString(0, kIdsScannerFailed), ui::LoadString(0, kIdsScannerCaption),
                 ui::MB_OK | ui::MB_SYSTEMMODAL);
}

// Reached from both the tray menu and the Unload button. Nothing is saved here; that is left to
// OnDestroy.
void CMonitorDlg::OnUnloadMonitor() {
  if (ui::MessageBox(m_hWnd, ui::LoadString(0, kIdsUnloadQuestion), "Ulbrek QTX", ui::MB_YESNO) == ui::IDYES)
    EndDialog(ui::IDCANCEL);
}

void CMonitorDlg::OnApply() { ApplySettings(); }
void CMonitorDlg::OnResetAll() { ResetAllSettings(); }

void CMonitorDlg::OnHelp() {
  if (auto* app = dynamic_cast<CMonitorApp*>(plat::fw::AfxGetApp())) app->OnHelp();
}

}  // namespace vantumx
