#pragma once
// The procedures of the three kinds of settings page; each gets its index in the page table.
#include <cstdint>

#include "monitor/lib/records.h"
#include "platform/ui/ui.h"

namespace vantumx {

intptr_t ListPageProc(int index, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp);
intptr_t AlarmPageProc(int index, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp);
intptr_t ProtectionPageProc(int index, uint32_t msg, plat::ui::Wparam wp, plat::ui::Lparam lp);

// The alert page set from an AlrOpt and a lists switch, as its Reset and "&Reset all" do.
void ShowAlarmValues(const umx::AlrOpt& opt, uint8_t usrIncExc);
// The protection page's radio button and check boxes set from a MonOpt.
void ShowProtectionValues(const umx::MonOpt& opt);
// The four area check boxes of the protection page unchecked.
void ClearProtectionAreas();

}  // namespace vantumx
