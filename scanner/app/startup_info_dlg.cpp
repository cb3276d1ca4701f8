/*
 * Drives the start-up box from creation to dismissal. OnInitDialog composes the version and date
 * text, takes the box's size from the picture, and starts a timer; painting then relies on the
 * stored width and height. A click posts the same timer message that a real tick would bring, so
 * both ways of closing meet in OnTimer. The date, colour and painting helpers are free functions
 * that use no dialog state.
 */
#include "scanner/app/startup_info_dlg.h"

#include <cstring>

#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "scanner/app/drive_button.h"
#include "scanner/app/engine_startup.h"
#include "scanner/options/app_values.h"
#include "scanner/options/start_options.h"
#include "scanner/run/scan_strings.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::BOOL;
using plat::fw::CDC;
using plat::fw::CDialog;
using plat::fw::CWnd;
using plat::fw::UINT;

namespace {

constexpr int kNullBrush = 5;
constexpr const char* kSnmpSuffix = " /SNMP";

}  // namespace

DatabaseDate SplitDatabaseDate(uint16_t dosDate) {
  // Bits 0-4 hold the day, 5-8 the month and 9-15 the years since 1980: 0x2A65 gives day 5, month
  // 3 and 21 + 1980 = 2001.
  DatabaseDate d{dosDate & 0x1F, (dosDate >> 5) & 0x0F, (dosDate >> 9) + 1980, "???"};
  if (d.month >= 1 && d.month <= 12 && d.day >= 1) d.monthName = g_monthNames[d.month - 1];
  return d;
}

ui::GdiObject ColourPictureText(CDC* dc, bool black, ui::GdiObject brush) {
  dc->SetBkColor(ui::Rgb(0, 176, 122));
  // Opaque mode fills the cells behind the letters with the green set above; the returned brush
  // covers the rest of the control.
  dc->SetBkMode(ui::OPAQUE);
  dc->SetTextColor(black ? ui::Rgb(0, 0, 0) : ui::Rgb(255, 255, 255));
  return brush;
}

void PaintPicture(CWnd* wnd, unsigned bitmap, int width, int height) {
  ui::PaintInfo ps;
  ui::Dc dc = ui::BeginPaint(wnd->m_hWnd, &ps);
  ui::Dc mem = ui::CreateCompatibleDC(dc);
  ui::GdiObject picture = ui::CreateBitmapObject(ui::LoadBitmap(0, static_cast<int>(bitmap)), width, height);
  ui::SelectObject(mem, picture);
  ui::BitBlt(dc, 0, 0, width, height, mem, 0, 0, ui::SRCCOPY);
  // The DC goes first, since a bitmap cannot be deleted while it is still selected into one.
  ui::DeleteDC(mem);
  ui::DeleteObject(picture);
  ui::EndPaint(wnd->m_hWnd, &ps);
}

BEGIN_MESSAGE_MAP(CStartupInfoDlg, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(kPicture, OnPictureClicked)
  ON_WM_LBUTTONDOWN()
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CStartupInfoDlg::~CStartupInfoDlg() {
  if (m_brush) ui::DeleteObject(m_brush);
  // Closing by timer or click leaves a hidden window, which ends here.
  DestroyWindow();
}

BOOL CStartupInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  DatabaseDate d = SplitDatabaseDate(g_engineInfo.signatureDate);
  char dateText[64];
  plat::core::FormatBounded(dateText, sizeof dateText, "\n%s %.3s.%2d.%d ", ui::LoadString(0, kIdsSignatureDate).c_str(),
                            d.monthName.c_str(), d.day, d.year);
  // The suffix stays for the rest of the run (status bar, About box, report banner).
  size_t length = std::strlen(g_versionText), suffix = std::strlen(kSnmpSuffix);
  // The length test comes first because the subtraction is unsigned: a 4-character text minus the
  // 6 of the suffix would wrap to a huge offset.
  bool hasSuffix = length >= suffix && std::strcmp(g_versionText + length - suffix, kSnmpSuffix) == 0;
  if (!hasSuffix && plat::fs::GetAttributes("TCP_IP.CFG") != plat::fs::kInvalidAttributes)
    plat::core::AppendBounded(g_versionText, kSnmpSuffix);
  SetDlgItemText(kVersionText, std::string(g_versionText) + dateText);
  SetDlgItemText(kCopyright, ui::LoadString(0, kIdsCopyright));

  m_picture.SubclassDlgItem(kPicture, this);
  m_picture.LoadBitmaps(kBmpStartupPicture);
  ui::Size size = ViewBitmapSize(kBmpStartupPicture);
  m_width = size.cx;
  m_height = size.cy;
  m_picture.MoveWindow(0, 0, m_width, m_height);
  // The button stays hidden once it has its size; OnPaint draws the picture on the dialog itself.
  m_picture.ShowWindow(ui::SW_HIDE);
  ui::SetExStyle(m_hWnd, ui::GetExStyle(m_hWnd) | ui::WS_EX_TOPMOST);
  MoveWindow(140, 140, m_width, m_height);
  ShowWindow(ui::SW_SHOW);

  ui::MoveWindow(ui::GetDlgItem(m_hWnd, kCopyright), 47, 265, 150, 40);
  ui::MoveWindow(ui::GetDlgItem(m_hWnd, kVersionText), 47, 235, 150, 50);
  // A null brush paints nothing, so the picture stays visible around the texts.
  m_brush = ui::GetStockObject(kNullBrush);
  SetTimer(kStartupInfoTimer, g_commandLineMode ? 2000 : 5000);
  return plat::fw::TRUE;
}

// The first tick closes the box; it is only hidden.
void CStartupInfoDlg::OnTimer(uintptr_t) {
  // Hiding does not stop a timer, so without this the ticks would go on.
  KillTimer(kStartupInfoTimer);
  OnOK();
}

void CStartupInfoDlg::OnPictureClicked() { PostMessage(ui::WM_TIMER, kStartupInfoTimer); }

void CStartupInfoDlg::OnLButtonDown(UINT, ui::Point) {
  PostMessage(ui::WM_TIMER, kStartupInfoTimer);
  Default();
}

ui::GdiObject CStartupInfoDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
  return ColourPictureText(dc, wnd && wnd->GetDlgCtrlID() == kCopyright, m_brush);
}

void CStartupInfoDlg::OnPaint() { PaintPicture(this, kBmpStartupPicture, m_width, m_height); }

}  // namespace qtx
