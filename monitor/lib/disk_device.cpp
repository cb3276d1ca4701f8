/*
 * Sends BIOS-style register requests to a device driver and uses them to list the boot sectors of
 * the hard disks. DiskDevice packs places into registers, and its transfers and queries meet in
 * Request. The BootLocator constructor walks the partition tables and fills two lists, one of
 * table records and one of FAT partitions; Next hands out the first list, then the second. A
 * location's kind field has two uses: a sector count for Read and Write, a record type in the
 * lists.
 */
#include "monitor/lib/disk_device.h"

#include <cstdio>
#include <cstring>

#include "platform/core/le.h"
#include "platform/devices/device.h"

namespace umx {
namespace dev = plat::devices;
namespace {
constexpr uint32_t kDeleteOnClose = 0x04000000;
bool IsFatType(uint8_t t) { return t == 1 || t == 4 || t == 6 || t == 11 || t == 12 || t == 14; }
bool HasTable(const uint8_t* s) { return s[510] == 0x55 && s[511] == 0xAA; }
}  // namespace

DiskDevice::DiskDevice() {
  dev::DeviceHandle h = dev::OpenDevice(std::string("\\\\.\\") + kDiskDevice, kDeleteOnClose);
  if (h != dev::kInvalidDevice) handle_ = h;
}

DiskDevice::~DiskDevice() {
  if (handle_) dev::CloseDevice(handle_);
}

// Gives -1 without a handle, when the driver call fails, or when bit 0 of the returned flags, the
// carry flag by which the BIOS reports errors, is set.
int DiskDevice::Request(DiskRegs& regs, void* buffer, uint32_t size) {
  if (!handle_) return -1;
  uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
  regs.ebx = static_cast<uint32_t>(address);
  regs.bufferHigh = static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32);
  // The field has 16 bits: without the cap a size of 0x10000 would be passed as 0.
  regs.bufferSize = static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size);
  regs.flags = 0;
  uint32_t returned = 0;
  if (!dev::DeviceIoControl(handle_, kIoctlZoldevInt13, &regs, sizeof regs, &regs, sizeof regs, &returned)) return -1;
  return regs.flags & 1 ? -1 : 0;
}

int DiskDevice::Reset() {
  DiskRegs r{};
  r.eax = AxOf(0, 0);
  r.edx = DxOf(0, 0x80);
  return Request(r, nullptr, 0);
}

int DiskDevice::Parameters(uint16_t drive, DiskLocation* out) {
  DiskRegs r{};
  r.eax = AxOf(8, 0);
  r.edx = DxOf(0, drive);
  if (Request(r, nullptr, 0) != 0) return -1;
  // The BIOS answers the highest cylinder and head numbers; the counts are one more.
  out->drive = drive;
  // With CX = 0xFFFF the highest cylinder is 0xFF + 0x300 = 1023, so the count is 1024, and 63
  // sectors per track.
  out->cylinder = static_cast<uint16_t>(CylinderOfCx(r.ecx) + 1);
  out->head = static_cast<uint16_t>(((r.edx >> 8) & 0xFF) + 1);
  out->sector = SectorOfCx(r.ecx);
  out->kind = 0;
  return out->sector ? 0 : -1;
}

int DiskDevice::Linear(const DiskLocation& at, LinearLocation* out) {
  DiskLocation geometry;
  if (at.sector == 0 || Parameters(at.drive, &geometry) != 0) return -1;
  out->driveIndex = static_cast<uint16_t>(at.drive < 0x80 ? at.drive : at.drive - 0x7E);
  // Sectors count from 1, hence the final -1 and the refusal of sector 0 above. With 255 heads and
  // 63 sectors, cylinder 1, head 0, sector 1 gives 255 * 63 = 16065.
  out->sector = (static_cast<uint32_t>(at.cylinder) * geometry.head + at.head) * geometry.sector + at.sector - 1;
  out->sectorHigh = 0;
  out->kind = at.kind;
  return 0;
}

int DiskDevice::ResetBeforeDiskette(uint16_t drive) {
  if (drive >= 0x80) return 0;
  DiskRegs r{};
  r.eax = AxOf(0, 0);
  r.edx = DxOf(0, drive);
  return Request(r, nullptr, 0);
}

// Writes back the bytes just read from cylinder 3, so the contents stay the same; if the read
// fails, nothing is written.
int DiskDevice::ProbeWriteProtect(uint16_t drive) {
  uint8_t sector[512], status = 0;
  DiskLocation at{drive, 3, 0, 1, 1};
  if (Read(sector, sizeof sector, at, &status) != 0) return -1;
  return Write(sector, sizeof sector, at, &status);
}

// Asks for sector 18 of the first track, which a diskette formatted with fewer sectors per track
// does not have.
int DiskDevice::ProbeDensity(uint16_t drive) {
  uint8_t sector[512], status = 0;
  return Read(sector, sizeof sector, DiskLocation{drive, 0, 0, 18, 1}, &status);
}

int DiskDevice::Transfer(uint8_t function, void* buffer, uint32_t size, const DiskLocation& at, uint8_t* status) {
  DiskRegs r{};
  r.eax = AxOf(function, static_cast<uint8_t>(at.kind));
  r.ecx = CxOf(at.cylinder, at.sector);
  r.edx = DxOf(at.head, at.drive);
  int result = Request(r, buffer, size);
  if (status) *status = static_cast<uint8_t>(r.eax >> 8);
  return result;
}

