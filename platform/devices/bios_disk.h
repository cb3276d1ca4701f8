#pragma once
// BIOS disks: the disk and diskette images that drives.ini names, read by cylinder, head and
// sector with each image's geometry, as the BIOS disk service reads a real drive. Diskettes are
// BIOS drives 0 and 1, hard disks 0x80 onward (the Bios key of a drive's section).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plat::devices {

struct DiskGeometry {
  uint32_t cylinders = 0;
  uint32_t heads = 0;
  uint32_t sectorsPerTrack = 0;
  uint32_t bytesPerSector = 512;
};

struct BiosDisk {
  int bios = -1;           // BIOS drive number
  char letter = 0;         // the first drive letter that names this disk
  std::string image;       // host path of the image
  uint64_t imageSize = 0;
  DiskGeometry geometry;
  bool fixed = false;      // a hard disk (0x80 and up)
};

// The BIOS disk of a number, when drives.ini gives one with an image that exists.
std::optional<BiosDisk> FindBiosDisk(int bios);
// The BIOS disk of a drive letter (its Bios key), when it has one.
std::optional<BiosDisk> BiosDiskOfDrive(char letter);
// Geometry of an image: the drive's Cylinders/Heads/Sectors when drives.ini gives them, else the
// standard diskette formats by size, else 255 heads and 63 sectors per track for a hard disk.
DiskGeometry GuessGeometry(uint64_t imageSize, bool fixed);

// Reads count sectors from (cylinder, head, sector), sector counted from 1, into buffer. Fails
// (false) when the address lies outside the geometry or the image, or the sectors do not fit
// bufferSize.
bool ReadBiosSectors(int bios, uint32_t cylinder, uint32_t head, uint32_t sector, uint32_t count, void* buffer,
                     size_t bufferSize);

}  // namespace plat::devices
