/*
 * Opens drives into a table of slots and lists the sectors where each drive's boot code is
 * expected. Open gets the geometry from the device, fills a slot and the caller's list, then reads
 * the first sector through that same slot so that ParsePartitionTable can name further areas. The
 * device handle is kept until Close, but sector reads use the BIOS drive number and the reader
 * given to the constructor. The slots and the shared parameter block have no lock, so callers must
 * take turns.
 */
#include "engine/host/disk_slots.h"

#include <cstring>

#include "platform/core/ascii.h"
#include "platform/core/le.h"
#include "platform/devices/device.h"
#include "platform/devices/low_memory.h"
#include "platform/devices/vwin32.h"
#include "platform/fs/drives.h"

namespace engine::host {
namespace {

constexpr uint8_t kDeviceTypeFixed = 5;
constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kParamsBytes = 64;

// BIOS drive of a letter: the diskettes A: and B: are 0 and 1; a later letter reads the BIOS
// disk that drives.ini gives it (the first hard disk when it names none).
uint8_t BiosDriveOf(char letter) {
  if (letter == 'A') return 0;
  if (letter == 'B') return 1;
  auto d = plat::fs::FindDrive(letter);
  if (d && d->bios >= 0 && d->bios <= 0xFF) return static_cast<uint8_t>(d->bios);
  return 0x80;
}

// The parameter block travels as a 32-bit register value, so it lies where 32 bits reach it.
// One request at a time, as the device's callers make them.
uint8_t* ParamsBlock() {
  // Allocated once and reused by every later request. If that first allocation fails, the pointer
  // stays null and each Open answers -1.
  static uint8_t* block = static_cast<uint8_t*>(plat::devices::AllocLow32(kParamsBytes));
  return block;
}

bool GetDeviceParameters(uint32_t device, uint32_t driveNumber, uint8_t* params) {
  memset(params, 0, kParamsBytes);
  params[0] = 1;  // the medium now in the drive
  plat::devices::DosIoctlRegisters regs{};
  // These are the registers of the DOS generic block-device request: AX 440Dh, CX 0860h to get
  // device parameters, BL the drive number and DX the block's address.
  regs.ebx = driveNumber;
  regs.edx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(params));
  regs.ecx = 0x0860;
  regs.eax = 0x440D;
  // Carry is set beforehand, so a device that returns without touching the flags counts as failed.
  // Both the call's own result and the carry flag must report success.
  regs.flags = plat::devices::kCarryFlag;
  uint32_t returned = 0;
  if (!plat::devices::DeviceIoControl(device, plat::devices::kVwin32DosIoctl, &regs, sizeof regs, &regs, sizeof regs,
                                      &returned)) {
    return false;
  }
  return (regs.flags & plat::devices::kCarryFlag) == 0;
}

// An area beyond the list's capacity is dropped, which keeps count within the array.
void AddArea(DriveAreaList* list, uint16_t cylinder, uint16_t head, uint16_t sector, uint16_t count, uint8_t kind) {
  if (list->count >= kMaxDriveAreas) return;
  list->areas[list->count++] = DriveArea{cylinder, head, sector, count, kind};
}

}  // namespace

