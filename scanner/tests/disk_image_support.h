#pragma once
// Disk images for the tests of the boot areas: made by the real tools (sfdisk, mkfs.fat,
// mformat) through Shell, patched at an offset, and mapped to a drive letter with a BIOS disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/drives.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace qtx::testing {

// The command's exit status; its output is dropped.
inline int Shell(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()); }

inline void Patch(const std::string& path, long offset, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  fseek(f, offset, SEEK_SET);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Maps letter to a folder of the system root, as BIOS disk `bios` with the image given (none
// when empty).
inline void MapDisk(char letter, const std::string& folder, const std::string& image, int bios, const char* type) {
  const std::string ini = plat::root::HostPath("drives.ini"), section(1, letter);
  plat::ini::WriteString(ini, section, "Path", folder);
  plat::ini::WriteString(ini, section, "Type", type);
  plat::ini::WriteString(ini, section, "Bios", std::to_string(bios));
  if (!image.empty()) plat::ini::WriteString(ini, section, "Image", image);
  plat::fs::ReloadDrives();
}

}  // namespace qtx::testing
