/*
 * Loads the schedule table from the settings store, entry by entry, under value names built from
 * the entry's number.
 */
#include "scanner/schedule_table.h"

#include <cstdio>

namespace qtx {

ScheduleEntry g_schedule[kScheduleEntries];
int g_noScheduleFlag;

void ReadScheduleTable(SettingsStore& store) {
  // Value names count from 1, the array from 0: SchInf1Style fills g_schedule[0].
  for (int n = 1; n <= kScheduleEntries; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SchInf%dStyle", n);
    store.ReadSetting(name, g_schedule[n - 1].style, sizeof g_schedule[n - 1].style);
    std::snprintf(name, sizeof name, "SchInf%dTime", n);
    store.ReadSetting(name, g_schedule[n - 1].time, sizeof g_schedule[n - 1].time);
  }
}

}  // namespace qtx
