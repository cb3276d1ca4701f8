/*
 * Shows 256 bytes at a time of a file or of a 512-byte sector as a hex dump, and prints the page
 * on view. The source is chosen by process-wide variables that the opener sets beforehand. A page
 * goes from the source through FormatHexPage and FormatHexLines into sixteen text fields.
 * Scrolling changes the page number, while the boot-sector buttons and the drive list refill the
 * shared sector through the host's disk slots and show its first page.
 */
#include "scanner/library/hex_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/engine_records.h"
#include "platform/core/bounded.h"
#include "platform/ui/shell.h"
#include "scanner/options/app_values.h"
#include "scanner/run/scan_run.h"
#include "scanner/walk/engine_host.h"

namespace qtx {

namespace ui = plat::ui;
using plat::core::FormatBounded;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::Wparam;

int g_hexFileMode;
char g_hexFilePath[260];
uint8_t g_hexSector[512];

namespace {

constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
constexpr const char* kNoMasterBootRecord = "Master Boot Record not available, hexdump not possible!";
constexpr const char* kCantOpenFile = "Can't open this file, hexdump not possible!";
constexpr const char* kTitleMaster = "Display Master Boot Sector";
constexpr const char* kTitleSystem = "Display System Boot Sector";

// The page scroll bar is the window system's own.
using ui::SB_LINEDOWN;
using ui::SB_LINEUP;
using ui::SB_PAGEDOWN;
using ui::SB_PAGEUP;
using ui::SB_THUMBPOSITION;
using ui::SBM_GETPOS;
using ui::SBM_SETPOS;
using ui::SBM_SETRANGE;

// ---- the source ----
// Length of a file, or -1 when it does not open.
int64_t FileLength(const char* path) {
  uint32_t h = HostOpenRead(path);
  if (h == kInvalidHandle) return -1;
  uint32_t end = HostSeek(h, 0, 2);
  HostClose(h);
  // An unusable end position counts as an empty file, since -1 is kept for one that does not open.
  return end == kInvalidHandle ? 0 : end;
}

// Page `page` of the file into out[256]; missing bytes stay 0. The file is opened anew.
void ReadFilePage(const char* path, int64_t page, uint8_t* out) {
  std::memset(out, 0, kHexPageBytes);
  int64_t offset = page * kHexPageBytes;
  // HostSeek takes a signed 32-bit offset, so page 8388607 is the last that can be read; later
  // pages show zeros.
  if (offset < 0 || offset > INT32_MAX) return;
  uint32_t h = HostOpenRead(path);
  if (h == kInvalidHandle) return;
  if (HostSeek(h, static_cast<int32_t>(offset), 0) != kInvalidHandle) HostRead(h, out, kHexPageBytes);
  HostClose(h);
}

// A zero byte would cut the line short in a text field, and tabs or line ends would spoil its
// columns.
char Shown(uint8_t b) { return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0D || b == 0xFF ? '.' : static_cast<char>(b); }

}  // namespace

void FormatHexLines(const uint8_t* page, int64_t pageNumber, int64_t lastValid, std::string (&lines)[kHexLines]) {
  for (int i = 0; i < kHexLines; ++i) {
    const int64_t o = pageNumber * kHexPageBytes + 16 * i;
    char offset[16];
    FormatBounded(offset, sizeof offset, "%05lX", static_cast<unsigned long>(o));
    std::string hex, chars;
    for (int j = 0; j < 16; ++j) {
      if (o + j > lastValid) {
        hex += ".. ";
        chars += '.';
      } else {
        char byte[4];
        FormatBounded(byte, sizeof byte, "%02X ", page[16 * i + j]);
        hex += byte;
        chars += Shown(page[16 * i + j]);
      }
      // The dash parts the line after the eighth byte. Present or missing, a byte takes three
      // characters, so the hex part is 50 long and the text column lines up.
      if (j == 7) hex += "- ";
    }
    lines[i] = std::string(offset) + ": " + hex + " " + chars;
  }
}

bool ReadDriveSector(const char* drive, uint16_t head) {
  engine::DriveAreaList list{};
  int32_t slot = HostDiskOpen(drive, &list);
  if (slot < 0) return false;
  HostDiskRead(slot, g_hexSector, 0, head, 1, 1);  // a failed read leaves the previous sector
  HostDiskClose(slot);
  return true;
}

BEGIN_MESSAGE_MAP(CHexDisplayDlg, CDialog)
  ON_BN_CLICKED(kIdcMasterBootSector, OnMasterBootSector)
  ON_BN_CLICKED(kIdcSystemBootSector, OnSystemBootSector)
  ON_LBN_SELCHANGE(kIdcHexDriveList, OnDriveSelected)
  ON_BN_CLICKED(kIdcHexPrint, OnPrint)
  ON_BN_CLICKED(ui::IDHELP, OnHelp)
  ON_MESSAGE(ui::WM_VSCROLL, OnVScroll)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHexDisplayDlg::CHexDisplayDlg(plat::fw::CWnd* parent) : CDialog(kIddHexDisplay, parent) {}

CHexDisplayDlg::~CHexDisplayDlg() {
  if (m_font) ui::DeleteObject(m_font);
  if (m_grayBrush) ui::DeleteObject(m_grayBrush);
}

void CHexDisplayDlg::DoDataExchange(plat::fw::CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) {
    m_scrollPos = static_cast<int>(SendDlgItemMessage(kIdcHexScrollBar, SBM_GETPOS));
    return;
  }
  // Number of the last page: 511 gives 1, 255 gives 0. An empty file's -1 also gives 0, as C++
  // division rounds toward zero.
  const int64_t pages = m_lastValid / kHexPageBytes;
  SendDlgItemMessage(kIdcHexScrollBar, SBM_SETRANGE, 0, static_cast<Lparam>(pages > INT32_MAX ? INT32_MAX : pages));
  SendDlgItemMessage(kIdcHexScrollBar, SBM_SETPOS, static_cast<Wparam>(m_scrollPos));
}

