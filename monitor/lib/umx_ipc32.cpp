// UmxIpc32.so: loads, configures, starts and stops the monitor driver and receives its alerts.
#include "monitor/lib/umx_ipc32.h"

#include <atomic>
#include <memory>
#include <string>

#include "platform/devices/device.h"
#include "platform/fs/path.h"
#include "platform/proc/module.h"
#include "platform/sync/event.h"
#include "platform/sync/thread.h"
#include "platform/sync/wait.h"

namespace {

umx::IpcDevice g_device;

constexpr uint32_t kDeleteOnClose = 0x04000000;
// Bounds on the waits for the alert thread: its registration is one request to the driver, and
// an idle thread ends as soon as it is woken.
constexpr uint32_t kRegistrationWaitMs = 10000;
constexpr uint32_t kEndWaitMs = 5000;

// What the alert thread of one session shares with the library's side of it.
struct AlertSession {
  std::atomic<bool> stop{false};
  std::atomic<bool> registered{false};
  std::atomic<bool> inAlert{false};  // handling an alert, which may wait for the user
  plat::sync::Handle ready = 0;      // the thread's own handle of the event it sets once registered
};
thread_local AlertSession* t_session = nullptr;

void PLAT_STDCALL DriverAlertApc(uintptr_t record) {
  if (t_session) t_session->inAlert = true;
  g_device.OnDriverAlert(record);
  if (t_session) t_session->inAlert = false;
}

// The alert thread of the running session: one per successful IpcMainInit, ended by
// IpcMainExit (or by the next IpcMainInit).
struct AlertThread {
  plat::sync::Handle thread = 0;
  std::shared_ptr<AlertSession> session;
};
AlertThread g_alerts;

uint32_t RunAlertThread(const std::shared_ptr<AlertSession>& s) {
  t_session = s.get();
  bool ok = g_device.RegisterAlertApc(&DriverAlertApc) == 0;
  s->registered = ok;
  plat::sync::SetEvent(s->ready);
  plat::sync::Close(s->ready);
  if (!ok) return 1;
  while (!s->stop) plat::sync::SleepEx(plat::sync::kInfinite, true);
  return 0;
}

// Wakes the thread from its wait and lets it end. A thread busy with an alert (its warning may
// wait for the user) is not waited for: it ends by itself once that alert is done.
void EndAlertThread() {
  if (!g_alerts.thread) return;
  g_alerts.session->stop = true;
  plat::sync::QueueApc(g_alerts.thread, [] {});
  if (!g_alerts.session->inAlert && plat::sync::ThreadIdOf(g_alerts.thread) != plat::sync::CurrentThreadId())
    plat::sync::Wait(g_alerts.thread, kEndWaitMs);
  plat::sync::Close(g_alerts.thread);
  g_alerts = {};
}

// Starts the alert thread and waits for its registration with the driver, which must come from
// the thread that is to receive the alerts. False when the thread could not start or the driver
// refused the routine: the monitor would run without alerts and nobody would know.
bool StartAlertThread() {
  auto session = std::make_shared<AlertSession>();
  plat::sync::Handle ready = plat::sync::NewEvent(plat::sync::EventReset::kManual, false);
  session->ready = plat::sync::Duplicate(ready);  // each side closes its own handle
  plat::sync::Handle thread =
      ready && session->ready ? plat::sync::StartThread([session] { return RunAlertThread(session); }) : 0;
  if (!thread) {
    plat::sync::Close(ready);
    plat::sync::Close(session->ready);
    return false;
  }
  bool answered = plat::sync::Wait(ready, kRegistrationWaitMs) == plat::sync::kWaitObject0;
  plat::sync::Close(ready);
  g_alerts = {thread, session};
  if (answered && session->registered) return true;
  EndAlertThread();
  return false;
}

}  // namespace

