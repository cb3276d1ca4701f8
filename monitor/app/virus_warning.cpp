/*
 * Copies an alert's four lines into g_alertLines, shows them in a modal dialog, then passes the
 * alert on as a trap and an IPX notice. DialogBox blocks, so nothing goes out to the network until
 * the warning is closed. The dialog procedure takes its text from g_alertLines, which
 * OnMonitorAlert must therefore fill first.
 */
#include "monitor/app/virus_warning.h"

#include <cstdlib>

#include "alerts/snmp/qtxsnmp.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/settings_pages.h"
#include "platform/core/bounded.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"
#include "alerts/ipxclient/ipx_alert_client.h"

namespace vantumx {

namespace ui = plat::ui;

char g_alertLines[4][65] = {};

namespace {

// The picture's size: the template leaves this corner free for it.
constexpr int kPictureWidth = 48;
constexpr int kPictureHeight = 48;

// The notice that tells the alert service on the primary NetWare server of the alert.
void SendIpxNotice() {
  // After a failed init there is nothing to undo; once it succeeds, IpxAlertExit is reached even
  // if the allocation or the build fails.
  if (ipxclient::IpxAlertInit(ipxclient::kSenderMonitor) != 0) return;
  uint32_t size = ipxclient::IpxNoticeBufferSize();
  auto* buffer = static_cast<uint8_t*>(std::malloc(size));
  if (buffer) {
    if (ipxclient::IpxNoticeBuild(size, buffer) == 0) ipxclient::IpxNoticeSend(size, buffer);
    std::free(buffer);
  }
  ipxclient::IpxAlertExit();
}

void PaintPicture(ui::Hwnd h) {
  ui::PaintInfo ps;
  ui::Dc dc = ui::BeginPaint(h, &ps);
  ui::Dc memory = ui::CreateCompatibleDC(dc);
  ui::GdiObject picture = ui::CreateBitmapObject(ui::LoadBitmap(0, kIdbWarningPicture), kPictureWidth, kPictureHeight);
  ui::GdiObject old = ui::SelectObject(memory, picture);
  ui::BitBlt(dc, 0, 0, kPictureWidth, kPictureHeight, memory, 0, 0, ui::SRCCOPY);
  // The bitmap must be out of the memory DC before DeleteObject, since GDI does not delete a
  // selected object.
  ui::SelectObject(memory, old);
  ui::DeleteObject(picture);
  ui::DeleteDC(memory);
  ui::EndPaint(h, &ps);
}

}  // namespace

int PLAT_CDECL OnMonitorAlert(umx::AlarmPart* alarm) {
  const char* lines[4] = {alarm->line1, alarm->line2, alarm->line3, alarm->line4};
  for (int i = 0; i < 4; ++i) {
    // The driver's field may fill all 65 bytes: at most 64 characters are taken.
    plat::core::CopyBounded(g_alertLines[i], plat::core::FieldText(lines[i], 64));
  }
  ui::Hwnd main = g_mainWindow;
  ui::ShowWindow(main, ui::SW_MINIMIZE);
  intptr_t result = ui::DialogBox(0, kIddVirusWarning, main, &VirusWarningDlgProc);
  // The trap carries just the first two lines of the alert.
  VTR_IpSend(g_alertLines[0], g_alertLines[1], 1, 0, 1);
  SendIpxNotice();
  // The main window ends up hidden even if the user had it open when the alert came.
  ui::ShowWindow(main, ui::SW_HIDE);
  return static_cast<int>(result);
}

intptr_t VirusWarningDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam) {
  switch (msg) {
    case ui::WM_INITDIALOG: {
      // The log and the dump now have something to show.
      if (ui::Hwnd page = g_pages.pages[kPageAlarm]) {
        ui::EnableWindow(ui::GetDlgItem(page, kIdAlarmViewLog), true);
        ui::EnableWindow(ui::GetDlgItem(page, kIdAlarmViewDump), true);
      }
      // The four text controls must keep consecutive ids from kIdWarningFirstLine on.
      for (int i = 0; i < 4; ++i) ui::SetDlgItemText(h, kIdWarningFirstLine + i, g_alertLines[i]);
      ui::SetFocus(ui::GetDlgItem(h, ui::IDOK));
      ui::SetForegroundWindow(h);
      // Zero tells the dialog manager to leave the focus where SetFocus put it.
      return 0;
    }
    case ui::WM_PAINT:
      PaintPicture(h);
      return 1;
    case ui::WM_COMMAND:
      if (ui::LoWord(wp) == ui::IDOK) {
        // The 2 becomes DialogBox's result and so the return value of OnMonitorAlert. Other
        // commands, IDCANCEL among them, leave the warning open.
        ui::EndDialog(h, 2);
        return 1;
      }
      if (ui::LoWord(wp) == static_cast<uint32_t>(kIdWarningHelp)) {
        char keyword[40];
        plat::core::CopyBounded(keyword, ui::LoadString(0, kIdsHelpKeyword));
        ui::WinHelp(h, "QTX95.HLP", ui::HELP_KEY, 0, keyword);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace vantumx