plat::fw::BOOL CHexDisplayDlg::OnInitDialog() {
  m_grayBrush = ui::CreateSolidBrush(ui::Rgb(192, 192, 192));
  bool fileOpened = true;
  // m_lastValid is settled before the base OnInitDialog, since DoDataExchange derives the scroll
  // range from it.
  if (g_hexFileMode) {
    int64_t length = FileLength(g_hexFilePath);
    fileOpened = length >= 0;
    if (fileOpened) m_lastValid = length - 1;
  } else {
    m_lastValid = 511;
  }
  CDialog::OnInitDialog();
  m_font = ui::CreateFont(-10, 400, "Courier New");
  for (int i = 0; i < kHexLines; ++i) SendDlgItemMessage(kIdcHexFirstLine + i, ui::WM_SETFONT, m_font, 1);
  if (g_hexFileMode) {
    for (int id : {kIdcMasterBootSector, kIdcSystemBootSector, kIdcHexDriveList})
      ui::ShowWindow(ui::GetDlgItem(m_hWnd, id), ui::SW_HIDE);
    if (!fileOpened) {
      MessageBox(kCantOpenFile);
      return plat::fw::TRUE;
    }
    SetWindowText(g_hexFilePath);
  } else {
    SetWindowText(kTitleMaster);
  }
  // In system-area mode this shows g_hexSector as it stands, so the opener must fill it before the
  // dialog starts.
  FormatHexPage(0);
  for (const char* d = g_knownDriveLetters; *d && d < g_knownDriveLetters + sizeof g_knownDriveLetters; ++d) {
    const char entry[3] = {*d, ':', '\0'};
    SendDlgItemMessage(kIdcHexDriveList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(entry));
  }
  CheckRadioButton(kIdcMasterBootSector, kIdcSystemBootSector, kIdcMasterBootSector);
  return plat::fw::TRUE;
}

// In system-area mode a page other than 0 maps to the second half of the sector, which keeps the
// copy inside its 512 bytes.
void CHexDisplayDlg::FormatHexPage(int64_t page) {
  uint8_t bytes[kHexPageBytes] = {};
  if (g_hexFileMode)
    ReadFilePage(g_hexFilePath, page, bytes);
  else
    std::memcpy(bytes, g_hexSector + (page == 0 ? 0 : kHexPageBytes), kHexPageBytes);
  std::string lines[kHexLines];
  FormatHexLines(bytes, page, m_lastValid, lines);
  for (int i = 0; i < kHexLines; ++i) SetDlgItemText(kIdcHexFirstLine + i, lines[i]);
}

Lresult CHexDisplayDlg::OnVScroll(Wparam wp, Lparam lp) {
  // lp names the scroll bar that sent the message; one from another bar is ignored.
  if (lp && static_cast<ui::Hwnd>(lp) != ui::GetDlgItem(m_hWnd, kIdcHexScrollBar)) return 0;
  const int64_t max = m_lastValid / kHexPageBytes;
  switch (static_cast<int>(wp & 0xFFFF)) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      if (m_page < max) ++m_page;
      break;
    case SB_LINEUP:
    case SB_PAGEUP:
      if (m_page > 0) --m_page;
      break;
    case SB_THUMBPOSITION:
      m_page = std::max<int64_t>(0, std::min<int64_t>(max, static_cast<int64_t>((wp >> 16) & 0xFFFF)));
      break;
    default:
      // Other codes, such as those sent during a drag, neither redraw nor re-read the file.
      return 0;
  }
  m_scrollPos = static_cast<int>(m_page);
  // The thumb falls back after a drag unless its position is set.
  SendDlgItemMessage(kIdcHexScrollBar, SBM_SETPOS, static_cast<Wparam>(m_scrollPos));
  FormatHexPage(m_page);
  return 0;
}

