/*
 * Checks the calendar split against the system's date command for several zones and times, then
 * against fixed values under a test clock. DateSays and Show give the fields in the same order and
 * widths, so comparing strings is enough. Both tests change TZ, which holds for the whole process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sync/sync.h"

namespace ps = plat::sync;

namespace {

// What date(1) says of a Unix time in a time zone: the oracle for our local and UTC split.
std::string DateSays(const char* tz, int64_t seconds) {
  std::string cmd = "TZ='" + std::string(tz) + "' date -d @" + std::to_string(seconds) + " '+%Y %m %w %d %H %M %S'";
  FILE* p = popen(cmd.c_str(), "r");
  // An empty result never equals what Show gives, so a command that cannot run fails the test.
  if (!p) return "";
  char line[64] = {};
  if (!fgets(line, sizeof line, p)) line[0] = 0;
  pclose(p);
  std::string s = line;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string Show(const ps::DateTime& t) {
  char buf[64];
  snprintf(buf, sizeof buf, "%04d %02d %d %02d %02d %02d %02d", t.year, t.month, t.weekday, t.day, t.hour,
           t.minute, t.second);
  return buf;
}

}  // namespace

TEST(Calendar, LocalAndUtcAgreeWithDateInEachZone) {
  // POSIX zone strings count offsets west of Greenwich as positive: EST5 is UTC-5, NPT-5:45 is
  // UTC+5:45.
  const char* zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3", "NPT-5:45"};
  const int64_t times[] = {883'746'307'123,    // 1998-01-02, winter
                           899'035'200'999,    // mid 1998, summer time
                           -1'000,             // the last second of 1969
                           4'102'444'800'000}; // 2100-01-01, past 32-bit time_t
  const char* saved = getenv("TZ");
  // Copied, since setenv may invalidate the pointer from getenv.
  std::string old = saved ? saved : "";
  for (const char* tz : zones) {
    setenv("TZ", tz, 1);
    for (int64_t ms : times) {
      SCOPED_TRACE(std::string(tz) + " " + std::to_string(ms));
      // Rounds down, where plain division rounds toward zero: -1000 gives -(1999 / 1000) = -1, and
      // -1 would also give -1, with 999 ms left over.
      int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
      ps::DateTime local = ps::LocalTimeAt(ms);
      EXPECT_EQ(Show(local), DateSays(tz, seconds));
      EXPECT_EQ(local.millisecond, static_cast<int>(ms - seconds * 1000));
      EXPECT_EQ(Show(ps::UtcTimeAt(ms)), DateSays("UTC0", seconds));
    }
  }
  if (saved) setenv("TZ", old.c_str(), 1); else unsetenv("TZ");
}

TEST(Calendar, NowAndTickComeFromTheClock) {
  ps::Clock::UseTestClock(883'746'307'123);
  setenv("TZ", "UTC0", 1);
  ps::DateTime t = ps::UtcTime();
  EXPECT_EQ(Show(t), "1998 01 5 02 13 05 07");
  EXPECT_EQ(t.millisecond, 123);
  EXPECT_EQ(Show(ps::LocalTime()), Show(t));
  uint32_t tick = ps::TickCount();
  ps::Clock::Advance(1500);
  EXPECT_EQ(ps::TickCount() - tick, 1500u);
  // 7.123 s plus 1.5 s is 8.623 s.
  EXPECT_EQ(ps::UtcTime().second, 8);
  ps::Clock::UseRealClock();
  unsetenv("TZ");
}
