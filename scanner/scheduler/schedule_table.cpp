/*
 * Loads and stores the schedule table and turns its time texts into concrete run times. Small
 * readers pick hour, quarter, kind and day code out of a text by position and fall back to a fixed
 * answer when a character is missing or out of range. ComputeNextRun sets these values into the
 * calendar fields of the given now and moves on to the next period when the run has already
 * passed. A run time of 0 tells the callers that the entry has no run left.
 */
#include "scanner/scheduler/schedule_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/bounded.h"
#include "platform/core/dostime.h"
#include "platform/sync/clock.h"
#include "scanner/options/app_values.h"

namespace qtx {

using plat::core::CalendarTime;
using plat::core::CopyBounded;
using plat::core::FormatBounded;
using plat::core::LocalCalendar;
using plat::core::UnixFromLocal;

ScheduleEntry g_schedule[kScheduleEntries];
int g_noScheduleFlag;

namespace {

std::string ValueName(const char* format, int n) {
  char name[32];
  FormatBounded(name, sizeof name, format, n);
  return name;
}

// Character i of the time text, or NUL when the text is shorter.
char At(const char* text, size_t i) {
  // The text is walked from its start, so nothing behind an early NUL or beyond the 15 bytes of
  // the field is read.
  for (size_t k = 0; k <= i; ++k)
    if (k == sizeof(ScheduleEntry::time) || text[k] == '\0') return '\0';
  return text[i];
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

// The local time of the day `dayOffset` days from `day` at hour:minute:00; out-of-range values
// roll over as the local-time conversion does.
int64_t LocalAt(CalendarTime day, int dayOffset, int hour, int minute) {
  day.day += dayOffset;
  day.hour = hour;
  day.minute = minute;
  day.second = 0;
  return UnixFromLocal(day);
}

const char* MonthName(int month) { return month >= 1 && month <= 12 ? g_monthNames[month - 1] : ""; }

}  // namespace

void ReadScheduleTable(SettingsStore& store) {
  for (int n = 1; n <= kScheduleEntries; ++n) {
    store.ReadSetting(ValueName("SchInf%dStyle", n).c_str(), g_schedule[n - 1].style, sizeof g_schedule[n - 1].style);
    store.ReadSetting(ValueName("SchInf%dTime", n).c_str(), g_schedule[n - 1].time, sizeof g_schedule[n - 1].time);
  }
}

void WriteScheduleEntry(SettingsStore& store, int n) {
  if (n < 1 || n > kScheduleEntries) return;
  const ScheduleEntry& e = g_schedule[n - 1];
  std::string style = ValueName("SchInf%dStyle", n), time = ValueName("SchInf%dTime", n);
  // An empty time text marks an unused entry; its values are deleted so that ReadScheduleTable
  // does not find an old task there next time.
  if (e.time[0] == '\0') {
    store.DeleteSetting(style.c_str());
    store.DeleteSetting(time.c_str());
    return;
  }
  store.WriteSetting(style.c_str(), std::string(plat::core::FieldText(e.style)).c_str());
  store.WriteSetting(time.c_str(), std::string(plat::core::FieldText(e.time)).c_str());
}

int ScheduleHour(const char* text) {
  char h = At(text, 0);
  return h >= 'A' && h <= 'X' ? h - 'A' : 24;
}

int ScheduleMinute(const char* text) {
  char m = At(text, 2);
  return m >= 'A' && m <= 'D' ? (m - 'A') * 15 : 45;
}

char ScheduleKindOf(const char* text) { return At(text, 4); }
char ScheduleDayCode(const char* text) { return At(text, 6); }

char MonthlyDayCode(int day) {
  if (day < 1) day = 1;
  if (day > 31) day = 31;
  // The codes jump from 'Z' to 'b': day 26 is 'Z', 27 is 'b' and 31 is 'f'. MonthlyDayFromCode
  // must keep the same gap.
  return static_cast<char>(day <= 26 ? 'A' + day - 1 : 'b' + day - 27);
}

int MonthlyDayFromCode(char code) {
  if (code >= 'A' && code <= 'Z') return code - 'A' + 1;
  if (code >= 'b' && code <= 'f') return code - 'b' + 27;
  return 1;
}

void MakeTimeText(int hour, int quarter, char kind, char dayCode, char (&out)[15]) {
  // 14:30 weekly with day code 'C' becomes "O;C;1;C;", which the readers take apart at positions
  // 0, 2, 4 and 6.
  FormatBounded(out, sizeof out, "%c;%c;%c;%c;", 'A' + hour, 'A' + quarter, kind, dayCode);
}

int64_t ScheduleNow() { return plat::sync::Clock::NowMs() / 1000; }

bool HourlyTaskStarts(const char* text, int64_t now) {
  if (ScheduleKindOf(text) != kScheduleHourly || ScheduleDayCode(text) == kHourlyStarted) return false;
  const CalendarTime today = LocalCalendar(now);
  const int hour = ScheduleHour(text);
  // A start at 09:30 is taken up from 09:30 to 10:59; at 11:00 the hours differ by two and the
  // task waits for the next day.
  return std::abs(today.hour - hour) <= 1 && LocalAt(today, 0, hour, ScheduleMinute(text)) <= now;
}

NextRun ComputeNextRun(const char* style, const char* timeText, int64_t now) {
  NextRun r;
  CopyBounded(r.style, style);
  const int hour = ScheduleHour(timeText), minute = ScheduleMinute(timeText);
  const char day = ScheduleDayCode(timeText);
  const CalendarTime today = LocalCalendar(now);
  int64_t run = 0;
  const char* format = nullptr;
  switch (ScheduleKindOf(timeText)) {
    case kScheduleOnce: {
      CalendarTime base = today;
      // A once task stores 'A' + day and no month, so the day is read in the month of now: 'F' is
      // the 5th.
      base.day = day - 'A';
      run = LocalAt(base, 0, hour, minute);
      if (run < now) return r;  // expired
      format = "Once %d. %s %04d";
      break;
    }
    case kScheduleHourly:
      if (day != kHourlyStarted) {
        run = LocalAt(today, 0, hour, minute);
        if (run < now) run = LocalAt(today, 1, hour, minute);
      } else {
        // Once started, only the minute counts: at 14:20 a task for minute 15 runs next at 15:15.
        // At 23:20 the hour 24 rolls over to 00:15 of the next day.
        run = LocalAt(today, 0, today.hour, minute);
        if (run < now) run = LocalAt(today, 0, today.hour + 1, minute);
      }
      format = "Hourly %d. %s %04d";
      break;
    case kScheduleDaily:
      run = LocalAt(today, 0, hour, minute);
      if (run < now) run = LocalAt(today, 1, hour, minute);
      format = "Daily %02d. %s %04d";
      break;
    case kScheduleWeekly: {
      int weekday = day < 'A' ? 0 : day > 'F' ? 6 : day - 'A';
      int days = weekday - today.weekday;
      // Task day 2 seen on weekday 5 gives -3, plus 7 is 4 days ahead. On the day itself a full
      // week is added only when the time has passed.
      if (days < 0 || (days == 0 && LocalAt(today, 0, hour, minute) < now)) days += 7;
      run = LocalAt(today, days, hour, minute);
      format = "Weekly %2d. %s %02d";
      break;
    }
    case kScheduleMonthly: {
      // A day that the month lacks is its last day.
      int wanted = MonthlyDayFromCode(day);
      CalendarTime month = today;
      month.day = std::min(wanted, DaysInMonth(month.year, month.month));
      run = LocalAt(month, 0, hour, minute);
      if (run < now) {
        month.month = today.month == 12 ? 1 : today.month + 1;
        month.year = today.month == 12 ? today.year + 1 : today.year;
        // The wanted day is cut again for the new month, not taken from the cut one: day 31 missed
        // on 30 April goes to 31 May.
        month.day = std::min(wanted, DaysInMonth(month.year, month.month));
        run = LocalAt(month, 0, hour, minute);
      }
      format = "Monthly %2d. %s %02d";
      break;
    }
    default:
      return r;  // not a kind of task: no run
  }
  const CalendarTime at = LocalCalendar(run);
  r.time = run;
  FormatBounded(r.when, sizeof r.when, format, at.day, MonthName(at.month), at.year);
  // An hourly run can fall in another hour than the one in the text, so its hour comes from the
  // result.
  FormatBounded(r.hour, sizeof r.hour, "%02d", ScheduleKindOf(timeText) == kScheduleHourly ? at.hour : hour);
  FormatBounded(r.minute, sizeof r.minute, "%02d", minute);
  return r;
}

}  // namespace qtx