void CHexDisplayDlg::OnMasterBootSector() {
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcHexDriveList), false);
  SetWindowText(kTitleMaster);
  engine::DriveAreaList list{};
  int32_t slot = HostDiskOpen("C:", &list);
  if (slot < 0) {
    MessageBox(kNoMasterBootRecord);
    return;
  }
  HostDiskRead(slot, g_hexSector, 0, 0, 1, 1);
  HostDiskClose(slot);
  FormatHexPage(0);
}

void CHexDisplayDlg::ShowSystemBootSector(const char* drive) {
  SetWindowText(std::string(kTitleSystem) + " " + drive);
  // A diskette's boot sector is its first sector, at head 0; on a hard disk that place holds the
  // master boot record, so head 1 is read.
  const bool diskette = (drive[0] == 'A' || drive[0] == 'B');
  if (!ReadDriveSector(drive, diskette ? 0 : 1)) {
    MessageBox(kNoMasterBootRecord);
    // OnSystemBootSector calls back with C:, so the test for C: keeps a failing C: from looping
    // for ever.
    if (std::strcmp(drive, "C:") != 0) OnSystemBootSector();
    return;
  }
  FormatHexPage(0);
}

void CHexDisplayDlg::OnSystemBootSector() {
  ui::Hwnd list = ui::GetDlgItem(m_hWnd, kIdcHexDriveList);
  ui::EnableWindow(list, true);
  int c = static_cast<int>(ui::Send(list, ui::LB_FINDSTRINGEXACT, static_cast<Wparam>(-1), reinterpret_cast<Lparam>("C:")));
  // When C: is not listed, c is -1, which clears the selection. Setting it by message sends no
  // LBN_SELCHANGE, so the sector is shown by the call below.
  ui::Send(list, ui::LB_SETCURSEL, static_cast<Wparam>(c));
  ShowSystemBootSector("C:");
}

void CHexDisplayDlg::OnDriveSelected() {
  ui::Hwnd list = ui::GetDlgItem(m_hWnd, kIdcHexDriveList);
  int sel = static_cast<int>(ui::Send(list, ui::LB_GETCURSEL));
  if (sel < 0) return;
  std::string entry = ui::ListBoxText(list, sel);
  if (entry.size() != 2) return;
  ShowSystemBootSector(entry.c_str());
}

void CHexDisplayDlg::OnPrint() {
  ui::PrintDialog pd;
  pd.owner = m_hWnd;
  // With PD_RETURNDEFAULT no dialog appears; the default printer's device context comes back, and
  // this method must delete it.
  pd.flags = ui::PD_RETURNDEFAULT | ui::PD_RETURNDC;
  if (!ui::PrintDlg(pd) || !pd.dc) return;
  ui::Dc dc = pd.dc;
  if (ui::StartDoc(dc, "") > 0 && ui::StartPage(dc) > 0) {
    char header[100];
    const long size = g_hexFileMode ? static_cast<long>(m_lastValid + 1) : 512;
    // The title is cut to 49 characters so that the size still fits in the 100 of header.
    FormatBounded(header, sizeof header, "%.49s (256 of %ld bytes)", GetWindowText().c_str(), size);
    ui::TextOut(dc, 100, 100, header);
    ui::TextMetrics tm = ui::GetTextMetrics(dc);
    for (int i = 0; i < kHexLines; ++i)
      ui::TextOut(dc, 100, 200 + i * (tm.height + tm.externalLeading), ui::GetDlgItemText(m_hWnd, kIdcHexFirstLine + i));
    ui::EndPage(dc);
    ui::EndDoc(dc);
  }
  ui::DeleteDC(dc);
}

void CHexDisplayDlg::OnHelp() {
  ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, g_hexFileMode ? "Display Files:" : "Display System Areas:");
}

void CHexDisplayDlg::OnCancel() {
  if (m_font) {
    ui::DeleteObject(m_font);
    // Zeroed so that the destructor does not delete the font a second time.
    m_font = 0;
  }
  CDialog::OnCancel();
}

ui::GdiObject CHexDisplayDlg::OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) {
  if (wnd && wnd->GetDlgCtrlID() == kIdcHexFrame) {
    dc->SetBkMode(ui::TRANSPARENT);
    return m_grayBrush;
  }
  return CDialog::OnCtlColor(dc, wnd, type);
}

}  // namespace qtx
