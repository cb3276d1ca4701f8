/*
 * Decides which scheduled scan comes next and switches the schedule on and off. SetScheduledScan
 * handles the on and off commands and, when switching on, calls ArmScheduler, which either takes
 * over a missed scan or lets UpdateSchedule search the table, and then starts the timer. The
 * result lives in the view's next time and style; UpdateSchedule also saves it as text, from which
 * ArmScheduler can tell a missed scan.
 */
#include "scanner/scheduler/scheduler.h"

#include <cstdlib>
#include <string>

#include "platform/core/bounded.h"
#include "platform/fw/fw.h"
#include "scanner/app/doc_view.h"
#include "scanner/options/options.h"
#include "scanner/options/settings_store.h"
#include "scanner/options/start_options.h"
#include "scanner/resources/resource_ids.h"

namespace qtx {

namespace ui = plat::ui;
using plat::core::CopyBounded;

int g_scheduledScanOn;

namespace {

// Entry i leaves the table: the entries after it move up one place, in memory and under their
// value names, and the last pair of values goes.
void RemoveEntry(SettingsStore& store, int i) {
  // The moved entry at index k is written as number k + 1, as the value names count from 1.
  for (int k = i; k + 1 < kScheduleEntries; ++k) {
    g_schedule[k] = g_schedule[k + 1];
    WriteScheduleEntry(store, k + 1);
  }
  g_schedule[kScheduleEntries - 1] = ScheduleEntry{};
  WriteScheduleEntry(store, kScheduleEntries);
}

}  // namespace

void UpdateSchedule(int64_t* nextTime, char* nextStyle, size_t styleCapacity) {
  SettingsStore store;
  const int64_t now = ScheduleNow();
  int64_t best = 0;
  std::string bestStyle;
  for (int i = 0; i < kScheduleEntries;) {
    ScheduleEntry& e = g_schedule[i];
    if (e.time[0] == '\0') {
      ++i;
      continue;
    }
    // The start mark is set before the next run is computed, so that this pass already reckons
    // hour by hour.
    if (HourlyTaskStarts(e.time, now)) {
      e.time[6] = kHourlyStarted;
      WriteScheduleEntry(store, i + 1);
    }
    NextRun run = ComputeNextRun(e.style, e.time, now);
    if (run.time == 0) {
      // The following entry has moved into place i, so i stays as it is.
      RemoveEntry(store, i);
      continue;
    }
    // 0 stands for no run found yet; at equal times the earlier entry wins.
    if (best == 0 || run.time < best) {
      best = run.time;
      bestStyle = plat::core::FieldText(e.style);
    }
    ++i;
  }
  *nextTime = best;
  if (styleCapacity) CopyBounded(nextStyle, styleCapacity, bestStyle);
  plat::core::FormatBounded(g_nextScanText, sizeof g_nextScanText, "%lld", static_cast<long long>(best));
  CopyBounded(g_nextStyleText, bestStyle);
  store.WriteSetting("NextScan", g_nextScanText);
  store.WriteSetting("NextStyle", g_nextStyleText);
}

void ArmScheduler(CQtxntView& view) {
  bool startMissed = false;
  if (g_nextScanText[0] != '\0') {
    const int64_t remembered = std::strtoll(g_nextScanText, nullptr, 10);
    g_nextScanText[0] = '\0';
    // 0 means that no scan was planned: nothing was missed.
    if (remembered > 0 && remembered < ScheduleNow() &&
        plat::fw::AfxMessageBox("Unable to initiate scan at scheduled time. Start scanning now?", ui::MB_YESNO) ==
            ui::IDYES) {
      startMissed = true;
      // A time in the past makes the view's timer find the scan due at its next tick.
      view.m_nextScheduledTime = remembered;
      CopyBounded(view.m_nextScheduledStyle, g_nextStyleText[0] ? g_nextStyleText : kNormalStyle);
    }
  }
  if (!startMissed) UpdateSchedule(&view.m_nextScheduledTime, view.m_nextScheduledStyle, sizeof view.m_nextScheduledStyle);
  view.SetTimer(kScheduleTimerId, kScheduleTimerMs);
}

void CQtxntView::SetScheduledScan(plat::fw::UINT command) {
  // Choosing on while already on works as a toggle and switches off; a caller that wants to arm
  // afresh clears g_scheduledScanOn first.
  if (command == kCmdScheduledScanOn && g_scheduledScanOn) command = kCmdScheduledScanOff;
  SettingsStore store;
  if (command == kCmdScheduledScanOn) {
    g_scheduledScanOn = 1;
    store.WriteSetting("SchInfActive", "1");
    ArmScheduler(*this);
  } else {
    g_scheduledScanOn = 0;
    store.WriteSetting("SchInfActive", "0");
    KillTimer(kScheduleTimerId);
  }
  m_schedulerCommand = command;
  if (ui::Hwnd notice = ui::FindWindow(kScheduleNoticeClass, ""))
    ui::Post(notice, ui::WM_COMMAND, command == kCmdScheduledScanOn ? kScheduleNoticeOn : kScheduleNoticeOff);
}

}  // namespace qtx
