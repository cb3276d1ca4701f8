#pragma once
// qtxmsg: reads the administrator's alert template QTX.MSG. The strings it hands out stay its
// own and valid until VTR_MSG_Exit or the next VTR_MSG_Init; callers copy them at once.
#include <cstdint>

#include "platform/core/callconv.h"

namespace alerts::msg {

// Bits of the MsgSwitches word VTR_MSG_Control returns: what the template forbids or forces.
enum MsgSwitch : uint32_t {
  kSwNoUserMessage = 0x1,
  kSwNoContinue = 0x2,
  kSwNoAbort = 0x4,
  kSwNoDelete = 0x8,
  kSwNoMove = 0x10,
  kSwNoReportAppend = 0x20,
  kSwNoReportOverwrite = 0x40,
  kSwNoReportNew = 0x80,
  kSwNoReportNormal = 0x100,
  kSwReportFileYes = 0x200,
  kSwReportFileNo = 0x400,
  kSwLogDirectories = 0x800,
  kSwLogFiles = 0x1000,
  kSwNoAutoMode = 0x2000,
};
// Any of these locks the scanner's report options.
inline constexpr uint32_t kSwReportLocked = kSwNoReportAppend | kSwNoReportOverwrite | kSwNoReportNew;

}  // namespace alerts::msg

extern "C" {
uint16_t PLAT_STDCALL VTR_MSG_InterfaceVersion();
// 0: no template or nothing in it; -1: a syntax error; else 1 (switches or values), 2 (texts), 3.
int32_t PLAT_STDCALL VTR_MSG_Init();
// Writes each pointer only when that value was given; returns MsgSwitches.
uint32_t PLAT_STDCALL VTR_MSG_Control(const char** reportName, const char** moveDirectory);
// Writes each pointer only when that text exists.
void PLAT_STDCALL VTR_MSG_Messages(const char** title, const char** inRam, const char** cInRam,
                                     const char** inBs, const char** inFile, const char** inArch,
                                     const char** general);
void PLAT_STDCALL VTR_MSG_Exit();
}
