/*
 * Forwards a physical sector read from a 32-bit caller to a companion library that lies beside
 * this module. Attaching must come first: it derives the paths from the module's own folder and
 * connects the companion, and a false answer there makes the load fail. After that, a call to the
 * export passes through the thunk, which narrows the arguments and hands the companion's answer
 * back.
 */
#include "sector_bridge.h"

#include <string>

#include "platform/core/bounded.h"
#include "platform/devices/sector_companion.h"
#include "platform/proc/module.h"

namespace {

// Folder + "\QTXLW16.DLL" and folder + "\QTXLW32.DLL"; built at attach.
char g_companionPath[260];
char g_bridgePath[260];

uint16_t ReadPhysicalSectorThunk(uint32_t drive, void* buffer, uint32_t size, uint32_t cylinder, uint32_t head,
                                 uint32_t sector, uint32_t count) {
  // The casts keep the low 16 bits, so drive 0x10080 reads from drive 0x80.
  return plat::devices::CompanionReadPhysicalSector(static_cast<uint16_t>(drive), buffer, size,
                                                    static_cast<uint16_t>(cylinder), static_cast<uint16_t>(head),
                                                    static_cast<uint16_t>(sector), static_cast<uint16_t>(count));
}

bool AttachBridge(plat::proc::ModuleHandle self) {
  std::string own = plat::proc::ModuleFileName(self);
  size_t cut = own.rfind('\\');
  if (cut == std::string::npos) return false;
  // For C:\ALONE\QTXLW32.DLL the folder is C:\ALONE, without the backslash that the names below
  // bring along.
  std::string folder = own.substr(0, cut);
  // A folder too long for the two paths fails the attach rather than cutting them.
  if (!plat::core::CopyBounded(g_companionPath, folder + "\\QTXLW16.DLL")) return false;
  if (!plat::core::CopyBounded(g_bridgePath, folder + "\\QTXLW32.DLL")) return false;
  return plat::devices::ConnectSectorCompanion(g_companionPath);
}

}  // namespace

extern "C" uint32_t PLAT_STDCALL CallReadPhysicalSector(uint32_t drive, void* buffer, uint32_t size,
                                                        uint32_t cylinder, uint32_t head, uint32_t sector,
                                                        uint32_t count) {
  return ReadPhysicalSectorThunk(drive, buffer, size, cylinder, head, sector, count);
}

PLAT_EXPORTS({"CallReadPhysicalSector", 1, PLAT_FN(CallReadPhysicalSector)})
PLAT_MODULE_ATTACH(AttachBridge)
