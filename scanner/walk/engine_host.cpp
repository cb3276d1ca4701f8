// QTX95's host functions: the engine hosts' shared file, memory and disk code, with QTX95's
// answers (a failed read is 0 bytes, a failed sector read 1) and sectors read through the
// statically bound sector bridge.
#include "engine/host/disk_slots.h"
#include "engine/host/host_files.h"
#include "scanner/walk/engine_host.h"
#include "sectorbridge/sector_bridge.h"

namespace qtx {
namespace {

constexpr uint32_t kSectorBytes = 512;

// The size passed on is 512 whatever the count is, so a request for two sectors, 1024 bytes,
// already exceeds it.
bool ReadThroughBridge(uint8_t biosDrive, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                       uint16_t count) {
  // The engine reads into a 512-byte area: the bridge refuses what would not fit it.
  return BridgeReadSectors(biosDrive, buffer, kSectorBytes, cylinder, head, sector, count) == 1;
}

// HostDiskOpen, HostDiskRead, HostDiskClose, ResetDiskSlots and DiskSlotAt all work on this one
// table, so a reset also affects slots that are still in use.
engine::host::DiskSlotTable g_slots(ReadThroughBridge);

}  // namespace

void* ENGINE_HOSTCALL HostAlloc(uint32_t size) { return engine::host::Alloc(size); }
uint16_t ENGINE_HOSTCALL HostFree(void* block) { return engine::host::Free(block); }
uint32_t ENGINE_HOSTCALL HostOpenRead(const char* path) { return engine::host::OpenRead(path); }
uint32_t ENGINE_HOSTCALL HostOpenUpdate(const char* path) { return engine::host::OpenUpdate(path); }
uint32_t ENGINE_HOSTCALL HostCreate(const char* path) { return engine::host::Create(path); }
uint32_t ENGINE_HOSTCALL HostRead(uint32_t handle, void* buffer, uint32_t count) {
  // The last argument is the answer for a failed read. A caller can't tell that 0 from the end of
  // the file, so it must compare the result with the count it asked for.
  return engine::host::Read(handle, buffer, count, 0);
}
uint32_t ENGINE_HOSTCALL HostSeek(uint32_t handle, int32_t offset, uint16_t origin) {
  return engine::host::Seek(handle, offset, origin);
}
uint32_t ENGINE_HOSTCALL HostWrite(uint32_t handle, const void* buffer, uint32_t count) {
  return engine::host::Write(handle, buffer, count);
}
uint16_t ENGINE_HOSTCALL HostClose(uint32_t handle) { return engine::host::Close(handle); }
void ENGINE_HOSTCALL HostIdle(uint16_t step) { engine::host::Idle(step); }
uint16_t ENGINE_HOSTCALL HostDiskQuery() { return 0; }

int32_t ENGINE_HOSTCALL HostDiskOpen(const char* drive, engine::DriveAreaList* list) { return g_slots.Open(drive, list); }
uint16_t ENGINE_HOSTCALL HostDiskRead(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                                      uint16_t count) {
  // Here 1 reports a failure, the reverse of BridgeReadSectors, where 1 means the sectors were
  // read.
  return g_slots.Read(slot, buffer, cylinder, head, sector, count, 1);
}
uint16_t ENGINE_HOSTCALL HostDiskClose(int32_t slot) { return g_slots.Close(slot); }

void ResetDiskSlots() { g_slots.Reset(); }
const engine::host::DiskSlot& DiskSlotAt(int slot) { return g_slots.At(slot); }

int BridgeReadSectors(uint32_t biosDrive, void* buffer, uint32_t bufferSize, uint32_t cylinder, uint32_t head,
                      uint32_t sector, uint32_t count) {
  // Any nonzero answer becomes exactly 1, because ReadThroughBridge compares with 1.
  return CallReadPhysicalSector(biosDrive, buffer, bufferSize, cylinder, head, sector, count) != 0 ? 1 : 0;
}

engine::HostInterface EngineHostInterface() {
  // The shared set comes first and four entries are then replaced; the other way round would lose
  // them. Plain wrappers such as HostAlloc and HostSeek are not entered here, so changing one does
  // not change this table.
  engine::HostInterface h = engine::host::FileAndMemorySlots();
  h.HostRead = HostRead;
  h.HostDiskOpen = HostDiskOpen;
  h.HostDiskRead = HostDiskRead;
  h.HostDiskClose = HostDiskClose;
  return h;
}

}  // namespace qtx
