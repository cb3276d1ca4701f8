/*
 * Breaks Unix milliseconds into date and time fields, local or UTC; the current-time functions
 * read Clock first and so follow a test clock, and the tick comes from its monotonic time.
 */
#include "platform/sync/calendar.h"

#include "platform/core/dostime.h"
#include "platform/sync/clock.h"

namespace plat::sync {
namespace {

DateTime Split(int64_t unixMs, bool local) {
  int64_t seconds = unixMs / 1000;
  int64_t ms = unixMs % 1000;
  // For -1 the division gives 0 and the remainder -1; this makes them second -1 and 999 ms, the
  // last millisecond of 1969 in UTC.
  if (ms < 0) {  // round towards the past for times before 1970
    ms += 1000;
    --seconds;
  }
  core::CalendarTime c = local ? core::LocalCalendar(seconds) : core::UtcCalendar(seconds);
  DateTime t;
  t.year = c.year;
  t.month = c.month;
  t.weekday = c.weekday;
  t.day = c.day;
  t.hour = c.hour;
  t.minute = c.minute;
  t.second = c.second;
  t.millisecond = static_cast<int>(ms);
  return t;
}

}  // namespace

DateTime LocalTimeAt(int64_t unixMs) { return Split(unixMs, true); }
DateTime UtcTimeAt(int64_t unixMs) { return Split(unixMs, false); }
DateTime LocalTime() { return LocalTimeAt(Clock::NowMs()); }
DateTime UtcTime() { return UtcTimeAt(Clock::NowMs()); }
uint32_t TickCount() { return Clock::TickMs(); }

}  // namespace plat::sync
