// The engine library's host functions: the hosts' shared file and disk code, with the library's
// answers (0xFFFF for a failed read), and sector reads through the sector bridge loaded by name
// from the library's own folder for every read.
#include <string>

#include "engine/host/host_files.h"
#include "engine/lib/library_state.h"
#include "platform/proc/module.h"
#include "sectorbridge/sector_bridge.h"

namespace qtxengnt {
namespace {

constexpr uint32_t kSectorBytes = 512;

bool ReadThroughBridge(uint8_t biosDrive, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                       uint16_t count) {
  plat::proc::ModuleHandle bridge = plat::proc::LoadModule(std::string(g_library.folder) + "\\QTXLW32.DLL");
  if (!bridge) return false;
  auto read = reinterpret_cast<CallReadPhysicalSectorFn>(plat::proc::FindExport(bridge, "CallReadPhysicalSector"));
  bool ok = read && read(biosDrive, buffer, kSectorBytes, cylinder, head, sector, count) != 0;
  plat::proc::FreeModule(bridge);
  return ok;
}

uint32_t ENGINE_HOSTCALL Read(uint32_t handle, void* buffer, uint32_t count) {
  return engine::host::Read(handle, buffer, count, engine::kHostFailure);
}
int32_t ENGINE_HOSTCALL DiskOpen(const char* drive, engine::DriveAreaList* list) {
  return g_library.disks.Open(drive, list);
}
uint16_t ENGINE_HOSTCALL DiskRead(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                                  uint16_t count) {
  return g_library.disks.Read(slot, buffer, cylinder, head, sector, count, engine::kHostFailure);
}
uint16_t ENGINE_HOSTCALL DiskClose(int32_t slot) { return g_library.disks.Close(slot); }

}  // namespace

LibraryState::LibraryState() : disks(ReadThroughBridge) {}

engine::HostInterface LibraryHostInterface() {
  engine::HostInterface h = engine::host::FileAndMemorySlots();
  h.HostRead = Read;
  h.HostDiskOpen = DiskOpen;
  h.HostDiskRead = DiskRead;
  h.HostDiskClose = DiskClose;
  return h;
}

}  // namespace qtxengnt
