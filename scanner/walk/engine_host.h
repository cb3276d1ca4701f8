#pragma once
// QTX95's host for the engine: the fourteen host functions over the DOS namespace, fresh
// zero-filled pages and the disk services, and the table of eight disk slots through which the
// boot areas of a drive are read by BIOS drive number and cylinder/head/sector.
#include <cstdint>

#include "engine/engine_records.h"
#include "engine/host/disk_slots.h"

namespace qtx {

constexpr int kDiskSlots = engine::host::kDiskSlots;
using engine::host::DiskSlot;
using engine::host::PartitionAreaPair;
using engine::host::ParsePartitionTable;

// The host slots, as QTX95 places them into its EngineInfo.
engine::HostInterface EngineHostInterface();

void* ENGINE_HOSTCALL HostAlloc(uint32_t size);
uint16_t ENGINE_HOSTCALL HostFree(void* block);
uint32_t ENGINE_HOSTCALL HostOpenRead(const char* path);
uint32_t ENGINE_HOSTCALL HostOpenUpdate(const char* path);
uint32_t ENGINE_HOSTCALL HostCreate(const char* path);
uint32_t ENGINE_HOSTCALL HostRead(uint32_t handle, void* buffer, uint32_t count);
uint32_t ENGINE_HOSTCALL HostSeek(uint32_t handle, int32_t offset, uint16_t origin);
uint32_t ENGINE_HOSTCALL HostWrite(uint32_t handle, const void* buffer, uint32_t count);
uint16_t ENGINE_HOSTCALL HostClose(uint32_t handle);
void ENGINE_HOSTCALL HostIdle(uint16_t step);
int32_t ENGINE_HOSTCALL HostDiskOpen(const char* drive, engine::DriveAreaList* list);
uint16_t ENGINE_HOSTCALL HostDiskRead(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                                      uint16_t count);
uint16_t ENGINE_HOSTCALL HostDiskQuery();
uint16_t ENGINE_HOSTCALL HostDiskClose(int32_t slot);

// Marks all eight slots free (once at start-up, before the engine starts).
void ResetDiskSlots();
// The slot table, for the boot-sector display and tests.
const DiskSlot& DiskSlotAt(int slot);
// 1 when the sector bridge read the sectors.
int BridgeReadSectors(uint32_t biosDrive, void* buffer, uint32_t bufferSize, uint32_t cylinder, uint32_t head,
                      uint32_t sector, uint32_t count);

}  // namespace qtx
