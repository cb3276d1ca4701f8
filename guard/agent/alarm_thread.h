#pragma once
// The alarm thread: drains the driver's ring, sends the network alerts, shows and answers the
// alarm dialogs, and keeps the alarm log.
#include <cstdint>

#include "guard/common/guard_records.h"
#include "platform/ui/ui.h"

namespace pelx {

// Runs until the link is taken down.
uint32_t AlarmThreadProc();
intptr_t AlarmDlgProc(plat::ui::Hwnd dlg, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp);
// Appends one entry; null is the lost-alarm entry.
void WriteAlarmLog(const guard::AlarmRecord* record);
bool PaintAlarmBackground(plat::ui::Hwnd dlg, plat::ui::Dc dc);
// The local date as yyyymmdd.
uint32_t GetTodayNumber();

}  // namespace pelx
