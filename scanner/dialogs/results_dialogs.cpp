// The results dialog at the end of a run (it closes itself before a scheduled scan) and the
// memory-check dialog before one.
#include "platform/sync/clock.h"
#include "platform/ui/shell.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scan_dialog_ids.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/app_values.h"
#include "scanner/run/scan_run.h"
#include "scanner/run/scan_start.h"
#include "scanner/run/scan_strings.h"
#include "scanner/scheduler/scheduler.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::BOOL;
using plat::fw::CDialog;
using plat::fw::TRUE;

ui::Hwnd g_memCheckWindow = 0;
int g_memCheckResult = 0;

namespace {

constexpr int kAlertTitle = 0;
constexpr int kAlertGeneral = 6;

}  // namespace

// ---- Scanning results ----

BEGIN_MESSAGE_MAP(CScanResultsDlg, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(kIdcResultsHelp, OnHelp)
END_MESSAGE_MAP()

CScanResultsDlg::CScanResultsDlg() : CDialog(kScanResultsDlgTemplate, nullptr) {}

void CScanResultsDlg::DoDataExchange(plat::fw::CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  plat::fw::DDX_Text(dx, kIdcResultsMessage, m_message);
}

BOOL CScanResultsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(ScanString(kIdsResultsTitle));
  SetDlgItemText(kIdcResultsHelp, ScanString(kIdsHelpButton));
  if (g_scheduledScanOn) SetTimer(kResultsCloseTimerId, 5000);
  int icon = kIdiVirusFound;
  switch (g_scanRun.runResult) {
    case ScanResult::kStopped:
    case ScanResult::kDone:
      icon = kIdiNoVirusFound;
      m_message = ScanString(kIdsNoVirusesFound);
      break;
    case ScanResult::kInfected:
      m_message = ScanString(kIdsVirusFoundTips);
      if (g_alertTexts[kAlertTitle]) SetWindowText(g_alertTexts[kAlertTitle]);
      if (g_alertTexts[kAlertGeneral]) m_message = g_alertTexts[kAlertGeneral];
      break;
    default:
      m_message = ScanString(kIdsScanError);
      break;
  }
  SendDlgItemMessage(kIdcResultsIcon, ui::STM_SETICON, ui::LoadIcon(0, icon));
  UpdateData(plat::fw::FALSE);
  return TRUE;
}

void CScanResultsDlg::OnHelp() {
  ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, ScanString(kIdsResultsHelpKey, 99));
}

void CScanResultsDlg::OnTimer(uintptr_t id) {
  int64_t now = plat::sync::Clock::NowMs() / 1000;
  // The next scheduled scan is near (or due): make room for it.
  if (id == kResultsCloseTimerId && g_scanRun.nextScheduledScan - now < 30) PostMessage(ui::WM_CLOSE);
  Default();
}

// ---- Checking DOS memory ----

BEGIN_MESSAGE_MAP(CMemCheckDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CMemCheckDlg::CMemCheckDlg() : CDialog(kMemCheckDlgTemplate, nullptr) {}

BOOL CMemCheckDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(ScanString(kIdsMemCheckTitle));
  m_progress.Attach(ui::GetDlgItem(m_hWnd, kIdcMemCheckProgress));
  m_progress.SetRange(0, 100);
  m_progress.SetStep(5);
  SetTimer(kMemCheckTimerId, 1500);
  m_started = 0;
  g_memCheckWindow = m_hWnd;
  // The check starts at once, at the first tick.
  PostMessage(ui::WM_TIMER, 0);
  return TRUE;
}

void CMemCheckDlg::OnTimer(uintptr_t) {
  Default();
  if (m_started == 0) {
    m_started = 1;
    g_memCheckResult = CheckDosMemory(0);
    m_started = 2;
    return;
  }
  // A tick inside the check's own message boxes must not end the dialog before its verdict.
  if (m_started == 1) return;
  KillTimer(kMemCheckTimerId);
  g_memCheckWindow = 0;
  m_progress.Detach();
  EndDialog(g_memCheckResult);
}

}  // namespace qtx
