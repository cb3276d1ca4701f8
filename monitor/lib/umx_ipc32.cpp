// UmxIpc32.so: loads, configures, starts and stops the monitor driver and receives its alerts.
#include "monitor/lib/umx_ipc32.h"

#include <string>

#include "platform/devices/device.h"
#include "platform/fs/path.h"
#include "platform/proc/module.h"
#include "platform/sync/thread.h"
#include "platform/sync/wait.h"

namespace {

umx::IpcDevice g_device;

constexpr uint32_t kDeleteOnClose = 0x04000000;

void PLAT_STDCALL DriverAlertApc(uintptr_t record) { g_device.OnDriverAlert(record); }

uint32_t RunAlertThread(void*) {
  if (g_device.RegisterAlertApc(&DriverAlertApc) != 0) return 0;
  for (;;) plat::sync::SleepEx(plat::sync::kInfinite, true);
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
  // A handle kept from an earlier failed start is closed first, so it does not leak.
  if (g_device.handle) {
    plat::devices::CloseDevice(g_device.handle);
    g_device.handle = 0;
  }
  plat::devices::DeviceHandle h = plat::devices::OpenDevice("\\\\.\\UMXMON32.VXD", kDeleteOnClose);
  if (h == plat::devices::kInvalidDevice) return -1;
  g_device.handle = h;
  if (g_device.RunStartSequence(0) != 0) return -1;
  // A thread that cannot start means no alerts: that is a failed start.
  plat::sync::Handle thread = plat::sync::StartThread(&RunAlertThread, nullptr);
  if (!thread) return -1;
  plat::sync::Close(thread);
  return 0;
}

int PLAT_CDECL IpcMainExit(int) {
  if (!g_device.handle) return 0;
  if (g_device.StopMonitor(0) != 0) return -1;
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
