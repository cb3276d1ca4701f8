#pragma once
// Calendar time with milliseconds, read from the one clock: local time follows TZ.
#include <cstdint>

namespace plat::sync {

struct DateTime {
  int year = 1970;
  int month = 1;    // 1-12
  int weekday = 4;  // 0 = Sunday
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

DateTime LocalTime();
DateTime UtcTime();
DateTime LocalTimeAt(int64_t unixMs);
DateTime UtcTimeAt(int64_t unixMs);
// The 32-bit millisecond tick (wraps after 49 days).
uint32_t TickCount();

}  // namespace plat::sync
