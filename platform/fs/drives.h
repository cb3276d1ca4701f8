#pragma once
// The drive map of the system root (drives.ini): which host folder stands for each drive letter,
// its drive type, and for disks the BIOS number, image and geometry that later layers read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::fs {

// The drive-type numbers programs receive.
enum class DriveType : uint32_t {
  kUnknown = 0,
  kNoRootDir = 1,
  kRemovable = 2,
  kFixed = 3,
  kRemote = 4,
  kCdrom = 5,
};

struct Drive {
  char letter = 0;        // 'A'..'Z'
  std::string hostPath;   // canonical host folder, no trailing slash ("/" for the host root); empty: no medium
  DriveType type = DriveType::kFixed;
  int bios = -1;          // BIOS disk number (0x00 diskette, 0x80 first hard disk), -1 when none
  std::string image;      // host path of the disk image, empty when none
  int cylinders = 0, heads = 0, sectors = 0;
  // "Links=named": the links in the drive's root folder stand for what the user asked to be
  // looked at (the scan script gives a file a drive this way), so walks follow them.
  bool rootLinksNamed = false;
};

// The drive of a letter (either case) when drives.ini maps it.
std::optional<Drive> FindDrive(char letter);
std::vector<Drive> AllDrives();
// Drive type names as drives.ini writes them ("removable", "fixed", ...); numbers are accepted too.
std::optional<DriveType> ParseDriveType(std::string_view text);
const char* DriveTypeName(DriveType type);
// Adds or replaces a drive in the root's drives.ini (tests and the scan script map host folders
// this way). An empty host path removes the letter.
bool MapDrive(char letter, const std::string& hostPath, DriveType type = DriveType::kFixed);
// Forgets the cached map. It is also re-read when the system root changes, and when drives.ini
// changed (looked at no more than once a second).
void ReloadDrives();

}  // namespace plat::fs
