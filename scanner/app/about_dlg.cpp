/*
 * Shows the About box and, from its button, a dialog of regional contacts. BuildAboutTexts turns
 * the values in g_engineInfo into display strings, so they must be filled in before the box opens;
 * the dialog keeps its own copy and passes the combined text to a control by data exchange. The
 * picture's size becomes the window's size and the basis for every control position, and OnPaint
 * draws with the same size.
 */
#include "scanner/app/about_dlg.h"

#include "platform/core/bounded.h"
#include "scanner/app/app.h"
#include "scanner/app/drive_button.h"
#include "scanner/app/engine_startup.h"
#include "scanner/app/startup_info_dlg.h"
#include "scanner/options/app_values.h"
#include "scanner/run/scan_strings.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::BOOL;
using plat::fw::CDC;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::CWnd;
using plat::fw::UINT;

namespace {

constexpr int kNullBrush = 5;

CString Text(unsigned id) { return CString(ui::LoadString(0, static_cast<int>(id))); }

// The high byte is the major number and the low byte the minor, blank-padded to two places: 0x020A
// gives " 2.10 " and 0x0205 gives " 2. 5 ".
CString VersionLine(unsigned label, uint16_t version) {
  CString numbers;
  numbers.Format(" %d.%2d ", version >> 8, version & 0xFF);
  return Text(label) + numbers;
}

}  // namespace

AboutTexts BuildAboutTexts() {
  AboutTexts t;
  DatabaseDate d = SplitDatabaseDate(g_engineInfo.signatureDate);
  CString date;
  date.Format("%s %2d.%d ", d.monthName.c_str(), d.day, d.year);
  t.signatureDate = Text(kIdsSignatureDate) + date;
  t.signatureVersion = VersionLine(CScannerAboutDlg::kIdsSignatureVersion, g_engineInfo.signatureVersion);
  t.engineVersion = VersionLine(CScannerAboutDlg::kIdsEngineVersion, g_engineInfo.engineVersion);
  CString variants;
  variants.Format(" %d ", static_cast<int>(g_engineInfo.variantCount));
  t.numbers = Text(CScannerAboutDlg::kIdsVariants) + variants + "\n" + t.signatureVersion + "\n" + t.engineVersion + "\n" +
              t.signatureDate;
  return t;
}

void CQtxntApp::OnAppAbout() {
  CScannerAboutDlg about(BuildAboutTexts());
  about.DoModal();
}

BEGIN_MESSAGE_MAP(CScannerAboutDlg, CDialog)
  ON_BN_CLICKED(kContacts, OnContacts)
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CScannerAboutDlg::DoDataExchange(plat::fw::CDataExchange* dx) { DDX_Text(dx, kNumbers, m_texts.numbers); }

BOOL CScannerAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(Text(kIdsTitle));
  SetDlgItemText(kVersion, g_versionText);
  SetDlgItemText(kCopyright, Text(kIdsCopyright));
  m_picture.SubclassDlgItem(kPicture, this);
  m_picture.LoadBitmaps(kBmpAboutPicture);
  ui::Size size = ViewBitmapSize(kBmpAboutPicture);
  int w = m_width = size.cx, h = m_height = size.cy;
  m_picture.MoveWindow(0, 0, w, h);
  // The control stays hidden because OnPaint draws the picture itself, behind the texts and
  // buttons.
  m_picture.ShowWindow(ui::SW_HIDE);
  MoveWindow(140, 140, w, h);
  ShowWindow(ui::SW_SHOW);
  // Each control keeps its size.
  auto place = [&](int id, int x, int y) {
    ui::Hwnd c = ui::GetDlgItem(m_hWnd, id);
    ui::Rect r = ui::GetWindowRect(c);
    ui::MoveWindow(c, x, y, r.Width(), r.Height());
  };
  place(kCopyright, 10, h - h / 6);
  place(kNumbers, 10, h - h / 2);
  place(kVersion, 10, h / 12 + h - 2 * h / 3);
  place(ui::IDOK, w - w / 4, h - h / 6);
  place(kContacts, w - w / 4, h / 24 + h - h / 3);
  m_brush = ui::GetStockObject(kNullBrush);
  return plat::fw::TRUE;
}

void CScannerAboutDlg::OnOK() {
  if (m_brush) ui::DeleteObject(m_brush);
  m_brush = 0;
  CDialog::OnOK();
}

void CScannerAboutDlg::OnContacts() {
  CContactsDlg contacts;
  contacts.DoModal();
}

ui::GdiObject CScannerAboutDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
  return ColourPictureText(dc, wnd && wnd->GetDlgCtrlID() == kCopyright, m_brush);
}

void CScannerAboutDlg::OnPaint() { PaintPicture(this, kBmpAboutPicture, m_width, m_height); }

BEGIN_MESSAGE_MAP(CContactsDlg, CDialog)
  ON_CBN_SELCHANGE(kRegionList, OnRegionChanged)
END_MESSAGE_MAP()

BOOL CContactsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Region i has its name at kIdsFirstRegion + i and its address at kIdsFirstAddress + i, so the
  // list must keep the order of insertion.
  for (int i = 0; i < kRegions; ++i)
    SendDlgItemMessage(kRegionList, ui::CB_ADDSTRING, 0, reinterpret_cast<plat::fw::Lparam>(Text(kIdsFirstRegion + i).c_str()));
  // Setting the selection by message raises no change notification, so the first address is filled
  // in by a direct call.
  SendDlgItemMessage(kRegionList, ui::CB_SETCURSEL, 0);
  OnRegionChanged();
  return plat::fw::TRUE;
}

void CContactsDlg::OnRegionChanged() {
  int region = static_cast<int>(SendDlgItemMessage(kRegionList, ui::CB_GETCURSEL));
  // The list reports a negative index when nothing is chosen; the first region then stands in.
  if (region < 0 || region >= kRegions) region = 0;
  SetDlgItemText(kAddress, Text(kIdsFirstAddress + region));
}

}  // namespace qtx
