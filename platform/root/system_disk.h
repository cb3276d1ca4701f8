#pragma once
// The disk image of the system drive C: that a fresh root gets: a partition table with one
// FAT16 partition, its boot sector and empty tables, so that whatever reads the drive's boot
// areas or looks for its boot partition (the monitor's boot locator, the scanner's system-area
// check and display) finds a real disk. C:'s files stay in the root's folder c/; the image
// only carries its boot areas.
#include <cstdint>
#include <string>

namespace plat::root {

// Its file under disks/ and its geometry (drives.ini names both): two cylinders of 255 heads
// and 63 sectors.
inline constexpr char kSystemDiskImage[] = "c.img";
inline constexpr uint32_t kSystemDiskCylinders = 2;
inline constexpr uint32_t kSystemDiskHeads = 255;
inline constexpr uint32_t kSystemDiskSectors = 63;

// Writes the image (sparse) at the host path; false when it cannot be written.
bool WriteSystemDiskImage(const std::string& path);

}  // namespace plat::root
