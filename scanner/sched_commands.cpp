// The frame's commands that open the hex display, the virus library and the scheduler options.
#include <string>

#include "platform/core/bounded.h"
#include "platform/ui/shell.h"
#include "scanner/engine_host.h"
#include "scanner/hex_display.h"
#include "scanner/main_frame.h"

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

}  // namespace qtx
