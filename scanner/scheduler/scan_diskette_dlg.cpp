/*
 * Offers the diskette drives and returns the chosen one as the id of its radio button.
 * OnInitDialog finds out whether there is a choice and keeps that in m_bothDrives, on which OnOK
 * depends.
 */
#include "scanner/scheduler/scan_diskette_dlg.h"

#include "scanner/run/scan_run.h"
#include "scanner/scheduler/sched_strings.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::CDialog;
using plat::fw::CString;

BEGIN_MESSAGE_MAP(CScanDisketteDlg, CDialog)
END_MESSAGE_MAP()

plat::fw::BOOL CScanDisketteDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(SchedString(kIdsScanDisketteTitle));
  CString driveA = SchedString(kIdsScanDriveA);
  SetDlgItemText(kIdcScanDisketteLabel, driveA);
  SetDlgItemText(kIdcScanDriveA, driveA);
  SetDlgItemText(kIdcScanDriveB, SchedString(kIdsScanDriveB));
  SetDlgItemText(ui::IDCANCEL, SchedString(kIdsCancel));
  // Letters starting "AB" give a choice, "AC" only the label; an empty list is caught first.
  m_bothDrives = g_knownDriveLetters[0] != '\0' && g_knownDriveLetters[1] == 'B';
  if (m_bothDrives) {
    CheckRadioButton(kIdcScanDriveA, kIdcScanDriveB, kIdcScanDriveA);
    GetDlgItem(kIdcScanDisketteLabel)->ShowWindow(ui::SW_HIDE);
  } else {
    GetDlgItem(kIdcScanDriveA)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(kIdcScanDriveB)->ShowWindow(ui::SW_HIDE);
  }
  return plat::fw::TRUE;
}

void CScanDisketteDlg::OnOK() {
  // || binds before ?:, so without a choice the answer is drive A: whatever the hidden buttons
  // say.
  EndDialog(!m_bothDrives || IsDlgButtonChecked(kIdcScanDriveA) ? kIdcScanDriveA : kIdcScanDriveB);
}

}  // namespace qtx
