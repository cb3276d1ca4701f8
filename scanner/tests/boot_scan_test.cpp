// The engine's drive and memory checks through the scanner's host, on disk images made by the
// real tools and on an image of conventional memory, with the bundled test database.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/boot_memory_check.h"
#include "engine/engine.h"
#include "platform/devices/dos_memory.h"
#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "scanner/tests/disk_image_support.h"
#include "scanner/walk/engine_host.h"

namespace {

using qtx::testing::MapDisk;
using qtx::testing::Patch;
using qtx::testing::Shell;

class BootScan : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    qtx::ResetDiskSlots();
    std::string bin = getenv("ULBREK_BIN");
    sig_ = plat::fs::DosFromHost(bin + "/QTXBIN.DEF").value_or("");
    macro_ = plat::fs::DosFromHost(bin + "/QTXMACRO.DEF").value_or("");
    info_ = engine::EngineInfo{};
    info_.hostWord = 32;
    info_.hostByte = 8;
    info_.optionWord = engine::kOptionMemoryCheck;
    info_.signatureDbPath = sig_.c_str();
    info_.macroDbPath = macro_.c_str();
    info_.host = qtx::EngineHostInterface();
    ASSERT_EQ(engine::LoadSignatureDatabase(&info_), 1) << info_.status;
    engine::NameSegmentControl('B');
  }
  void TearDown() override { engine::UnloadDatabase(&info_); }
  // 0 clean, 10 found; the infected area's index and the name through the out parameters.
  int CheckDrive(const char* drive, int* infected, std::string* name) {
    engine::DriveCheckRecord d{drive, 0};
    engine::DriveAreaList list{};
    engine::VirusResult v{};
    engine::ScanDriveAreas(&d, &list, &v);
    *infected = list.infectedIndex;
    *name = v.name;
    return d.status;
  }
  std::string root_, sig_, macro_;
  engine::EngineInfo info_{};
};

TEST_F(BootScan, SignaturesInTheMasterBootRecordAndInABootSector) {
  std::string hd = root_ + "/disks/hd.img";
  ASSERT_EQ(Shell("truncate -s 20M " + hd), 0);
  ASSERT_EQ(Shell("echo 'start=2048, type=6, bootable' | sfdisk " + hd), 0);
  ASSERT_EQ(Shell("mkfs.fat -F 16 --offset 2048 " + hd + " 9000"), 0);
  MapDisk('C', "c", "hd.img", 0x80, "fixed");
  int infected = -1;
  std::string name;
  EXPECT_EQ(CheckDrive("C:", &infected, &name), 0);

  Patch(hd, 2048 * 512 + 100, "ULBREK.BOOT-TEST");  // the partition's boot sector: third area
  EXPECT_EQ(CheckDrive("C:", &infected, &name), 10);
  EXPECT_EQ(infected, 2);
  EXPECT_EQ(name, "Ulbrek-Test-Boot");

  Patch(hd, 300, "ULBREK BOOT-TEST");  // in the master boot record's code: the first area
  EXPECT_EQ(CheckDrive("C:", &infected, &name), 10);
  EXPECT_EQ(infected, 0);
}

TEST_F(BootScan, ADisketteBootSector) {
  std::string a = root_ + "/disks/a.img";
  ASSERT_EQ(Shell("mformat -C -f 1440 -i " + a + " ::"), 0);
  MapDisk('A', "c", "a.img", 0, "removable");
  int infected = -1;
  std::string name;
  EXPECT_EQ(CheckDrive("A:", &infected, &name), 0);
  Patch(a, 62, "ULBREK-BOOT-TEST");
  EXPECT_EQ(CheckDrive("A:", &infected, &name), 10);
  EXPECT_EQ(infected, 0);
  // A drive letter without a disk does not open: clean, as far as the check can tell.
  EXPECT_EQ(CheckDrive("B:", &infected, &name), 0);
}

TEST_F(BootScan, AResidentVirusInTheFifthMemoryArea) {
  std::vector<uint8_t> image(0xA0000, 0);
  memcpy(&image[0x9F000 + 40], "ULBREK-TEST-RESIDENT", 20);
  FILE* f = fopen((root_ + "/dosmem.bin").c_str(), "wb");
  fwrite(image.data(), 1, image.size(), f);
  fclose(f);
  ASSERT_TRUE(plat::devices::MapDosMemory());
  engine::MemoryAreaList list{};
  list.count = 5;
  for (int i = 0; i < 5; ++i) {
    uint32_t at = i < 4 ? 0x10000u + 0x4000u * i : 0x9F000u;
    list.areas[i] = engine::MemoryArea{0, plat::devices::DosMemoryAt(at, 0x1000), 0x1000, engine::kAreaLowMemory};
  }
  engine::VirusResult v{};
  EXPECT_EQ(engine::ScanMemoryAreas(&list, &v), 0);
  EXPECT_EQ(+list.status, engine::kStatusVirusFound);
  EXPECT_EQ(list.infectedIndex, 4);
  EXPECT_STREQ(v.name, "Ulbrek-Test-Resident");
}

}  // namespace
