// The disk functions of the host: eight slots, each a drive opened through the VWIN32 device
// for its parameters, its sectors read through the sector bridge by BIOS drive number. The slot
// table and the request buffers are process-wide; one drive is opened at a time.
#include <cctype>
#include <cstring>

#include "platform/core/le.h"
#include "platform/devices/device.h"
#include "platform/devices/low_memory.h"
#include "platform/devices/vwin32.h"
#include "platform/fs/drives.h"
#include "scanner/engine_host.h"
#include "sectorbridge/sector_bridge.h"

namespace qtx {
namespace {

constexpr uint8_t kDeviceTypeFixed = 5;
constexpr uint32_t kSectorBytes = 512;

DiskSlot g_slots[kDiskSlots];
// The device-parameter block travels as a 32-bit address: it lies where 32 bits reach it.
uint8_t* g_deviceParams = nullptr;

// The -1 of a failed HostDiskOpen is refused here as well, before it can index the table.
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kDiskSlots && g_slots[slot].inUse; }

// BIOS drive of a letter: the diskettes A: and B: are 0 and 1; a later letter reads the BIOS
// disk drives.ini gives it (the first hard disk when it names none).
uint8_t BiosDriveOf(char letter) {
  if (letter == 'A') return 0;
  if (letter == 'B') return 1;
  auto d = plat::fs::FindDrive(letter);
  if (d && d->bios >= 0 && d->bios <= 0xFF) return static_cast<uint8_t>(d->bios);
  return 0x80;
}

bool GetDeviceParameters(uint32_t device, uint32_t driveNumber) {
  // Allocated at the first open and kept for later ones; if it fails, the next open tries again.
  if (!g_deviceParams) g_deviceParams = static_cast<uint8_t*>(plat::devices::AllocLow32(64));
  if (!g_deviceParams) return false;
  memset(g_deviceParams, 0, 64);
  g_deviceParams[0] = 1;  // the medium now in the drive
  plat::devices::DosIoctlRegisters regs{};
  regs.ebx = driveNumber;
  regs.edx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_deviceParams));
  regs.ecx = 0x0860;
  regs.eax = 0x440D;
  // Carry goes in set, so a call that leaves the registers untouched reads as a failure below.
  regs.flags = plat::devices::kCarryFlag;
  uint32_t returned = 0;
  if (!plat::devices::DeviceIoControl(device, plat::devices::kVwin32DosIoctl, &regs, sizeof regs, &regs, sizeof regs,
                                      &returned)) {
    return false;
  }
  return (regs.flags & plat::devices::kCarryFlag) == 0;
}

void AddArea(engine::DriveAreaList* list, uint16_t cylinder, uint16_t head, uint16_t sector, uint16_t count,
             uint8_t kind) {
  // A full list drops the area silently, and count stays at the limit.
  if (list->count >= engine::kMaxDriveAreas) return;
  list->areas[list->count++] = engine::DriveArea{cylinder, head, sector, count, kind};
}

}  // namespace

// Frees the slots without calling CloseDevice; an open slot has to be closed first or its device
// handle is lost.
void ResetDiskSlots() { memset(g_slots, 0, sizeof g_slots); }

// A number outside the table gives slot 0, so the reference is valid; the slot may still be
// unused.
const DiskSlot& DiskSlotAt(int slot) { return g_slots[slot < 0 || slot >= kDiskSlots ? 0 : slot]; }

// Returns 1 for success and 0 for failure; HostDiskRead turns this round for the engine.
int BridgeReadSectors(uint32_t biosDrive, void* buffer, uint32_t bufferSize, uint32_t cylinder, uint32_t head,
                      uint32_t sector, uint32_t count) {
  return CallReadPhysicalSector(biosDrive, buffer, bufferSize, cylinder, head, sector, count) != 0 ? 1 : 0;
}

// Takes the first entry flagged 0x80 with an accepted type; with none, it returns 0 and leaves the
// pair all zero. The sector must hold at least 510 bytes, the end of the fourth entry.
int ParsePartitionTable(const uint8_t* sector, PartitionAreaPair* pair) {
  memset(pair, 0, sizeof *pair);
  struct Entry {
    uint8_t boot, head, sector, type;
    uint16_t cylinder;
  } e[4];
  for (int i = 0; i < 4; ++i) {
    const uint8_t* p = sector + 446 + 16 * i;
    e[i].boot = p[0];
    e[i].head = p[1];
    e[i].sector = p[2] & 0x3F;
    // The top two bits of the sector byte are bits 8 and 9 of the cylinder: bytes 0x41 and 0x05
    // give sector 1, cylinder 0x105, or 261.
    e[i].cylinder = static_cast<uint16_t>(((p[2] & 0xC0) << 2) | p[3]);
    e[i].type = p[4];
  }
  auto dosType = [](uint8_t t) { return t == 1 || t == 4 || t == 6; };
  int active = -1;
  for (int i = 0; i < 4 && active < 0; ++i) {
    uint8_t t = e[i].type;
    if ((dosType(t) || t == 7 || t == 10) && e[i].boot == 0x80) active = i;
  }
  if (active < 0) return 0;
  pair->cylinder1 = e[active].cylinder;
  pair->head1 = e[active].head;
  pair->sector1 = e[active].sector;
  pair->count1 = 1;
  // For type 10 the active entry moves to the second area, and the first goes to the DOS-type
  // entry with the lowest cylinder. Entries at cylinders 200 and 10 give 10; on a tie the earlier
  // entry stays. With no DOS-type entry, both areas name the active one.
  if (e[active].type == 10) {
    pair->cylinder2 = pair->cylinder1;
    pair->head2 = pair->head1;
    pair->sector2 = pair->sector1;
    pair->count2 = 1;
    uint32_t lowest = 0x10000;  // above every cylinder
    for (int i = 0; i < 4; ++i) {
      if (!dosType(e[i].type) || e[i].cylinder >= lowest) continue;
      lowest = e[i].cylinder;
      pair->cylinder1 = e[i].cylinder;
      pair->head1 = e[i].head;
      pair->sector1 = e[i].sector;
      pair->count1 = 1;
    }
  }
  return 1;
}

