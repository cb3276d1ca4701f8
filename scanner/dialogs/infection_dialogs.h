#pragma once
// The dialogs a scan run shows around infections, and the decoration of engine virus names.
#include <string>

#include "platform/fw/fw.h"

namespace qtx {

// Templates and controls.
constexpr int kVirusFoundDlgTemplate = 101;
constexpr int kMoveInfectedDlgTemplate = 103;
constexpr int kScanResultsDlgTemplate = 158;
constexpr int kDeleteInfectedDlgTemplate = 184;
constexpr int kMemCheckDlgTemplate = 210;
enum InfectionDlgControl : int {
  kIdcVirusDeleteFile = 54,
  kIdcVirusMoveFile = 56,
  kIdcVirusIcon = 1098,
  kIdcVirusMessage = 1099,
  kIdcMoveFirstLine = 1005,
  kIdcMoveQuestion = 1162,
  kIdcOtherDir = 1093,
  kIdcDeleteFirstLine = 1019,
  kIdcDeleteQuestion = 1163,
  kIdcResultsIcon = 1086,
  kIdcResultsMessage = 1087,
  kIdcResultsHelp = 1036,
  kIdcMemCheckProgress = 1191,
};
constexpr uintptr_t kResultsCloseTimerId = 0x801B;
constexpr uintptr_t kMemCheckTimerId = 100;

// Rewrites "[P]", "[G]" and "[B]" markers of a virus name in place.
void DecorateVirusName(std::string& text);

// The administrator's alert text with "@LOC@" and "@VIR@" filled from a location made of a
// place, " -> " and a virus name.
std::string FillAlertTemplate(const std::string& text, const std::string& location);

// "Possible virus found": go on (IDOK) or stop the scan (kCancelScan).
class CVirusFoundDlg : public plat::fw::CDialog {
 public:
  static constexpr intptr_t kCancelScan = plat::ui::IDCANCEL;
  explicit CVirusFoundDlg(const std::string& location);
  std::string m_location;
  plat::fw::CString m_message;

 protected:
  plat::fw::BOOL OnInitDialog() override;
  // Esc and the close box never answer "stop" when stopping is not allowed.
  void OnCancel() override;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
};

// 1 move, 2 do not; may change MoveDirectory in the options in force.
class CMoveInfectedDlg : public plat::fw::CDialog {
 public:
  CMoveInfectedDlg();
  plat::fw::CString m_firstLine;
  plat::fw::CString m_question;

 protected:
  plat::fw::BOOL OnInitDialog() override;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  void OnOtherDir();
  DECLARE_MESSAGE_MAP()
};

// 1 delete, 2 do not.
class CDeleteInfectedDlg : public plat::fw::CDialog {
 public:
  CDeleteInfectedDlg();

 protected:
  plat::fw::BOOL OnInitDialog() override;
};

// "Scanning results", by the run result of the scan-run state.
class CScanResultsDlg : public plat::fw::CDialog {
 public:
  CScanResultsDlg();
  plat::fw::CString m_message;

 protected:
  plat::fw::BOOL OnInitDialog() override;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  void OnTimer(uintptr_t id) override;
  void OnHelp();
  DECLARE_MESSAGE_MAP()
};

// "Checking DOS memory...": the result of CheckDosMemory.
class CMemCheckDlg : public plat::fw::CDialog {
 public:
  CMemCheckDlg();

 protected:
  plat::fw::BOOL OnInitDialog() override;
  void OnTimer(uintptr_t id) override;
  // Only the check's end closes it: Esc must not lose its verdict.
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()
  int m_started = 0;  // 0 not yet, 1 checking, 2 checked
  plat::fw::CProgressCtrl m_progress;
};

// The window of the running memory-check dialog, else 0.
extern plat::ui::Hwnd g_memCheckWindow;
// What the last memory check found: 1 a dangerous or stealth virus is active, else 0.
extern int g_memCheckResult;

}  // namespace qtx
