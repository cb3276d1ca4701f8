#pragma once
// The scheduler's tests: a settings key, the test clock at a given local time (UTC) and the
// program's month names.
#include <cstdlib>
#include <ctime>

#include "platform/core/bounded.h"
#include "platform/fw/fw.h"
#include "platform/sync/clock.h"
#include "scanner/options/app_values.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/scheduler/schedule_table.h"
#include "scanner/scheduler/scheduler.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {

// Seconds since 1970 of a UTC date and time.
inline int64_t Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return static_cast<int64_t>(timegm(&t));
}

class SchedTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    setenv("TZ", "UTC0", 1);
    tzset();
    for (int i = 0; i < 12; ++i) {
      plat::fw::CString name;
      name.LoadString(kIdsFirstMonth + i);
      plat::core::CopyBounded(g_monthNames[i], name);
    }
    for (ScheduleEntry& e : g_schedule) e = ScheduleEntry{};
    g_noScheduleFlag = 0;
    g_scheduledScanOn = 0;
    Store({});
  }
  static void SetNow(int64_t seconds) { plat::sync::Clock::UseTestClock(seconds * 1000); }
  static void SetEntry(int n, const char* style, const char* time) {
    plat::core::CopyBounded(g_schedule[n - 1].style, style);
    plat::core::CopyBounded(g_schedule[n - 1].time, time);
  }
};

}  // namespace qtx::testing
