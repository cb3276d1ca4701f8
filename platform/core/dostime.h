#pragma once
// DOS dates and times: date = (year-1980)<<9 | month<<5 | day, time = hour<<11 | minute<<5 |
// second/2. Conversions go through local time, as the DOS clock does.
#include <cstdint>

namespace plat::core {

struct DosDateTime {
  uint16_t date = 0;
  uint16_t time = 0;
};

// Broken-down calendar time (local), second resolution.
struct CalendarTime {
  int year = 1980, month = 1, day = 1;  // month 1-12
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;                      // 0 = Sunday
};

DosDateTime ToDosDateTime(const CalendarTime& t);
CalendarTime FromDosDateTime(DosDateTime d);
// Unix seconds (UTC) to local calendar time (following TZ as it is now) and back; to UTC.
CalendarTime LocalCalendar(int64_t unixSeconds);
CalendarTime UtcCalendar(int64_t unixSeconds);
int64_t UnixFromLocal(const CalendarTime& t);
// Unix seconds to a DOS date and time in local time (2-second steps, rounded down) and back.
DosDateTime DosFromUnix(int64_t unixSeconds);
int64_t UnixFromDos(DosDateTime d);

}  // namespace plat::core
