// The frame's commands that open the hex display, the virus library and the scheduler options.
#include <string>

#include "platform/core/bounded.h"
#include "platform/ui/shell.h"
#include "scanner/app/main_frame.h"
#include "scanner/library/hex_display.h"
#include "scanner/library/virus_library.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/scheduler/scheduler.h"
#include "scanner/scheduler/scheduler_dlg.h"
#include "scanner/walk/engine_host.h"

namespace qtx {

namespace ui = plat::ui;

void CMainFrame::OnDisplaySystemArea() {
  if (!ReadDriveSector("C:", 0)) {
    MessageBox("Master Boot Record not available, hexdump not possible!");
    return;
  }
  g_hexFileMode = 0;
  CHexDisplayDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnDisplayFile() {
  ui::FileDialog fd;
  fd.owner = m_hWnd;
  fd.defExt = "*";
  fd.file = "*.*";
  fd.flags = ui::OFN_HIDEREADONLY;
  if (!ui::GetOpenFileName(fd)) return;
  uint32_t h = HostOpenRead(fd.file.c_str());
  // A path that does not fit the display's buffer would name another file: refused alike.
  if (h == 0xFFFFFFFFu || !plat::core::CopyBounded(g_hexFilePath, fd.file)) {
    if (h != 0xFFFFFFFFu) HostClose(h);
    MessageBox("Can't open this file, hexdump not possible!");
    return;
  }
  HostClose(h);
  g_hexFileMode = 1;
  CHexDisplayDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnVirusLibrary() {
  CVirusLibraryDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnSchedulerOptions() {
  CSchedulerDlg dlg(this);
  dlg.m_active = g_scheduledScanOn;
  if (dlg.DoModal() != ui::IDOK) return;
  if (dlg.m_active) {
    g_scheduledScanOn = 0;  // so that "on" arms the schedule afresh
    SendMessage(ui::WM_COMMAND, kCmdScheduledScanOn);
  } else {
    SendMessage(ui::WM_COMMAND, kCmdScheduledScanOff);
  }
}

}  // namespace qtx
