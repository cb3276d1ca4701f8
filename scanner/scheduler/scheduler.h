#pragma once
// Scheduled scanning: switching it on and off, arming the view's schedule timer, and the
// recomputation of the next scheduled scan after every due run.
//
// The view's timer 123 (every 2000 ms while scheduled scanning is on) compares its
// m_nextScheduledTime with ScheduleNow(); once due it loads m_nextScheduledStyle, calls
// UpdateSchedule(&m_nextScheduledTime, m_nextScheduledStyle, sizeof m_nextScheduledStyle) and
// starts the scan.
#include <cstddef>
#include <cstdint>

#include "scanner/scheduler/schedule_table.h"

namespace qtx {

class CQtxntView;

// Scheduled scanning is on ("SchInfActive" "1").
extern int g_scheduledScanOn;

constexpr unsigned kScheduleTimerId = 123;
constexpr unsigned kScheduleTimerMs = 2000;
// Commands posted to the maker's program of window class "QkbNt" when scheduling goes on/off.
inline constexpr const char* kScheduleNoticeClass = "QkbNt";
constexpr unsigned kScheduleNoticeOn = 0x8004;
constexpr unsigned kScheduleNoticeOff = 0x8005;

// Marks hourly tasks started, drops expired tasks (in memory and in the registry), and sets
// the next time (0: none) and style to the earliest next run; writes "NextScan"/"NextStyle".
void UpdateSchedule(int64_t* nextTime, char* nextStyle, size_t styleCapacity);

// Uses the remembered "NextScan" once (asking whether a missed scan should start now), else
// computes the next run; then starts the view's timer 123.
void ArmScheduler(CQtxntView& view);

}  // namespace qtx
