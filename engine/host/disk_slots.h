#pragma once
// The disk slots of an engine host: up to eight drives open at a time, each opened through the
// VWIN32 device for its parameters and its list of boot areas (for a fixed disk the master boot
// record, the first partition's usual boot sector and what the partition table names). Sectors
// are read by BIOS drive number through the host's own sector reader.
#include <cstdint>

#include "engine/engine_records.h"

namespace engine::host {

constexpr int kDiskSlots = 8;

struct DiskSlot {
  uint8_t biosDrive;
  uint8_t inUse;
  uint32_t device;  // the VWIN32 handle, open while the slot is in use
  uint16_t cylinders;
  uint16_t heads;
  uint16_t sectorsPerTrack;
  uint16_t bytesPerSector;
};

// The boot areas the partition table names: the first (the active DOS partition's boot
// sector, or for a boot manager the lowest-starting DOS partition's) and a second one.
struct PartitionAreaPair {
  uint16_t cylinder1, head1, sector1, count1;
  uint16_t cylinder2, head2, sector2, count2;
};

// 1 when the table names an area, else 0.
int ParsePartitionTable(const uint8_t* sector, PartitionAreaPair* pair);

// A host's sector reader: true when the 512-byte buffer holds the sectors.
using SectorReader = bool (*)(uint8_t biosDrive, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                              uint16_t count);

class DiskSlotTable {
 public:
  explicit DiskSlotTable(SectorReader reader) : reader_(reader) {}
  // Marks all slots free.
  void Reset();
  // The HostDiskOpen contract: a slot index, or -1.
  int32_t Open(const char* drive, DriveAreaList* list);
  // The HostDiskRead contract, with the host's own failure value.
  uint16_t Read(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector, uint16_t count,
                uint16_t failure);
  // 0, or 0xFFFF with the slot still in use.
  uint16_t Close(int32_t slot);
  const DiskSlot& At(int slot) const { return slots_[slot < 0 || slot >= kDiskSlots ? 0 : slot]; }

 private:
  bool Valid(int32_t slot) const { return slot >= 0 && slot < kDiskSlots && slots_[slot].inUse; }
  SectorReader reader_;
  DiskSlot slots_[kDiskSlots] = {};
};

}  // namespace engine::host
