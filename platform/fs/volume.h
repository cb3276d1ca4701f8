#pragma once
// Drives as programs ask about them: type, the bitmask of letters, free space in clusters.
#include <cstdint>
#include <string_view>

#include "platform/fs/drives.h"

namespace plat::fs {

// The type of a drive's root ("C:\", "C:" or empty for the current drive); a letter that is not
// mapped, or a path that is not a root, is kNoRootDir.
DriveType GetDriveType(std::string_view root);
// Bit 0 for A: and so on, for every mapped letter.
uint32_t LogicalDrives();

struct DiskSpace {
  uint32_t sectorsPerCluster = 0;
  uint32_t bytesPerSector = 0;
  uint32_t freeClusters = 0;
  uint32_t totalClusters = 0;
};
// From the host file system of the drive holding path (a root, any path on it, or empty for the
// current drive). Sizes above 2 GiB are reported as 2 GiB, so that 32-bit products of the four
// values never overflow.
bool GetDiskSpace(std::string_view path, DiskSpace* out);

}  // namespace plat::fs
