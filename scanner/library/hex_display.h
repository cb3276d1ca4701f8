#pragma once
// The hex display: a file or a disk sector as a hex dump, 256 bytes a page in 16 lines, with
// page scrolling, the choice between the master boot sector and a drive's system boot sector,
// and printing of the page shown.
#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

namespace qtx {

constexpr unsigned kIddHexDisplay = 197;
constexpr int kIdcHexFrame = 21;
constexpr int kIdcHexFirstLine = 1165;  // to 1180
constexpr int kIdcHexScrollBar = 1181;
constexpr int kIdcHexPrint = 1013;
constexpr int kIdcMasterBootSector = 2228;
constexpr int kIdcSystemBootSector = 2229;
constexpr int kIdcHexDriveList = 1221;
constexpr int kHexLines = 16;
constexpr int kHexPageBytes = 256;

// Shared with the frame: what the display shows.
extern int g_hexFileMode;            // 1 a file, 0 the system area
extern char g_hexFilePath[260];      // the file, in file mode
extern uint8_t g_hexSector[512];     // the sector, in system-area mode: pages 0 and 1

// The 16 lines of a page of the bytes (missing bytes are 0); offsets past lastValid show "..".
void FormatHexLines(const uint8_t* page, int64_t pageNumber, int64_t lastValid, std::string (&lines)[kHexLines]);

// Reads one sector of a drive into g_hexSector through the host's disk slots: false when the
// drive does not open (a failed read leaves the buffer as it was).
bool ReadDriveSector(const char* drive, uint16_t head);

class CHexDisplayDlg : public plat::fw::CDialog {
 public:
  explicit CHexDisplayDlg(plat::fw::CWnd* parent = nullptr);
  ~CHexDisplayDlg() override;
  plat::fw::BOOL OnInitDialog() override;
  void OnCancel() override;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;

  int m_scrollPos = 0;
  plat::ui::GdiObject m_font = 0;
  int64_t m_lastValid = 511;
  int64_t m_page = 0;
  plat::ui::GdiObject m_grayBrush = 0;

  // Shows page `page` of the source in the 16 line fields.
  void FormatHexPage(int64_t page);

 protected:
  void OnMasterBootSector();
  void OnSystemBootSector();
  void OnDriveSelected();
  void OnPrint();
  void OnHelp();
  plat::fw::Lresult OnVScroll(plat::fw::Wparam wp, plat::fw::Lparam lp);
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) override;
  // Reads a system boot sector of the drive ("X:") and shows it; C: when the drive fails.
  void ShowSystemBootSector(const char* drive);
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
