#pragma once
// PELX95's process-wide state: one agent runs at a time, its main thread and its alarm thread
// share these values (see the notes at each).
#include <atomic>
#include <mutex>
#include <cstdint>

#include "guard/common/guard_records.h"
#include "platform/devices/device.h"
#include "platform/sync/objects.h"
#include "platform/ui/ui.h"

namespace pelx {

constexpr uint32_t WM_PELLIX_TRAY = plat::ui::WM_USER + 2;     // from the tray icon
constexpr uint32_t WM_PELLIX_UPDATE = plat::ui::WM_USER + 34;  // settings refresh; the config program sends it too
constexpr const char kAgentClass[] = "PELLIX95";
constexpr const char kSplashClass[] = "PELLIX95_SPLASH";
constexpr const char kConfigClass[] = "PELLIX95_CONFIG";
constexpr const char kVersionText[] = "4.35";
constexpr uint32_t kPathSize = 260;

struct DeviceLink {
  plat::devices::DeviceHandle driver = plat::devices::kInvalidDevice;
  guard::GuardSharedArea* area = nullptr;  // the shared mapping
  plat::sync::Handle event = 0;
  uint32_t driverEvent = 0;                // the event's driver-side handle
  bool attached = false;                   // the driver has taken driverEvent
  plat::sync::Handle alarmThread = 0;
  std::atomic<bool> stopAlarms{false};     // the alarm thread ends before the area goes away
};

struct AgentState {
  char programDir[kPathSize] = {};  // short form, no trailing '\'
  char caption[64] = {};            // "Pellix v4.35"
  plat::ui::Hwnd mainWindow = 0;
  bool noLogo = false;
  bool linked = false;
  DeviceLink link;
  // Null while IPX alerts are off. The main thread frees it while the alarm thread may still
  // run, so both hold ipxLock around it.
  std::mutex ipxLock;
  uint8_t* ipxBuffer = nullptr;
  uint32_t ipxBufferSize = 0;
  // Written by the settings refresh, read by the alarm thread (the file name under logLock).
  std::atomic<uint32_t> logOptions{0};
  std::mutex logLock;
  char logFile[kPathSize + 1] = {};
  bool trayShown = false;
  uint32_t splashLifetimeMs = 1000;
  // Alarm thread only: while today is not after it, the "removed" dialogs stay hidden.
  uint32_t suppressionDate = 0;
  // The alarm dialog on screen: closing the agent ends it first, so that the alarm thread can end.
  std::atomic<plat::ui::Hwnd> alarmDialog{0};
  std::atomic<plat::ui::ThreadId> alarmUiThread{0};
};

AgentState& Agent();
// Back to the state of a fresh process (tests run the agent several times in one process).
void ResetAgentState();

}  // namespace pelx
