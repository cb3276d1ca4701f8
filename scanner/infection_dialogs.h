#pragma once
// The dialogs a scan run shows around infections, and the decoration of engine virus names.
#include <string>

#include "platform/fw/fw.h"

namespace qtx {

// Rewrites "[P]", "[G]" and "[B]" markers in place.
void DecorateVirusName(std::string& text);

// "Possible virus found": 1 go on, 2 stop the scan.
class CVirusFoundDlg : public plat::fw::CDialog {
 public:
  explicit CVirusFoundDlg(const std::string& location);
  std::string m_location;
};

// 1 move, 2 do not; may change MoveDirectory in the options in force.
class CMoveInfectedDlg : public plat::fw::CDialog {
 public:
  CMoveInfectedDlg();
};

// 1 delete, 2 do not.
class CDeleteInfectedDlg : public plat::fw::CDialog {
 public:
  CDeleteInfectedDlg();
};

// "Scanning results", by the run result of the scan-run state.
class CScanResultsDlg : public plat::fw::CDialog {
 public:
  CScanResultsDlg();
};

// "Checking DOS memory...": the result of CheckDosMemory.
class CMemCheckDlg : public plat::fw::CDialog {
 public:
  CMemCheckDlg();
};

// The window of the running memory-check dialog, else 0.
extern plat::ui::Hwnd g_memCheckWindow;

}  // namespace qtx
