#pragma once
// A fresh root, the test clock and clean options for the dialog tests, and a stand-in for the
// scan worker that walks entries one at a time as the test lets it, keeping the walk's side of
// the stop protocol.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "platform/sync/event.h"
#include "platform/sync/wait.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/options.h"
#include "scanner/run/scan_run.h"

namespace qtx::testing {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// The running modal dialog of a template, or message box.
inline at::WindowQuery ModalDialog(int templateId) {
  at::WindowQuery q;
  q.templateId = templateId;
  q.modal = true;
  return q;
}
// The newest running message box, or 0.
inline ui::Hwnd FindMessageBox() {
  at::WindowQuery q;
  q.modal = true;
  ui::Hwnd found = 0;
  for (ui::Hwnd h : at::Windows(q))
    if (ui::IsMessageBox(h)) found = h;
  return found;
}
inline ui::Hwnd WaitMessageBox() {
  ui::Hwnd box = 0;
  at::WaitUntil([&] { return (box = FindMessageBox()) != 0; });
  return box;
}

// Frees the program's copies of the alert texts (tests start each case without any).
inline void ClearAlertTexts() {
  for (auto& t : g_alertTexts) {
    delete[] t;
    t = nullptr;
  }
}

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::root::MakeTestRoot(); }
  void SetUp() override {
    plat::sync::Clock::UseTestClock(1700000000000);
    std::memset(&g_optionFlags, 0, sizeof g_optionFlags);
    std::memset(&g_additionalOptions, 0, sizeof g_additionalOptions);
    g_scanRun.options.Take(g_optionFlags, g_additionalOptions, SelectedDrives{});
    g_msgSwitches = 0;
    ClearAlertTexts();
    g_scanRun.targetMode = TargetMode::kDrivesWithPercentage;
    g_scanRun.abortPercentage = 0;
    g_listActionBusy = 0;
    ui::SetMainWindow(0);
  }
  // Runs the clock on by a timer period and waits until cond holds.
  static bool TickUntil(const std::function<bool()>& cond) {
    plat::sync::Clock::Advance(1000);
    return at::WaitUntil(cond);
  }
};

// The walk's part: waits for the dialog's start signal, then takes one entry per Step(); at
// each entry it blocks on the start event while a stop is requested and ends with result 1
// when the stop stands.
// The start event the progress dialog sets once it is up, made for one test and closed after it;
// `shared` also hands it to the dialog through g_scanStartEvent.
class ScanStartEvent {
 public:
  explicit ScanStartEvent(bool shared = true) : m_shared(shared) {
    if (m_shared) g_scanStartEvent = handle;
  }
  ~ScanStartEvent() {
    if (m_shared) g_scanStartEvent = 0;
    plat::sync::Close(handle);
  }
  ScanStartEvent(const ScanStartEvent&) = delete;
  ScanStartEvent& operator=(const ScanStartEvent&) = delete;

  const plat::sync::Handle handle = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);

 private:
  const bool m_shared;
};

class StandInWalk {
 public:
  StandInWalk(CScanningDlg& dialog, plat::sync::Handle startEvent) : m_dialog(dialog), m_start(startEvent) {
    m_thread = std::thread([this] { Run(); });
  }
  ~StandInWalk() {
    Finish();
    m_thread.join();
  }
  // Lets the walk take one more entry and waits until it has (or has ended).
  void Step() {
    int target;
    {
      std::lock_guard<std::mutex> lk(m_mu);
      target = ++m_allowed;
    }
    m_cv.notify_all();
    std::unique_lock<std::mutex> lk(m_mu);
    m_cv.wait(lk, [&] { return m_taken >= target || m_ended; });
  }
  // Lets it run to its end as a completed walk (unless it was stopped).
  void Finish() {
    {
      std::lock_guard<std::mutex> lk(m_mu);
      m_finish = true;
    }
    m_cv.notify_all();
    std::unique_lock<std::mutex> lk(m_mu);
    m_cv.wait(lk, [&] { return m_ended; });
  }
  int Entries() {
    std::lock_guard<std::mutex> lk(m_mu);
    return m_taken;
  }
  bool Ended() {
    std::lock_guard<std::mutex> lk(m_mu);
    return m_ended;
  }
  // Waits until the walk is blocked at an entry by a stop request.
  bool WaitBlocked() {
    std::unique_lock<std::mutex> lk(m_mu);
    return m_cv.wait_for(lk, std::chrono::seconds(20), [&] { return m_blocked; });
  }

 private:
  void Run() {
    plat::sync::Wait(m_start);
    ScanResult result = ScanResult::kDone;
    for (;;) {
      {
        std::unique_lock<std::mutex> lk(m_mu);
        m_cv.wait(lk, [&] { return m_allowed > m_taken || m_finish; });
        if (m_finish && m_allowed <= m_taken) break;
      }
      if (m_dialog.m_counters.stopRequest) {
        SetBlocked(true);
        plat::sync::Wait(m_start);
        SetBlocked(false);
        if (m_dialog.m_counters.stopRequest) {
          result = ScanResult::kStopped;
          break;
        }
      }
      m_dialog.m_counters.filesFound++;
      m_dialog.m_counters.filesScanned++;
      m_dialog.m_counters.bytesSinceLastTick += 100;
      {
        std::lock_guard<std::mutex> lk(m_mu);
        ++m_taken;
      }
      m_cv.notify_all();
    }
    // The worker's end of a run.
    m_dialog.m_counters.walkResult = result;
    m_dialog.SetStatusLine(result == ScanResult::kDone ? "** Scan completed **" : "** Scan was aborted by user **");
    m_dialog.EnableOkButton();
    {
      std::lock_guard<std::mutex> lk(m_mu);
      m_ended = true;
    }
    m_cv.notify_all();
  }

  void SetBlocked(bool on) {
    {
      std::lock_guard<std::mutex> lk(m_mu);
      m_blocked = on;
    }
    m_cv.notify_all();
  }

  CScanningDlg& m_dialog;
  plat::sync::Handle m_start;
  std::thread m_thread;
  std::mutex m_mu;
  std::condition_variable m_cv;
  int m_allowed = 0, m_taken = 0;
  bool m_finish = false, m_ended = false;
  bool m_blocked = false;
};

}  // namespace qtx::testing