int DiskDevice::Read(void* buffer, uint32_t size, const DiskLocation& at, uint8_t* status) {
  return Transfer(2, buffer, size, at, status);
}

int DiskDevice::Write(void* buffer, uint32_t size, const DiskLocation& at, uint8_t* status) {
  return Transfer(3, buffer, size, at, status);
}

// status_ stays -1 until every step has succeeded and at least one FAT partition was found, and
// Next refuses to work until then.
BootLocator::BootLocator() {
  if (records_.Status() != 0 || partitions_.Status() != 0 || disk_.Status() != 0) return;
  if (AddMasterBootRecords() != 0 || AddExtendedChains() != 0) return;
  if (partitions_.Count() == 0) return;
  status_ = 0;
}

int BootLocator::AddMasterBootRecords() {
  uint8_t sector[1024];
  for (uint16_t drive = 0x80; drive < 0x88; ++drive) {
    // Drives are numbered without gaps, so the first unreadable one ends the search; it is an
    // error only if no disk was found.
    if (disk_.Read(sector, sizeof sector, DiskLocation{drive, 0, 0, 1, 1}, nullptr) != 0) break;
    DiskLocation mbr{drive, 0, 0, 1, kKindMbr};
    if (records_.Append(&mbr) != 0) return -1;
    ++disks_;
    if (AddFirstFatPartition(drive, sector) != 0) return -1;
  }
  return disks_ ? 0 : -1;
}

int BootLocator::AddExtendedChains() {
  uint8_t sector[1024];
  for (uint16_t drive = 0x80; drive < 0x88; ++drive) {
    if (disk_.Read(sector, sizeof sector, DiskLocation{drive, 0, 0, 1, 1}, nullptr) != 0) return 0;
    // Each record read replaces the buffer; the record list's capacity bounds the chain.
    while (AddExtendedEntry(drive, sector) == 0) {
      if (AddFirstFatPartition(drive, sector) != 0) return -1;
    }
  }
  return 0;
}

// Lists at most one partition per table, the first of a FAT type with 64 sectors or more. A sector
// without a table, or with no such entry, is no error.
int BootLocator::AddFirstFatPartition(uint16_t drive, const uint8_t* sector) {
  if (!HasTable(sector)) return 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t* e = sector + 446 + 16 * i;
    uint32_t count = plat::core::Le32(e + 12);
    if (!IsFatType(e[4]) || count < 64) continue;
    PartitionRecord p{};
    p.drive = drive;
    p.bootIndicator = e[0];
    p.type = e[4];
    p.startHead = e[1];
    p.startSector = e[2] & 0x3F;
    // The top two bits of the sector byte are cylinder bits 8 and 9: bytes 0x41 and 0x05 give
    // sector 1, cylinder 0x105 = 261.
    p.startCylinder = static_cast<uint16_t>(e[3] | (e[2] & 0xC0) << 2);
    p.endHead = e[5];
    p.endSector = e[6] & 0x3F;
    p.endCylinder = static_cast<uint16_t>(e[7] | (e[6] & 0xC0) << 2);
    p.firstSector = plat::core::Le32(e + 8);
    p.sectorCount = count;
    return partitions_.Append(&p);
  }
  return 0;
}

// Follows the first extended entry and overwrites sector with the record it points to, so the
// caller can pass the same buffer again for the next link.
int BootLocator::AddExtendedEntry(uint16_t drive, uint8_t* sector) {
  if (!HasTable(sector)) return -1;
  for (int i = 0; i < 4; ++i) {
    const uint8_t* e = sector + 446 + 16 * i;
    if (e[4] != 5 && e[4] != 15) continue;
    DiskLocation at{drive, static_cast<uint16_t>(e[3] | (e[2] & 0xC0) << 2), e[1],
                    static_cast<uint16_t>(e[2] & 0x3F), kKindExtended};
    // Listed before it is read, so a record that cannot be read still gets its place in the list.
    if (records_.Append(&at) != 0) return -1;
    DiskLocation read = at;
    read.kind = 1;
    return disk_.Read(sector, 1024, read, nullptr);
  }
  return -1;
}

int BootLocator::Rewind() {
  records_.Rewind();
  partitions_.Rewind();
  inPartitions_ = false;
  return 0;
}

int BootLocator::Next(DiskLocation* out, LinearLocation* linear) {
  if (status_ != 0) return -1;
  // When the records run out, the same call goes on to the first partition, and the flag keeps
  // later calls there until Rewind.
  if (!inPartitions_ && records_.ReadNext(out) != 0) inPartitions_ = true;
  if (inPartitions_) {
    PartitionRecord p;
    if (partitions_.ReadNext(&p) != 0) return -1;
    *out = DiskLocation{p.drive, p.startCylinder, p.startHead, p.startSector, kKindPartitionBoot};
  }
  return linear ? disk_.Linear(*out, linear) : 0;
}

int BootLocator::FileNameOf(const DiskLocation& at, char* out, uint32_t size) {
  // The limits keep each number within its hex digits and the name at eight characters: drive
  // 0x80, cylinder 261, head 1, sector 1 gives 01050101.SRA, which needs 13 bytes with the
  // terminator.
  if (at.drive < 0x80 || at.drive > 0x8F || at.cylinder >= 1024 || at.head >= 256 || at.sector >= 64) return -1;
  int n = snprintf(out, size, "%01X%03X%02X%02X.SRA", at.drive - 0x80, at.cylinder, at.head, at.sector);
  return n > 0 && static_cast<uint32_t>(n) < size ? 0 : -1;
}

}  // namespace umx
