#pragma once
// Which diskette drive to scan, asked when the right mouse button is pressed in the drive
// view. DoModal returns 1160 for drive A:, 1161 for drive B:, IDCANCEL for Cancel.
#include "platform/fw/fw.h"

namespace qtx {

constexpr unsigned kIddScanDiskette = 183;
constexpr int kIdcScanDisketteLabel = 1159;
constexpr int kIdcScanDriveA = 1160;
constexpr int kIdcScanDriveB = 1161;

class CScanDisketteDlg : public plat::fw::CDialog {
 public:
  explicit CScanDisketteDlg(plat::fw::CWnd* parent = nullptr) : CDialog(kIddScanDiskette, parent) {}
  ~CScanDisketteDlg() override = default;
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;

  // Both diskette drives exist: the second known drive letter is B.
  int m_bothDrives = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
