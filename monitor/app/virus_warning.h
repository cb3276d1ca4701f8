#pragma once
// The alert procedure that the monitor library calls on its alert thread for every alert: the
// system-modal virus warning, then the SNMP trap and the IPX notice.
#include <cstdint>

#include "monitor/lib/records.h"
#include "platform/core/callconv.h"
#include "platform/ui/ui.h"

namespace vantumx {

// The warning dialog's result, which the library ignores.
int PLAT_CDECL OnMonitorAlert(umx::AlarmPart* alarm);
intptr_t VirusWarningDlgProc(plat::ui::Hwnd h, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp);

// The four lines of the alert being shown.
extern char g_alertLines[4][65];

}  // namespace vantumx
