#include "platform/sync/calendar.h"

#include <ctime>

#include "platform/sync/clock.h"

namespace plat::sync {
namespace {

DateTime Split(int64_t unixMs, bool local) {
  int64_t seconds = unixMs / 1000;
  int64_t ms = unixMs % 1000;
  if (ms < 0) {  // round towards the past for times before 1970
    ms += 1000;
    --seconds;
  }
  time_t tt = static_cast<time_t>(seconds);
  struct tm tmv {};
  if (local) {
    tzset();  // TZ may have changed since the last call
    localtime_r(&tt, &tmv);
  } else {
    gmtime_r(&tt, &tmv);
  }
  DateTime t;
  t.year = tmv.tm_year + 1900;
  t.month = tmv.tm_mon + 1;
  t.weekday = tmv.tm_wday;
  t.day = tmv.tm_mday;
  t.hour = tmv.tm_hour;
  t.minute = tmv.tm_min;
  t.second = tmv.tm_sec;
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
