#include "guard/agent/device_link.h"

#include <sys/mman.h>

#include <cstring>

#include "guard/agent/agent_state.h"
#include "guard/agent/alarm_thread.h"
#include "guard/common/append_path.h"
#include "platform/core/bounded.h"
#include "platform/devices/pelx_device.h"
#include "platform/fs/attrib.h"
#include "platform/sync/event.h"
#include "platform/sync/thread.h"
#include "platform/sync/wait.h"
#include "platform/ui/ui.h"

namespace pelx {
namespace {

namespace dev = plat::devices;
constexpr uint32_t kDeleteOnClose = 0x04000000;

bool Ioctl(uint32_t code, const void* in = nullptr, uint32_t size = 0) {
  uint32_t got = 0;
  return dev::DeviceIoControl(Agent().link.driver, code, in, size, nullptr, 0, &got);
}

// The file in the program directory when it is there, else the same name one level up.
void DatabasePath(char (&out)[guard::kGuardPathSize], const char* name) {
  const AgentState& a = Agent();
  plat::core::CopyBounded(out, sizeof out, a.programDir);
  guard::AppendPath(out, name);
  if (plat::fs::GetAttributes(out) != plat::fs::kInvalidAttributes) return;
  plat::core::CopyBounded(out, sizeof out, a.programDir);
  char* cut = strrchr(out, '\\');
  if (cut) *cut = '\0';
  guard::AppendPath(out, name);
}

bool Link() {
  AgentState& a = Agent();
  DeviceLink& l = a.link;
  std::string device = std::string("\\\\.\\") + a.programDir;
  if (device.back() != '\\') device += '\\';
  device += guard::kGuardDriverFile;
  l.driver = dev::OpenDevice(device, kDeleteOnClose);
  if (l.driver == dev::kInvalidDevice) return false;
  void* map = mmap(nullptr, sizeof(guard::GuardSharedArea), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return false;
  l.area = static_cast<guard::GuardSharedArea*>(map);
  l.event = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false, guard::kGuardEventName);
  if (!l.event) return false;
  l.driverEvent = dev::OpenVxdHandle(l.event);
  l.area->eventHandle = l.driverEvent;
  DatabasePath(l.area->definitionsPath, "QTXMACRO.DEF");
  DatabasePath(l.area->certificatesPath, "QTXMACRO.CRT");
  plat::ui::Send(a.mainWindow, WM_PELLIX_UPDATE);  // fills the handling values
  l.area->lostAlarms = 0;
  l.area->writeIndex = 0;
  l.area->readIndex = 0;
  uintptr_t address = reinterpret_cast<uintptr_t>(l.area);
  if (!Ioctl(guard::kIoctlPelxAttach, &address, sizeof address)) return false;
  l.attached = true;
  if (!Ioctl(guard::kIoctlPelxStart)) return false;
  l.stopAlarms = false;
  l.alarmThread = plat::sync::StartThread([] { return AlarmThreadProc(); });
  return l.alarmThread != 0;
}

}  // namespace

bool StartGuardDevice() {
  if (Link()) return true;
  plat::ui::MessageBox(0, "Unable to load PELX95.VXD", Agent().caption, plat::ui::MB_OK | plat::ui::MB_ICONHAND);
  StopGuardDevice();
  return false;
}

void StopGuardDevice() {
  DeviceLink& l = Agent().link;
  // The alarm thread finishes the record in hand and ends, so nothing uses the area afterwards.
  if (l.alarmThread) {
    l.stopAlarms = true;
    plat::sync::SetEvent(l.event);
    // A dialog destroyed with the main window leaves its modal loop waiting: wake it.
    if (plat::ui::ThreadId t = Agent().alarmUiThread) plat::ui::PostThreadMessage(t, plat::ui::WM_NULL);
    plat::sync::Wait(l.alarmThread);
    plat::sync::Close(l.alarmThread);
    l.alarmThread = 0;
  }
  if (l.driver != dev::kInvalidDevice) {
    Ioctl(guard::kIoctlPelxStop);
    dev::CloseDevice(l.driver);  // unloads the driver, which lets go of the event handle it took
    l.driver = dev::kInvalidDevice;
  }
  if (l.driverEvent && !l.attached) plat::sync::Close(l.driverEvent);  // never taken by a driver
  l.driverEvent = 0;
  l.attached = false;
  if (l.area) {
    munmap(l.area, sizeof(guard::GuardSharedArea));
    l.area = nullptr;
  }
  if (l.event) {
    plat::sync::Close(l.event);
    l.event = 0;
  }
}

bool NotifyGuardSettings() { return Ioctl(guard::kIoctlPelxReload); }

}  // namespace pelx
