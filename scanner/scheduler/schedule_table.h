#pragma once
// The schedule table ("SchInf%dStyle", "SchInf%dTime"), the format of its entries and its time
// rules. An entry's time text is eight characters H;M;K;D; (hour letter, quarter-hour letter,
// kind, day code).
#include <cstdint>

#include "scanner/options/settings_store.h"

namespace qtx {

constexpr int kScheduleEntries = 20;
struct ScheduleEntry {
  char style[10];  // a style name of at most 8 characters, or "<NORMAL>"
  char time[15];   // empty: the entry is not in use
};
extern ScheduleEntry g_schedule[kScheduleEntries];
// Tells the view's menu update that no scheduled scan exists.
extern int g_noScheduleFlag;

void ReadScheduleTable(SettingsStore& store);
// Writes entry n (1-20) under its value names; an entry not in use has its values deleted.
void WriteScheduleEntry(SettingsStore& store, int n);

// The kinds of a task (the K character).
enum ScheduleKind : char {
  kScheduleDaily = '0',
  kScheduleWeekly = '1',
  kScheduleMonthly = '2',
  kScheduleOnce = '3',
  kScheduleHourly = '4',
};
// The day code of an hourly task once it has started.
constexpr char kHourlyStarted = 'x';

// Hour 0-23 (24 when the letter is not one), minute 0/15/30/45 (45 when not one).
int ScheduleHour(const char* timeText);
int ScheduleMinute(const char* timeText);
char ScheduleKindOf(const char* timeText);
char ScheduleDayCode(const char* timeText);
// A monthly task's day d (1-31) as its code: "A" + d - 1 up to 26, "b" + d - 27 from 27 on.
char MonthlyDayCode(int day);
int MonthlyDayFromCode(char code);  // 1-31; codes outside both ranges give 1
// "H;M;K;D;" from hour (0-23), quarter (0-3), kind and day code.
void MakeTimeText(int hour, int quarter, char kind, char dayCode, char (&out)[15]);

struct NextRun {
  int64_t time = 0;    // seconds since 1970; 0: none (an expired once task)
  char when[51] = "";  // "Daily 05. June 2026", ...
  char hour[4] = "";   // "%02d"
  char minute[4] = "";
  char style[10] = "";
};
// An hourly task that has not started yet starts when its first run has come and the hour
// is within one of its start hour.
bool HourlyTaskStarts(const char* timeText, int64_t now);

// The next run of an entry at local time now (seconds since 1970).
NextRun ComputeNextRun(const char* style, const char* timeText, int64_t now);

// The platform clock in seconds since 1970.
int64_t ScheduleNow();

}  // namespace qtx
