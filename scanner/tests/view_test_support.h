#pragma once
// The drive map of the view's tests: a diskette image in A:, two fixed folders C: and D:, a
// remote drive E: and a CD-ROM drive F:.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/fs/drives.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"

namespace qtx::testing {

inline void MapViewDrives() {
  namespace fs = plat::fs;
  std::string ini = plat::root::HostPath("drives.ini");
  for (const char* folder : {"a", "d", "net", "cd"}) std::filesystem::create_directories(plat::root::HostPath(folder));
  std::string image = plat::root::HostPath("disks/a.img");
  std::filesystem::create_directories(plat::root::HostPath("disks"));
  std::filesystem::remove(image);
  ASSERT_EQ(std::system(("mkfs.fat -C " + image + " 1440 >/dev/null").c_str()), 0);
  plat::ini::WriteString(ini, "A", "Path", "a");
  plat::ini::WriteString(ini, "A", "Type", "removable");
  plat::ini::WriteString(ini, "A", "Bios", "0");
  plat::ini::WriteString(ini, "A", "Image", "a.img");
  plat::ini::WriteString(ini, "A", "Cylinders", "80");
  plat::ini::WriteString(ini, "A", "Heads", "2");
  plat::ini::WriteString(ini, "A", "Sectors", "18");
  fs::ReloadDrives();
  fs::MapDrive('D', plat::root::HostPath("d"), fs::DriveType::kFixed);
  fs::MapDrive('E', plat::root::HostPath("net"), fs::DriveType::kRemote);
  fs::MapDrive('F', plat::root::HostPath("cd"), fs::DriveType::kCdrom);
  fs::ReloadDrives();
}

// Runs a modal dialog on this thread while `driver` plays the user on another.
template <class Dialog>
intptr_t RunModal(Dialog& dialog, const std::function<void()>& driver) {
  std::thread user(driver);
  intptr_t result = dialog.DoModal();
  user.join();
  return result;
}

}  // namespace qtx::testing
