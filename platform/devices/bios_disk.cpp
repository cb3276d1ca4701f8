/*
 * Turns configured drives into BIOS disks and reads sectors from their image files. Lookup by
 * number and lookup by letter share one conversion, which checks that the image is a regular file
 * and settles its geometry, configured or guessed. A read looks the disk up afresh, converts the
 * address to a byte offset and opens the image for that one call, so nothing is kept between
 * calls.
 */
#include "platform/devices/bios_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/drives.h"

namespace plat::devices {
namespace {

std::optional<BiosDisk> FromDrive(const plat::fs::Drive& d) {
  if (d.bios < 0 || d.image.empty()) return std::nullopt;
  struct stat st {};
  if (stat(d.image.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  BiosDisk disk;
  disk.bios = d.bios;
  disk.letter = d.letter;
  disk.image = d.image;
  disk.imageSize = static_cast<uint64_t>(st.st_size);
  disk.fixed = d.bios >= 0x80;
  if (d.cylinders > 0 && d.heads > 0 && d.sectors > 0) {
    disk.geometry.cylinders = static_cast<uint32_t>(d.cylinders);
    disk.geometry.heads = static_cast<uint32_t>(d.heads);
    disk.geometry.sectorsPerTrack = static_cast<uint32_t>(d.sectors);
  } else {
    disk.geometry = GuessGeometry(disk.imageSize, disk.fixed);
  }
  return disk;
}

}  // namespace

DiskGeometry GuessGeometry(uint64_t imageSize, bool fixed) {
  struct Format {
    uint64_t size;
    uint32_t cylinders, heads, sectors;
  };
  static const Format kDiskettes[] = {
      {163840, 40, 1, 8},  {184320, 40, 1, 9},   {327680, 40, 2, 8},   {368640, 40, 2, 9},
      {737280, 80, 2, 9},  {1228800, 80, 2, 15}, {1474560, 80, 2, 18}, {2949120, 80, 2, 36},
  };
  DiskGeometry g;
  if (!fixed) {
    for (const Format& f : kDiskettes) {
      if (f.size == imageSize) {
        g.cylinders = f.cylinders;
        g.heads = f.heads;
        g.sectorsPerTrack = f.sectors;
        return g;
      }
    }
  }
  g.heads = fixed ? 255 : 2;
  g.sectorsPerTrack = fixed ? 63 : 18;
  uint64_t perCylinder = static_cast<uint64_t>(g.heads) * g.sectorsPerTrack * 512;
  // Rounds up so that a partly filled last cylinder counts, then clamps to 1..1024. A hard disk
  // image of 10485760 bytes at 255 * 63 * 512 = 8225280 bytes per cylinder gets 2 cylinders.
  uint64_t cylinders = (imageSize + perCylinder - 1) / perCylinder;
  g.cylinders = static_cast<uint32_t>(cylinders > 1024 ? 1024 : (cylinders ? cylinders : 1));
  return g;
}

std::optional<BiosDisk> FindBiosDisk(int bios) {
  for (const plat::fs::Drive& d : plat::fs::AllDrives()) {
    if (d.bios == bios) {
      // A match without a usable image is passed over, so a later drive with the same number can
      // still answer.
      if (auto disk = FromDrive(d)) return disk;
    }
  }
  return std::nullopt;
}

std::optional<BiosDisk> BiosDiskOfDrive(char letter) {
  auto d = plat::fs::FindDrive(letter);
  if (!d) return std::nullopt;
  return FromDrive(*d);
}

bool ReadBiosSectors(int bios, uint32_t cylinder, uint32_t head, uint32_t sector, uint32_t count, void* buffer,
                     size_t bufferSize) {
  auto disk = FindBiosDisk(bios);
  if (!disk || count == 0 || !buffer) return false;
  const DiskGeometry& g = disk->geometry;
  if (sector < 1 || sector > g.sectorsPerTrack || head >= g.heads || cylinder >= g.cylinders) return false;
  uint64_t bytes = static_cast<uint64_t>(count) * g.bytesPerSector;
  if (bytes > bufferSize) return false;
  // Sectors count from 1, hence the minus 1. With 2 heads and 18 sectors, cylinder 1, head 0,
  // sector 1 gives (1 * 2 + 0) * 18 + 0 = 36, byte offset 18432.
  uint64_t lba = (static_cast<uint64_t>(cylinder) * g.heads + head) * g.sectorsPerTrack + (sector - 1);
  uint64_t offset = lba * g.bytesPerSector;
  // Only the start address is held to the geometry; a run may cross tracks as long as it ends
  // inside the image.
  if (offset + bytes > disk->imageSize) return false;
  int fd = open(disk->image.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t got = pread(fd, buffer, static_cast<size_t>(bytes), static_cast<off_t>(offset));
  close(fd);
  return got == static_cast<ssize_t>(bytes);
}

}  // namespace plat::devices
