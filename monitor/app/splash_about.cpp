// The start-up picture (modeless, three seconds) and the About box.
#include "monitor/app/monitor_dlg.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "platform/ui/gdi.h"

namespace vantumx {

namespace ui = plat::ui;
using plat::fw::CDialog;

namespace {

// Runs two dialogs: a start-up picture that hides itself after three seconds or on a click, and
// the About box. The picture's dialog lays out its texts from their measured size, then starts a
// timer; both the timer and the click end in OnTimer, which hides the window and stops the timer.
constexpr UINT kCtlColorEdit = 1;
constexpr UINT kCtlColorStatic = 6;
constexpr ui::Color kGrey = 0xC0C0C0;
constexpr ui::Color kGreen = 0x008000;

ui::GdiObject LightGreyBrush() {
  // Created on the first call and shared by all later ones, so no caller may delete it.
  static const ui::GdiObject brush = ui::CreateSolidBrush(kGrey);
  return brush;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMonitorSplashDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_COMMAND(kIdSplashPicture, OnPicture)
END_MESSAGE_MAP()

CMonitorSplashDlg::CMonitorSplashDlg() : CDialog(kIddSplash, nullptr) {}

BOOL CMonitorSplashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_picture.AutoLoad(kIdSplashPicture, this);
  m_picture.LoadBitmaps(kIdbSplashPicture);
  m_picture.SizeToContent();
  ui::SetExStyle(m_hWnd, ui::GetExStyle(m_hWnd) | ui::WS_EX_TOPMOST);
  CenterWindow();
  ShowWindow(ui::SW_SHOW);

  // The two texts four fifths as wide as they measure, centred; the third near the bottom.
  ui::Rect client = ui::GetClientRect(m_hWnd);
  ui::Dc dc = ui::GetDC(m_hWnd);
  int y = client.Height() / 2;
  for (int id : {kIdSplashUpper, kIdSplashLower}) {
    ui::Hwnd text = ui::GetDlgItem(m_hWnd, id);
    if (!text) continue;
    ui::Size extent = ui::GetTextExtent(dc, ui::GetWindowText(text));
    // A text measuring 200 in a client area 400 wide becomes 160 wide and starts at 120.
    int width = extent.cx * 4 / 5;
    ui::Rect r = ui::GetWindowRect(text);
    ui::MoveWindow(text, (client.Width() - width) / 2, y, width, r.Height());
    y += r.Height() + 4;
  }
  if (ui::Hwnd bottom = ui::GetDlgItem(m_hWnd, kIdSplashBottom)) {
    ui::Rect r = ui::GetWindowRect(bottom);
    ui::MoveWindow(bottom, (client.Width() - r.Width()) / 2, client.Height() - r.Height() - 8, r.Width(), r.Height());
  }
  ui::ReleaseDC(m_hWnd, dc);
  SetTimer(IDT_SPLASH, 3000);
  ui::SetFocus(ui::GetDlgItem(m_hWnd, kIdSplashUpper));
  // FALSE tells the dialog manager to leave the focus where the line above put it.
  return FALSE;
}

// Hides the window instead of calling the base class, whose EndDialog is meant for modal dialogs.
void CMonitorSplashDlg::OnOK() { ShowWindow(ui::SW_HIDE); }

void CMonitorSplashDlg::OnTimer(uintptr_t) {
  OnOK();
  KillTimer(IDT_SPLASH);
  Default();
}

// Posting the timer's own message makes a click take the same path as the timeout, including
// KillTimer.
void CMonitorSplashDlg::OnPicture() { PostMessage(ui::WM_TIMER, IDT_SPLASH); }

ui::GdiObject CMonitorSplashDlg::OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, UINT type) {
  if (type == kCtlColorEdit) {
    dc->SetBkColor(kGrey);
    dc->SetBkMode(ui::TRANSPARENT);
  } else if (type == kCtlColorStatic) {
    dc->SetBkColor(kGrey);
    if (wnd && wnd->GetDlgCtrlID() == kIdSplashUpper) dc->SetTextColor(kGreen);
  }
  // The grey brush goes back for every control type, so backgrounds match the text colour's
  // background set above.
  return LightGreyBrush();
}

CMonitorAboutDlg::CMonitorAboutDlg() : CDialog(kIddAbout, nullptr) {}

BOOL CMonitorAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(ui::LoadString(0, kIdsAboutTitle));
  SetDlgItemText(kIdAboutTitle, g_title);
  CenterWindow();
  return TRUE;
}

}  // namespace vantumx
