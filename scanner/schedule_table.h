#pragma once
// The schedule table as the frame reads it at start ("SchInf%dStyle", "SchInf%dTime").
#include "scanner/settings_store.h"

namespace qtx {

constexpr int kScheduleEntries = 20;
struct ScheduleEntry {
  char style[10];
  char time[15];
};
extern ScheduleEntry g_schedule[kScheduleEntries];
// Tells the view's menu update that no scheduled scan exists.
extern int g_noScheduleFlag;

void ReadScheduleTable(SettingsStore& store);

}  // namespace qtx
