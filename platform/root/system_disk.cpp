#include "platform/root/system_disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/core/le.h"

namespace plat::root {
namespace {

using core::PutLe16;
using core::PutLe32;

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kTrack = kSystemDiskSectors;
constexpr uint32_t kDiskSectors = kSystemDiskCylinders * kSystemDiskHeads * kSystemDiskSectors;
// The partition fills the disk from the second track on, as partitioning tools of the time did.
constexpr uint32_t kPartitionStart = kTrack;
constexpr uint32_t kPartitionSectors = kDiskSectors - kPartitionStart;
// FAT16 over 32067 sectors: 4 sectors a cluster give 7992 clusters, which 32 sectors of table
// hold (2 bytes each).
constexpr uint32_t kSectorsPerCluster = 4;
constexpr uint32_t kReservedSectors = 1;
constexpr uint32_t kFatCount = 2;
constexpr uint32_t kSectorsPerFat = 32;
constexpr uint32_t kRootEntries = 512;
constexpr uint32_t kRootSectors = kRootEntries * 32 / kSectorSize;
constexpr uint32_t kDataStart = kReservedSectors + kFatCount * kSectorsPerFat + kRootSectors;
constexpr uint32_t kClusters = (kPartitionSectors - kDataStart) / kSectorsPerCluster;
static_assert(kClusters >= 4085 && kClusters < 65525, "a FAT16 volume");
static_assert((kClusters + 2) * 2 <= kSectorsPerFat * kSectorSize, "the table holds every cluster");
static_assert(kPartitionSectors <= 0xFFFF, "the sector count fits the 16-bit field");
constexpr uint8_t kMedia = 0xF8;  // a hard disk
constexpr char kLabel[] = "ULBREK     ";  // 11 characters, in the boot sector and the root folder

// A cylinder/head/sector address as the partition table stores it.
void PutChs(uint8_t* p, uint32_t lba) {
  uint32_t cylinder = lba / (kSystemDiskHeads * kTrack);
  uint32_t head = (lba / kTrack) % kSystemDiskHeads;
  uint32_t sector = lba % kTrack + 1;
  p[0] = static_cast<uint8_t>(head);
  p[1] = static_cast<uint8_t>(sector | ((cylinder >> 8) << 6));
  p[2] = static_cast<uint8_t>(cylinder);
}

std::vector<uint8_t> MasterBootRecord() {
  std::vector<uint8_t> s(kSectorSize, 0);
  uint8_t* entry = &s[0x1BE];
  entry[0] = 0x80;  // the active partition
  PutChs(entry + 1, kPartitionStart);
  entry[4] = 0x04;  // FAT16 of less than 32 MB
  PutChs(entry + 5, kPartitionStart + kPartitionSectors - 1);
  PutLe32(entry + 8, kPartitionStart);
  PutLe32(entry + 12, kPartitionSectors);
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

// The boot sector, both tables and the root folder, which holds only the volume label.
std::vector<uint8_t> VolumeStart() {
  std::vector<uint8_t> v(static_cast<size_t>(kDataStart) * kSectorSize, 0);
  uint8_t* b = v.data();
  b[0] = 0xEB;  // jump over the parameter block to the boot code
  b[1] = 0x3C;
  b[2] = 0x90;
  std::memcpy(b + 3, "ULBREK  ", 8);
  PutLe16(b + 11, kSectorSize);
  b[13] = kSectorsPerCluster;
  PutLe16(b + 14, kReservedSectors);
  b[16] = kFatCount;
  PutLe16(b + 17, kRootEntries);
  PutLe16(b + 19, static_cast<uint16_t>(kPartitionSectors));
  b[21] = kMedia;
  PutLe16(b + 22, kSectorsPerFat);
  PutLe16(b + 24, kTrack);
  PutLe16(b + 26, kSystemDiskHeads);
  PutLe32(b + 28, kPartitionStart);  // hidden sectors before the volume
  PutLe32(b + 32, 0);
  b[36] = 0x80;  // the first hard disk
  b[38] = 0x29;  // the extended fields below are present
  PutLe32(b + 39, 0x19980605);
  std::memcpy(b + 43, kLabel, 11);
  std::memcpy(b + 54, "FAT16   ", 8);
  // The boot code: no system on this volume, so it waits for a key and lets the BIOS go on
  // (int 16h, then int 18h).
  static const uint8_t kBootCode[] = {0xFA, 0x31, 0xC0, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB,
                                      0xCD, 0x16, 0xCD, 0x18, 0xEB, 0xFE};
  std::memcpy(b + 62, kBootCode, sizeof kBootCode);
  b[510] = 0x55;
  b[511] = 0xAA;
  for (uint32_t f = 0; f < kFatCount; ++f) {
    uint8_t* fat = b + static_cast<size_t>(kReservedSectors + f * kSectorsPerFat) * kSectorSize;
    fat[0] = kMedia;
    fat[1] = 0xFF;
    fat[2] = 0xFF;  // cluster 1: end of chain, clean volume
    fat[3] = 0xFF;
  }
  uint8_t* label = b + static_cast<size_t>(kReservedSectors + kFatCount * kSectorsPerFat) * kSectorSize;
  std::memcpy(label, kLabel, 11);
  label[11] = 0x08;  // the volume label entry
  return v;
}

bool WriteAt(int fd, const std::vector<uint8_t>& bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteSystemDiskImage(const std::string& path) {
  std::string tmp = path + ".new";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAt(fd, MasterBootRecord(), 0) &&
            WriteAt(fd, VolumeStart(), static_cast<uint64_t>(kPartitionStart) * kSectorSize) &&
            ftruncate(fd, static_cast<off_t>(static_cast<uint64_t>(kDiskSectors) * kSectorSize)) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
  unlink(tmp.c_str());
  return false;
}

}  // namespace plat::root