extern "C" {

int PLAT_CDECL IpcMainInit(int) {
  std::string program = plat::proc::ModuleFileName(nullptr);
  if (program.size() >= 260) return -1;
  size_t cut = program.rfind('\\');
  if (cut == std::string::npos) return -1;
  std::string folder = program.substr(0, cut == 2 ? 3 : cut);
  if (!plat::fs::SetCurrentDirectory(folder)) return -1;
  // What an earlier start left (its alert thread, a handle kept from a failed start) goes first.
  EndAlertThread();
  if (g_device.handle) {
    plat::devices::CloseDevice(g_device.handle);
    g_device.handle = 0;
  }
  plat::devices::DeviceHandle h = plat::devices::OpenDevice("\\\\.\\UMXMON32.VXD", kDeleteOnClose);
  if (h == plat::devices::kInvalidDevice) return -1;
  g_device.handle = h;
  if (g_device.RunStartSequence(0) != 0) return -1;
  // No alert thread, or one the driver did not take, means no alerts: that is a failed start,
  // which the caller reports (and may try again).
  if (!StartAlertThread()) return -1;
  return 0;
}

int PLAT_CDECL IpcMainExit(int) {
  if (!g_device.handle) return 0;
  if (g_device.StopMonitor(0) != 0) return -1;
  EndAlertThread();  // no alerts come after the stop
  if (!plat::devices::CloseDevice(g_device.handle)) return -1;
  g_device.handle = 0;
  return 0;
}

int PLAT_CDECL IpcGetMonOpt(umx::MonOpt* opt) { return g_device.GetMonOpt(opt); }
int PLAT_CDECL IpcDefMonOpt(umx::MonOpt* opt) { return g_device.DefMonOpt(opt); }
int PLAT_CDECL IpcSetMonOpt(umx::MonOpt* opt) { return g_device.SetMonOpt(opt); }
int PLAT_CDECL IpcSavMonOpt(umx::MonOpt* opt) { return g_device.SavMonOpt(opt); }
int PLAT_CDECL IpcGetAlrOpt(umx::AlrOpt* opt) { return g_device.GetAlrOpt(opt); }
int PLAT_CDECL IpcDefAlrOpt(umx::AlrOpt* opt) { return g_device.DefAlrOpt(opt); }
int PLAT_CDECL IpcSetAlrOpt(umx::AlrOpt* opt) { return g_device.SetAlrOpt(opt); }
int PLAT_CDECL IpcSavAlrOpt(umx::AlrOpt* opt) { return g_device.SavAlrOpt(opt); }
int PLAT_CDECL IpcGetLst(uint32_t listBox, int list) { return g_device.GetLst(listBox, list); }
int PLAT_CDECL IpcDefLst(uint32_t listBox, int list) { return g_device.DefLst(listBox, list); }
int PLAT_CDECL IpcSetLst(int list, uint32_t listBox) { return g_device.SetLst(list, listBox); }
int PLAT_CDECL IpcSavLst(int list, uint32_t listBox) { return g_device.SavLst(list, listBox); }
int PLAT_CDECL IpcVerStr(int list, const char* text) { return g_device.VerStr(list, text); }
int PLAT_CDECL IpcApcRegs(umx::AlertProc proc) { return g_device.SetAlertProc(proc); }

}  // extern "C"

PLAT_EXPORTS({"IpcMainInit", 0, PLAT_FN(IpcMainInit)}, {"IpcMainExit", 0, PLAT_FN(IpcMainExit)},
             {"IpcGetMonOpt", 0, PLAT_FN(IpcGetMonOpt)}, {"IpcDefMonOpt", 0, PLAT_FN(IpcDefMonOpt)},
             {"IpcSetMonOpt", 0, PLAT_FN(IpcSetMonOpt)}, {"IpcSavMonOpt", 0, PLAT_FN(IpcSavMonOpt)},
             {"IpcGetAlrOpt", 0, PLAT_FN(IpcGetAlrOpt)}, {"IpcDefAlrOpt", 0, PLAT_FN(IpcDefAlrOpt)},
             {"IpcSetAlrOpt", 0, PLAT_FN(IpcSetAlrOpt)}, {"IpcSavAlrOpt", 0, PLAT_FN(IpcSavAlrOpt)},
             {"IpcGetLst", 0, PLAT_FN(IpcGetLst)}, {"IpcDefLst", 0, PLAT_FN(IpcDefLst)},
             {"IpcSetLst", 0, PLAT_FN(IpcSetLst)}, {"IpcSavLst", 0, PLAT_FN(IpcSavLst)},
             {"IpcVerStr", 0, PLAT_FN(IpcVerStr)}, {"IpcApcRegs", 0, PLAT_FN(IpcApcRegs)})
