/*
 * Exposes one shared device object as plain C calls: IpcMainInit opens the driver and starts its
 * alerts, IpcMainExit stops the monitor and closes the driver.
 */
#pragma once
// The sixteen exports of UmxIpc32.so (caller-cleans, plain names); 0 success, -1 failure.
#include <cstdint>

#include "monitor/lib/ipc_monitor.h"

extern "C" {
int PLAT_CDECL IpcMainInit(int);
int PLAT_CDECL IpcMainExit(int);
int PLAT_CDECL IpcGetMonOpt(umx::MonOpt* opt);
int PLAT_CDECL IpcDefMonOpt(umx::MonOpt* opt);
int PLAT_CDECL IpcSetMonOpt(umx::MonOpt* opt);
int PLAT_CDECL IpcSavMonOpt(umx::MonOpt* opt);
int PLAT_CDECL IpcGetAlrOpt(umx::AlrOpt* opt);
int PLAT_CDECL IpcDefAlrOpt(umx::AlrOpt* opt);
int PLAT_CDECL IpcSetAlrOpt(umx::AlrOpt* opt);
int PLAT_CDECL IpcSavAlrOpt(umx::AlrOpt* opt);
int PLAT_CDECL IpcGetLst(uint32_t listBox, int list);
int PLAT_CDECL IpcDefLst(uint32_t listBox, int list);
// The list comes before the box here and in IpcSavLst, the reverse of the two calls above; both
// are integers, so swapped arguments still compile.
int PLAT_CDECL IpcSetLst(int list, uint32_t listBox);
int PLAT_CDECL IpcSavLst(int list, uint32_t listBox);
int PLAT_CDECL IpcVerStr(int list, const char* text);
int PLAT_CDECL IpcApcRegs(umx::AlertProc proc);
}