int32_t ENGINE_HOSTCALL HostDiskOpen(const char* drive, engine::DriveAreaList* list) {
  int32_t slot = -1;
  for (int i = 0; i < kDiskSlots && slot < 0; ++i) {
    if (!g_slots[i].inUse) slot = i;
  }
  // Only the first two characters are looked at, so "c:" and "C:\DIR" both open C:.
  if (slot < 0 || !drive || !drive[0] || drive[1] != ':') return -1;
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(drive[0])));
  if (letter < 'A' || letter > 'Z') return -1;
  uint32_t driveNumber = static_cast<uint32_t>(letter - 'A' + 1);

  uint32_t device = plat::devices::OpenDevice("\\\\.\\vwin32");
  if (device == plat::devices::kInvalidDevice) return -1;
  if (!GetDeviceParameters(device, driveNumber)) {
    // No slot is claimed yet, so nothing else would close this device.
    plat::devices::CloseDevice(device);
    return -1;
  }
  DiskSlot& s = g_slots[slot];
  s.biosDrive = BiosDriveOf(letter);
  // The slot has to be marked before the HostDiskRead below, which refuses one not in use.
  s.inUse = 1;
  s.device = device;
  s.cylinders = plat::core::Le16(g_deviceParams + 4);
  s.bytesPerSector = plat::core::Le16(g_deviceParams + 7);
  s.sectorsPerTrack = plat::core::Le16(g_deviceParams + 20);
  s.heads = plat::core::Le16(g_deviceParams + 22);
  uint8_t deviceType = g_deviceParams[1];

  list->cylinders = s.cylinders;
  list->heads = s.heads;
  list->sectorsPerTrack = s.sectorsPerTrack;
  list->bytesPerSector = s.bytesPerSector;
  list->count = 0;
  if (deviceType != kDeviceTypeFixed) {
    list->deviceClass = engine::kDeviceOther;
    AddArea(list, 0, 0, 1, 1, engine::kAreaBootSector);
    return slot;
  }
  list->deviceClass = engine::kDeviceFixedDisk;
  // Both default areas are listed before the disk is read, so they remain when the read or the
  // parsing gives nothing.
  AddArea(list, 0, 0, 1, 1, engine::kAreaMasterBoot);
  AddArea(list, 0, 1, 1, 1, engine::kAreaBootSector);
  uint8_t mbr[kSectorBytes];
  if (HostDiskRead(slot, mbr, 0, 0, 1, 1) != 0) return slot;
  PartitionAreaPair pair;
  if (!ParsePartitionTable(mbr, &pair)) return slot;
  // Cylinder 0, head 1, sector 1 is in the list already; a partition starting there adds nothing,
  // while one at cylinder 261, head 0 adds a third area.
  if (pair.cylinder1 != 0 || pair.head1 != 1 || pair.sector1 != 1 || pair.count1 != 1) {
    AddArea(list, pair.cylinder1, pair.head1, pair.sector1, pair.count1, engine::kAreaBootSector);
  }
  if (pair.count2 != 0) AddArea(list, pair.cylinder2, pair.head2, pair.sector2, pair.count2, engine::kAreaBootSector);
  return slot;
}

uint16_t ENGINE_HOSTCALL HostDiskRead(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                                      uint16_t count) {
  if (!ValidSlot(slot)) return 1;
  // The engine reads into a 512-byte area: the bridge refuses what would not fit it.
  return BridgeReadSectors(g_slots[slot].biosDrive, buffer, kSectorBytes, cylinder, head, sector, count) ? 0 : 1;
}

uint16_t ENGINE_HOSTCALL HostDiskClose(int32_t slot) {
  if (!ValidSlot(slot)) return engine::kHostFailure;
  // If the device does not close, the slot stays in use with its handle, so the call can be
  // repeated.
  if (!plat::devices::CloseDevice(g_slots[slot].device)) return engine::kHostFailure;
  memset(&g_slots[slot], 0, sizeof g_slots[slot]);
  return 0;
}

}  // namespace qtx