int ParsePartitionTable(const uint8_t* sector, PartitionAreaPair* pair) {
  memset(pair, 0, sizeof *pair);
  struct Entry {
    uint8_t boot, head, sector, type;
    uint16_t cylinder;
  } e[4];
  for (int i = 0; i < 4; ++i) {
    // The table starts at byte 446 of the sector and holds four 16-byte entries.
    const uint8_t* p = sector + 446 + 16 * i;
    e[i].boot = p[0];
    e[i].head = p[1];
    // The sector number takes the low six bits; the top two bits are bits 8 and 9 of the cylinder.
    // Bytes C1h and 05h give sector 1 and cylinder 305h, which is 773.
    e[i].sector = p[2] & 0x3F;
    e[i].cylinder = static_cast<uint16_t>(((p[2] & 0xC0) << 2) | p[3]);
    e[i].type = p[4];
  }
  auto dosType = [](uint8_t t) { return t == 1 || t == 4 || t == 6; };
  int active = -1;
  // The first entry that is both marked active and of a listed type wins. An active entry of
  // another type is passed over, and with none left the pair stays zero.
  for (int i = 0; i < 4 && active < 0; ++i) {
    uint8_t t = e[i].type;
    if ((dosType(t) || t == 7 || t == 10) && e[i].boot == 0x80) active = i;
  }
  if (active < 0) return 0;
  pair->cylinder1 = e[active].cylinder;
  pair->head1 = e[active].head;
  pair->sector1 = e[active].sector;
  pair->count1 = 1;
  // For type 10 the active entry moves to the second area, and the first goes to the DOS partition
  // with the lowest cylinder: of cylinders 200 and 50, the one at 50. On a tie the earlier entry
  // stays. Without a DOS partition both areas name the active entry.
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

// Device handles are not closed here, so this belongs before the first Open or after each open
// slot has been closed.
void DiskSlotTable::Reset() { memset(slots_, 0, sizeof slots_); }

int32_t DiskSlotTable::Open(const char* drive, DriveAreaList* list) {
  int32_t slot = -1;
  for (int i = 0; i < kDiskSlots && slot < 0; ++i) {
    if (!slots_[i].inUse) slot = i;
  }
  // Every check that can answer -1 comes before the slot is filled, so a failed Open leaves the
  // table unchanged.
  if (slot < 0 || !drive || !drive[0] || drive[1] != ':') return -1;
  char letter = plat::core::AsciiUpper(drive[0]);
  if (letter < 'A' || letter > 'Z') return -1;
  uint8_t* params = ParamsBlock();
  if (!params) return -1;

  uint32_t device = plat::devices::OpenDevice("\\\\.\\vwin32");
  if (device == plat::devices::kInvalidDevice) return -1;
  // DOS counts drives from 1 here: A is 1, C is 3.
  if (!GetDeviceParameters(device, static_cast<uint32_t>(letter - 'A' + 1), params)) {
    plat::devices::CloseDevice(device);
    return -1;
  }
  DiskSlot& s = slots_[slot];
  s.biosDrive = BiosDriveOf(letter);
  s.inUse = 1;
  s.device = device;
  // Little-endian words at fixed offsets of the returned block; they are unaligned in part, hence
  // the byte reads.
  s.cylinders = plat::core::Le16(params + 4);
  s.bytesPerSector = plat::core::Le16(params + 7);
  s.sectorsPerTrack = plat::core::Le16(params + 20);
  s.heads = plat::core::Le16(params + 22);

  list->cylinders = s.cylinders;
  list->heads = s.heads;
  list->sectorsPerTrack = s.sectorsPerTrack;
  list->bytesPerSector = s.bytesPerSector;
  list->count = 0;
  if (params[1] != kDeviceTypeFixed) {
    list->deviceClass = kDeviceOther;
    AddArea(list, 0, 0, 1, 1, kAreaBootSector);
    return slot;
  }
  list->deviceClass = kDeviceFixedDisk;
  AddArea(list, 0, 0, 1, 1, kAreaMasterBoot);
  AddArea(list, 0, 1, 1, 1, kAreaBootSector);
  uint8_t mbr[kSectorBytes];
  // Works only because the slot is already marked in use, which Read checks. If the sector cannot
  // be read or names no area, the drive still opens with the two usual areas.
  if (Read(slot, mbr, 0, 0, 1, 1, 1) != 0) return slot;
  PartitionAreaPair pair;
  if (!ParsePartitionTable(mbr, &pair)) return slot;
  // Cylinder 0, head 1, sector 1 is in the list already and is not added twice.
  if (pair.cylinder1 != 0 || pair.head1 != 1 || pair.sector1 != 1 || pair.count1 != 1) {
    AddArea(list, pair.cylinder1, pair.head1, pair.sector1, pair.count1, kAreaBootSector);
  }
  // The second count is nonzero only when the active entry has type 10.
  if (pair.count2 != 0) AddArea(list, pair.cylinder2, pair.head2, pair.sector2, pair.count2, kAreaBootSector);
  return slot;
}

// A bad or free slot and a failed sector read give the same caller-chosen value, which must differ
// from 0 to be told from success.
uint16_t DiskSlotTable::Read(int32_t slot, void* buffer, uint16_t cylinder, uint16_t head, uint16_t sector,
                             uint16_t count, uint16_t failure) {
  if (!Valid(slot)) return failure;
  return reader_(slots_[slot].biosDrive, buffer, cylinder, head, sector, count) ? 0 : failure;
}

uint16_t DiskSlotTable::Close(int32_t slot) {
  if (!Valid(slot)) return kHostFailure;
  if (!plat::devices::CloseDevice(slots_[slot].device)) return kHostFailure;
  // Clearing the slot also frees it, so closing it a second time answers kHostFailure.
  memset(&slots_[slot], 0, sizeof slots_[slot]);
  return 0;
}

}  // namespace engine::host
