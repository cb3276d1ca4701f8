/*
 * Loads the built sector bridge through the platform's module loader and tries its export on a
 * small disk image. The fixture sets up a test root in which drive C is BIOS disk 0x80 backed by
 * that image, so a sector read through the bridge can be compared with the image's own bytes. One
 * test covers good and refused reads, the other the need for the companion library in the same
 * folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/proc/module.h"
#include "platform/root/root.h"
#include "sectorbridge/sector_bridge.h"

namespace {

int Shell(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }

// ULBREK_BIN must name the folder of the built libraries before the tests run.
std::string BinDir() { return getenv("ULBREK_BIN"); }

std::string DosOf(const std::string& host) { return plat::fs::DosFromHost(host).value_or(""); }

class SectorBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    image_ = root_ + "/disks/hd.img";
    ASSERT_EQ(Shell("truncate -s 8M " + image_), 0);
    // The partition table lands in the image's first sector, which would otherwise be all zeros.
    ASSERT_EQ(Shell("echo 'start=63, type=6, bootable' | sfdisk " + image_), 0);
    std::string ini = plat::root::HostPath("drives.ini");
    plat::ini::WriteString(ini, "C", "Bios", "0x80");
    plat::ini::WriteString(ini, "C", "Image", "hd.img");
    // The reload follows the writes so that the drive table takes in the new entries.
    plat::fs::ReloadDrives();
  }
  std::string root_, image_;
};

TEST_F(SectorBridge, ReadsTheMasterBootRecordByOrdinalAndByName) {
  plat::proc::ModuleHandle m = plat::proc::LoadModule(DosOf(BinDir() + "/qtxlw32.so"));
  ASSERT_NE(m, nullptr) << plat::proc::LastError();
  auto byOrdinal = reinterpret_cast<CallReadPhysicalSectorFn>(plat::proc::FindExport(m, 1u));
  auto byName = reinterpret_cast<CallReadPhysicalSectorFn>(plat::proc::FindExport(m, "CallReadPhysicalSector"));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal, byName);

  // The 0xEE fill makes the comparison fail if a call reports success without filling the buffer.
  std::vector<uint8_t> expected(512), sector(512, 0xEE);
  FILE* f = fopen(image_.c_str(), "rb");
  ASSERT_EQ(fread(expected.data(), 1, 512, f), 512u);
  fclose(f);
  // Sectors of a track count from 1, so (0, 0, 1) is the first 512 bytes of the image.
  EXPECT_NE(byOrdinal(0x80, sector.data(), 512, 0, 0, 1, 1), 0u);
  EXPECT_EQ(sector, expected);
  // Only the low 16 bits of the drive reach the companion.
  EXPECT_NE(byOrdinal(0x10080, sector.data(), 512, 0, 0, 1, 1), 0u);
  // Failures: a second sector that does not fit the size given, no such disk, sector 0.
  EXPECT_EQ(byOrdinal(0x80, sector.data(), 512, 0, 0, 1, 2), 0u);
  EXPECT_EQ(byOrdinal(0x81, sector.data(), 512, 0, 0, 1, 1), 0u);
  EXPECT_EQ(byOrdinal(0x80, sector.data(), 512, 0, 0, 0, 1), 0u);
  EXPECT_TRUE(plat::proc::FreeModule(m));
}

TEST_F(SectorBridge, WithoutItsCompanionTheLoadFails) {
  std::string alone = root_ + "/c/ALONE";
  ASSERT_EQ(Shell("mkdir -p " + alone + " && cp " + BinDir() + "/qtxlw32.so " + alone), 0);
  // Only the bridge was copied, so its attach finds no companion and returns false.
  EXPECT_EQ(plat::proc::LoadModule("C:\\ALONE\\QTXLW32.DLL"), nullptr);
  EXPECT_EQ(plat::proc::LastError(), plat::proc::kErrorDllInitFailed);
  ASSERT_EQ(Shell("cp " + BinDir() + "/QTXLW16.DLL " + alone + "/qtxlw16.dll"), 0);  // any letter case
  plat::proc::ModuleHandle m = plat::proc::LoadModule("C:\\ALONE\\QTXLW32.DLL");
  EXPECT_NE(m, nullptr);
  if (m) plat::proc::FreeModule(m);
}

}  // namespace
