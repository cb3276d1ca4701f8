/*
 * Converts between Unix seconds, calendar fields and packed DOS words, with CalendarTime as the
 * step between the other two.
 */
#include "platform/core/dostime.h"

#include <ctime>

namespace plat::core {

DosDateTime ToDosDateTime(const CalendarTime& t) {
  DosDateTime d;
  // Seven bits hold the year offset 0-127, so years outside 1980-2107 are clamped; month and day
  // are not adjusted with them.
  int year = t.year < 1980 ? 1980 : (t.year > 2107 ? 2107 : t.year);
  d.date = static_cast<uint16_t>(((year - 1980) << 9) | ((t.month & 0xF) << 5) | (t.day & 0x1F));
  d.time = static_cast<uint16_t>(((t.hour & 0x1F) << 11) | ((t.minute & 0x3F) << 5) | ((t.second / 2) & 0x1F));
  return d;
}

// The weekday keeps its default 0, as a DOS date does not store one.
CalendarTime FromDosDateTime(DosDateTime d) {
  CalendarTime t;
  t.year = 1980 + (d.date >> 9);
  t.month = (d.date >> 5) & 0xF;
  t.day = d.date & 0x1F;
  t.hour = d.time >> 11;
  t.minute = (d.time >> 5) & 0x3F;
  t.second = (d.time & 0x1F) * 2;
  return t;
}

namespace {

CalendarTime FromTm(const struct tm& tmv) {
  CalendarTime t;
  t.year = tmv.tm_year + 1900;
  t.month = tmv.tm_mon + 1;
  t.day = tmv.tm_mday;
  t.hour = tmv.tm_hour;
  t.minute = tmv.tm_min;
  t.second = tmv.tm_sec;
  t.weekday = tmv.tm_wday;
  return t;
}

}  // namespace

CalendarTime LocalCalendar(int64_t unixSeconds) {
  time_t tt = static_cast<time_t>(unixSeconds);
  struct tm tmv {};
  tzset();  // TZ may have changed since the last call
  localtime_r(&tt, &tmv);
  return FromTm(tmv);
}

CalendarTime UtcCalendar(int64_t unixSeconds) {
  time_t tt = static_cast<time_t>(unixSeconds);
  struct tm tmv {};
  gmtime_r(&tt, &tmv);
  return FromTm(tmv);
}

int64_t UnixFromLocal(const CalendarTime& t) {
  struct tm tmv {};
  tmv.tm_year = t.year - 1900;
  tmv.tm_mon = t.month - 1;
  tmv.tm_mday = t.day;
  tmv.tm_hour = t.hour;
  tmv.tm_min = t.minute;
  tmv.tm_sec = t.second;
  // -1 lets mktime decide from the zone rules whether daylight saving applies on that date.
  tmv.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tmv));
}

DosDateTime DosFromUnix(int64_t unixSeconds) { return ToDosDateTime(LocalCalendar(unixSeconds)); }

// mktime normalises fields out of range: a DOS date of 0 has month 0 and day 0 and is taken as 30
// November 1979.
int64_t UnixFromDos(DosDateTime d) { return UnixFromLocal(FromDosDateTime(d)); }

}  // namespace plat::core
