// The schedule's time rules and its recomputation after a run, on the test clock.
#include <gtest/gtest.h>

#include <string>

#include "scanner/tests/sched_test_support.h"

namespace qtx::testing {
namespace {

using Schedule = SchedTest;

// One row for ComputeNextRun, which gets the time text and now as arguments, so the rows do not
// need the test clock. The text holds an hour letter from A for 0, a minute letter from A to D for
// 00, 15, 30 and 45, a kind digit, and a last letter whose meaning depends on the kind. For
// example "K;C;1;F;" is 10:30 weekly on Friday.
struct NextRunCase {
  const char* name;
  int64_t now;
  const char* time;
  int64_t expected;  // 0: none
  const char* when;
  const char* hour;
  const char* minute;
};

// Friday 18 December 2026, 10:15.
const int64_t kFriday = Utc(2026, 12, 18, 10, 15);

TEST_F(Schedule, NextRunOfEachKind) {
  // Weekly letters start at A for Sunday, and one past the week is taken as Saturday. Monthly day
  // 31 is cut to the month's last day, 28 in February 2027. For the hourly kind, x marks a task
  // that has started, and then only the minute counts: "J;A;4;x;" at 10:15 gives 11:00. Unknown
  // hour and minute letters give 24 and 45, so 24:45 on the 18th becomes 00:45 on the 19th while
  // the hour text stays 24.
  const NextRunCase cases[] = {
      {"daily, time passed: tomorrow", kFriday, "K;A;0;S;", Utc(2026, 12, 19, 10, 0), "Daily 19. December 2026", "10", "00"},
      {"daily, time ahead: today", kFriday, "K;C;0;S;", Utc(2026, 12, 18, 10, 30), "Daily 18. December 2026", "10", "30"},
      {"daily, exactly now: today", kFriday, "K;B;0;S;", kFriday, "Daily 18. December 2026", "10", "15"},
      {"daily over the year's end", Utc(2026, 12, 31, 10, 15), "J;A;0;f;", Utc(2027, 1, 1, 9, 0), "Daily 01. January 2027", "09", "00"},
      {"once, passed: expired", kFriday, "K;A;3;S;", 0, "", "", ""},
      {"once tomorrow", kFriday, "K;A;3;T;", Utc(2026, 12, 19, 10, 0), "Once 19. December 2026", "10", "00"},
      {"hourly, not started, ahead", kFriday, "O;A;4;S;", Utc(2026, 12, 18, 14, 0), "Hourly 18. December 2026", "14", "00"},
      {"hourly, not started, passed", kFriday, "J;D;4;S;", Utc(2026, 12, 19, 9, 45), "Hourly 19. December 2026", "09", "45"},
      {"hourly, started, this hour passed", kFriday, "J;A;4;x;", Utc(2026, 12, 18, 11, 0), "Hourly 18. December 2026", "11", "00"},
      {"hourly, started, this hour ahead", kFriday, "J;C;4;x;", Utc(2026, 12, 18, 10, 30), "Hourly 18. December 2026", "10", "30"},
      {"weekly on today, ahead", kFriday, "K;C;1;F;", Utc(2026, 12, 18, 10, 30), "Weekly 18. December 2026", "10", "30"},
      {"weekly on today, passed: in 7 days", kFriday, "K;A;1;F;", Utc(2026, 12, 25, 10, 0), "Weekly 25. December 2026", "10", "00"},
      {"weekly on Sunday", kFriday, "A;A;1;A;", Utc(2026, 12, 20, 0, 0), "Weekly 20. December 2026", "00", "00"},
      {"weekly on Thursday: next week", kFriday, "X;D;1;E;", Utc(2026, 12, 24, 23, 45), "Weekly 24. December 2026", "23", "45"},
      {"weekly, letter beyond F: Saturday", kFriday, "K;A;1;Z;", Utc(2026, 12, 19, 10, 0), "Weekly 19. December 2026", "10", "00"},
      {"monthly on the 5th, on the 20th", Utc(2026, 12, 20, 8, 0), "K;A;2;E;", Utc(2027, 1, 5, 10, 0), "Monthly  5. January 2027", "10", "00"},
      {"monthly on the 25th, on the 20th", Utc(2026, 12, 20, 8, 0), "K;A;2;Y;", Utc(2026, 12, 25, 10, 0), "Monthly 25. December 2026", "10", "00"},
      {"monthly on the 31st in February", Utc(2027, 2, 10, 8, 0), "K;A;2;f;", Utc(2027, 2, 28, 10, 0), "Monthly 28. February 2027", "10", "00"},
      {"monthly on the 27th", Utc(2027, 3, 28, 8, 0), "K;A;2;b;", Utc(2027, 4, 27, 10, 0), "Monthly 27. April 2027", "10", "00"},
      {"monthly in March is Mars", Utc(2027, 3, 1, 8, 0), "K;A;2;C;", Utc(2027, 3, 3, 10, 0), "Monthly  3. Mars 2027", "10", "00"},
      {"no hour or minute letter: 24 and 45", kFriday, "?;?;0;S;", Utc(2026, 12, 19, 0, 45), "Daily 19. December 2026", "24", "45"},
      {"no kind", kFriday, "K;A;9;S;", 0, "", "", ""},
      {"short text", kFriday, "K;A", 0, "", "", ""},
  };
  for (const NextRunCase& c : cases) {
    NextRun r = ComputeNextRun("NIGHT", c.time, c.now);
    EXPECT_EQ(r.time, c.expected) << c.name;
    EXPECT_STREQ(r.when, c.when) << c.name;
    EXPECT_STREQ(r.hour, c.hour) << c.name;
    EXPECT_STREQ(r.minute, c.minute) << c.name;
    // The style name is passed through even when there is no next run.
    EXPECT_STREQ(r.style, "NIGHT") << c.name;
  }
}

TEST_F(Schedule, DayCodesOfMonthlyTasks) {
  // A to Z cover days 1 to 26 and b to f days 27 to 31. The small letters start at b, not a, so
  // the two ranges need different offsets.
  const std::pair<int, char> codes[] = {{1, 'A'}, {26, 'Z'}, {27, 'b'}, {31, 'f'}};
  for (auto [day, code] : codes) {
    EXPECT_EQ(MonthlyDayCode(day), code);
    EXPECT_EQ(MonthlyDayFromCode(code), day);
  }
  char text[15];
  // The minute is given as a quarter of the hour, so 3 becomes D, which is 45 minutes.
  MakeTimeText(23, 3, kScheduleMonthly, MonthlyDayCode(31), text);
  EXPECT_STREQ(text, "X;D;2;f;");
}

// UpdateSchedule drops the expired task, closes the gap, finds the earliest run and writes the
// result to table and registry. NIGHT and HOUR both come to 11:00 here, and NIGHT wins because it
// stands first.
TEST_F(Schedule, ExpiredTasksLeaveTheTableAndTheRegistryAndTiesGoToTheFirst) {
  SetNow(kFriday);
  SetEntry(1, "OLD", "A;A;3;S;");     // once today at 00:00: expired
  SetEntry(2, "NIGHT", "L;A;0;S;");   // daily 11:00
  SetEntry(3, "HOUR", "J;A;4;S;");    // hourly from 09:00, not started: 11:00 once started
  for (int n = 4; n <= kScheduleEntries; ++n) SetEntry(n, "LATER", "W;A;0;S;");
  SetEntry(20, "LAST", "X;A;0;S;");
  SettingsStore store;
  for (int n = 1; n <= kScheduleEntries; ++n) WriteScheduleEntry(store, n);

  // Both start with values that must not survive, so the checks fail if UpdateSchedule leaves
  // either one unwritten.
  int64_t next = -1;
  char style[10] = "x";
  UpdateSchedule(&next, style, sizeof style);
  EXPECT_EQ(next, Utc(2026, 12, 18, 11, 0));
  EXPECT_STREQ(style, "NIGHT");
  EXPECT_EQ(Stored("NextScan"), std::to_string(Utc(2026, 12, 18, 11, 0)));
  EXPECT_EQ(Stored("NextStyle"), "NIGHT");
  EXPECT_STREQ(g_nextScanText, std::to_string(next).c_str());
  // The once task is gone; everything moved up one place; the last pair is deleted.
  EXPECT_EQ(Stored("SchInf1Style"), "NIGHT");
  EXPECT_EQ(Stored("SchInf2Time"), "J;A;4;x;");  // 10 o'clock is within an hour of its start
  EXPECT_EQ(Stored("SchInf10Time"), "W;A;0;S;");
  EXPECT_EQ(Stored("SchInf19Style"), "LAST");
  EXPECT_EQ(Stored("SchInf20Style"), "<missing>");
  EXPECT_EQ(Stored("SchInf20Time"), "<missing>");
  // g_schedule counts from 0 and the registry names from 1: LAST moved from place 20 to 19, which
  // is index 18, and index 19 is emptied.
  EXPECT_STREQ(g_schedule[18].style, "LAST");
  EXPECT_EQ(g_schedule[19].time[0], '\0');

  // The once task never comes back, also after the table is read again.
  ReadScheduleTable(store);
  // This update works on what the first one stored, so an old entry left in the registry would
  // show up here.
  UpdateSchedule(&next, style, sizeof style);
  for (const ScheduleEntry& e : g_schedule) EXPECT_STRNE(e.style, "OLD");
}

TEST_F(Schedule, AnHourlyTaskRunsAtItsStartAndThenEveryHour) {
  SetNow(Utc(2026, 12, 18, 13, 10));
  SetEntry(1, "HOUR", "O;C;4;S;");  // hourly from 14:30
  int64_t next = 0;
  char style[10];
  UpdateSchedule(&next, style, sizeof style);
  EXPECT_EQ(next, Utc(2026, 12, 18, 14, 30));  // not an hour early
  EXPECT_STREQ(g_schedule[0].time, "O;C;4;S;");
  SetNow(Utc(2026, 12, 18, 14, 30, 2));  // the view finds it due
  UpdateSchedule(&next, style, sizeof style);
  // Two seconds past 14:30 the slot counts as passed, so the task is marked as started with x and
  // the next run is an hour on. The mark is also stored, so it is still known when the table is
  // read again.
  EXPECT_EQ(next, Utc(2026, 12, 18, 15, 30));
  EXPECT_STREQ(g_schedule[0].time, "O;C;4;x;");
  EXPECT_EQ(Stored("SchInf1Time"), "O;C;4;x;");
}

TEST_F(Schedule, WithEveryTaskGoneThereIsNoNextScan) {
  SetNow(kFriday);
  SetEntry(1, "OLD", "A;A;3;S;");
  // Time and style start out filled to show that UpdateSchedule clears them when no task is left.
  // The time 0 is also stored, which the question about a missed scan takes as nothing planned.
  int64_t next = 5;
  char style[10] = "OLD";
  UpdateSchedule(&next, style, sizeof style);
  EXPECT_EQ(next, 0);
  EXPECT_STREQ(style, "");
  EXPECT_EQ(Stored("NextScan"), "0");
  EXPECT_EQ(Stored("SchInf1Time"), "<missing>");
}

}  // namespace
}  // namespace qtx::testing
