/*
 * Tests the calls that give the scan engine its disks, files and memory. The disk tests build an
 * image in the test root, map it to a drive letter through drives.ini, open the drive and compare
 * the boot areas that come back, mostly as text. The partition parser is also fed hand-built
 * sectors directly. Open disk slots are state that outlives a single call, so the fixture resets
 * them before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/device.h"
#include "platform/fs/attrib.h"
#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "scanner/walk/engine_host.h"

namespace {

using engine::DriveAreaList;

int Shell(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }

// A partition entry: boot flag, start CHS, type.
struct Entry {
  uint8_t boot;
  uint16_t cylinder;
  uint8_t head, sector, type;
};

// Builds a first sector whose partition table starts at offset 446 with 16 bytes an entry. Four
// entries reach the signature at 510, so no more may be passed. The cylinder has ten bits: the low
// eight go into p[3], the top two into bits 6 and 7 of p[2], above the sector. Cylinder 700
// (0x2BC) with sector 1 gives p[2] = 0x81 and p[3] = 0xBC.
std::vector<uint8_t> Mbr(const std::vector<Entry>& entries) {
  std::vector<uint8_t> s(512, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* p = s.data() + 446 + 16 * i;
    p[0] = entries[i].boot;
    p[1] = entries[i].head;
    p[2] = static_cast<uint8_t>((entries[i].sector & 0x3F) | ((entries[i].cylinder >> 2) & 0xC0));
    p[3] = static_cast<uint8_t>(entries[i].cylinder);
    p[4] = entries[i].type;
  }
  s[510] = 0x55;
  s[511] = 0xAA;
  return s;
}

class EngineHost : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    // The slot limit test expects numbers from 0 up, so no slot may stay taken from an earlier
    // test.
    qtx::ResetDiskSlots();
  }
  void MapDisk(char letter, const std::string& image, int bios, const char* type) {
    std::string ini = plat::root::HostPath("drives.ini"), sec(1, letter);
    plat::ini::WriteString(ini, sec, "Path", "c");
    plat::ini::WriteString(ini, sec, "Type", type);
    plat::ini::WriteString(ini, sec, "Bios", std::to_string(bios));
    plat::ini::WriteString(ini, sec, "Image", image);
    plat::fs::ReloadDrives();
  }
  // A 16 MB hard-disk image (255 heads, 63 sectors) with the given first sector.
  void HardDisk(const std::vector<uint8_t>& mbr) {
    std::string path = root_ + "/disks/hd.img";
    // Creates the file on the first call; later calls find it at full size and replace just its
    // first sector. 16 MB is 32768 sectors, a little over two cylinders of 255 * 63, so partitions
    // at cylinders 3 and 900 lie past its end and are listed but not read.
    ASSERT_EQ(Shell("truncate -s 16M " + path), 0);
    // r+b keeps the size set above; wb would cut the image down to 512 bytes.
    FILE* f = fopen(path.c_str(), "r+b");
    fwrite(mbr.data(), 1, mbr.size(), f);
    fclose(f);
    MapDisk('C', "hd.img", 0x80, "fixed");
  }
  // Without slotOut the slot is closed here; with it the caller gets the slot and has to close it.
  // A refused open gives an empty list.
  std::vector<engine::DriveArea> Areas(const char* drive, int32_t* slotOut = nullptr) {
    DriveAreaList list{};
    int32_t slot = qtx::HostDiskOpen(drive, &list);
    if (slotOut) *slotOut = slot;
    std::vector<engine::DriveArea> out;
    if (slot < 0) return out;
    for (int i = 0; i < list.count; ++i) out.push_back(list.areas[i]);
    if (!slotOut) {
      EXPECT_EQ(qtx::HostDiskClose(slot), 0);
    }
    return out;
  }
  // An area reads cylinder/head/sector, x count, : kind and a blank, which the expected strings
  // must end with too.
  static std::string Describe(const std::vector<engine::DriveArea>& areas) {
    std::string s;
    for (const auto& a : areas) {
      s += std::to_string(a.cylinder) + "/" + std::to_string(a.head) + "/" + std::to_string(a.sector) + "x" +
           std::to_string(a.count) + ":" + std::to_string(a.kind) + " ";
    }
    return s;
  }
  std::string root_;
};

TEST_F(EngineHost, PartitionTables) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    int found;
    // Two areas, each as cylinder, head, sector and count, zero where unused. In the boot manager
    // case two DOS partitions start in cylinder 12; the expected one is 12/1/1, earlier in the
    // table, not 12/0/1 with the lower head.
    qtx::PartitionAreaPair pair;
  } cases[] = {
      {"no active DOS entry", {{0x00, 0, 1, 1, 6}, {0x80, 5, 0, 1, 0x83}}, 0, {}},
      {"active FAT16", {{0x00, 9, 0, 1, 1}, {0x80, 0, 1, 1, 6}}, 1, {0, 1, 1, 1, 0, 0, 0, 0}},
      {"active NTFS-type 7", {{0x80, 3, 2, 5, 7}}, 1, {3, 2, 5, 1, 0, 0, 0, 0}},
      {"boot manager: lowest DOS partition first",
       {{0x00, 40, 0, 1, 6}, {0x80, 700, 0, 1, 10}, {0x00, 12, 1, 1, 4}, {0x00, 12, 0, 1, 1}},
       1,
       {12, 1, 1, 1, 700, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qtx::PartitionAreaPair pair;
    std::vector<uint8_t> mbr = Mbr(c.entries);
    EXPECT_EQ(qtx::ParsePartitionTable(mbr.data(), &pair), c.found);
    EXPECT_EQ(memcmp(&pair, &c.pair, sizeof pair), 0);
  }
}

TEST_F(EngineHost, BootAreasOfAHardDisk) {
  // Active partition at 0/1/1: the master boot record and that boot sector only.
  HardDisk(Mbr({{0x80, 0, 1, 1, 6}}));
  EXPECT_EQ(Describe(Areas("C:")), "0/0/1x1:2 0/1/1x1:4 ");
  // Starting elsewhere: its boot sector is a third area.
  HardDisk(Mbr({{0x80, 2, 0, 1, 6}}));
  EXPECT_EQ(Describe(Areas("c:")), "0/0/1x1:2 0/1/1x1:4 2/0/1x1:4 ");
  // A boot manager adds its own partition behind the lowest DOS one.
  HardDisk(Mbr({{0x00, 3, 0, 1, 6}, {0x80, 900, 0, 1, 10}}));
  // 900 needs the two high cylinder bits; without them it would read as 132.
  EXPECT_EQ(Describe(Areas("C:")), "0/0/1x1:2 0/1/1x1:4 3/0/1x1:4 900/0/1x1:4 ");
  // The geometry of the list comes from the device parameters.
  DriveAreaList list{};
  int32_t slot = qtx::HostDiskOpen("C:", &list);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(list.deviceClass, engine::kDeviceFixedDisk);
  EXPECT_EQ(+list.heads, 255);
  EXPECT_EQ(+list.sectorsPerTrack, 63);
  EXPECT_EQ(+list.bytesPerSector, 512);
  EXPECT_EQ(qtx::DiskSlotAt(slot).biosDrive, 0x80);
  EXPECT_EQ(qtx::HostDiskClose(slot), 0);
}

TEST_F(EngineHost, AnSfdiskImageAndADiskette) {
  std::string hd = root_ + "/disks/hd.img";
  ASSERT_EQ(Shell("truncate -s 20M " + hd), 0);
  ASSERT_EQ(Shell("echo 'start=2048, type=6, bootable' | sfdisk " + hd), 0);
  MapDisk('C', "hd.img", 0x80, "fixed");
  // Sector 2048 is cylinder 0, head 32, sector 33 at 255 heads and 63 sectors.
  EXPECT_EQ(Describe(Areas("C:")), "0/0/1x1:2 0/1/1x1:4 0/32/33x1:4 ");

  ASSERT_EQ(Shell("mformat -C -f 1440 -i " + root_ + "/disks/a.img ::"), 0);
  MapDisk('A', "a.img", 0, "removable");
  DriveAreaList list{};
  int32_t slot = qtx::HostDiskOpen("a:", &list);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(list.deviceClass, engine::kDeviceOther);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(Describe({list.areas[0]}), "0/0/1x1:4 ");
  uint8_t sector[512];
  EXPECT_EQ(qtx::HostDiskRead(slot, sector, 0, 0, 1, 1), 0);
  EXPECT_EQ(sector[510], 0x55);
  EXPECT_EQ(qtx::HostDiskRead(slot, sector, 0, 0, 1, 2), 1);  // two sectors do not fit the area
  EXPECT_EQ(qtx::HostDiskClose(slot), 0);
}

TEST_F(EngineHost, DiskSlotLimitsAndRefusals) {
  HardDisk(Mbr({{0x80, 0, 1, 1, 6}}));
  DriveAreaList list{};
  EXPECT_EQ(qtx::HostDiskOpen("C", &list), -1);
  EXPECT_EQ(qtx::HostDiskOpen("CX", &list), -1);
  EXPECT_EQ(qtx::HostDiskOpen("B:", &list), -1);  // no disk in B:
  // Counted before the eight opens and compared after the closes, so a close that kept its device
  // open would show.
  int devices = plat::devices::OpenDeviceCount();
  std::vector<int32_t> slots;
  for (int i = 0; i < qtx::kDiskSlots; ++i) slots.push_back(qtx::HostDiskOpen("C:", &list));
  for (int i = 0; i < qtx::kDiskSlots; ++i) EXPECT_EQ(slots[i], i);
  EXPECT_EQ(qtx::HostDiskOpen("C:", &list), -1);  // a ninth
  for (int32_t s : slots) EXPECT_EQ(qtx::HostDiskClose(s), 0);
  EXPECT_EQ(plat::devices::OpenDeviceCount(), devices);
  uint8_t sector[512];
  // -1 is what a refused open returns, and 8 is one past the last slot.
  EXPECT_EQ(qtx::HostDiskRead(-1, sector, 0, 0, 1, 1), 1);
  EXPECT_EQ(qtx::HostDiskRead(8, sector, 0, 0, 1, 1), 1);
  EXPECT_EQ(qtx::HostDiskRead(0, sector, 0, 0, 1, 1), 1);  // closed
  EXPECT_EQ(qtx::HostDiskClose(8), engine::kHostFailure);
  EXPECT_EQ(qtx::HostDiskClose(0), engine::kHostFailure);
}

TEST_F(EngineHost, FilesAndMemory) {
  std::string path = root_ + "/c/TEST.BIN";
  FILE* f = fopen(path.c_str(), "wb");
  fputs("0123456789", f);
  fclose(f);
  uint32_t h = qtx::HostOpenRead("C:\\test.bin");
  ASSERT_NE(h, engine::kHostBadHandle);
  EXPECT_EQ(qtx::HostSeek(h, 0, engine::kSeekEnd), 10u);
  EXPECT_EQ(qtx::HostSeek(h, 4, engine::kSeekStart), 4u);
  char buf[16] = {};
  // Asks for 16 bytes from position 4 of 10, so 6 arrive; the zeroed buffer ends the string.
  EXPECT_EQ(qtx::HostRead(h, buf, 16), 6u);
  EXPECT_STREQ(buf, "456789");
  EXPECT_EQ(qtx::HostRead(h, buf, 16), 0u);  // at the end
  EXPECT_EQ(qtx::HostSeek(h, -20, engine::kSeekCurrent), engine::kHostBadPosition);
  // Opened for reading, others may read but not update it.
  uint32_t r2 = qtx::HostOpenRead("C:\\TEST.BIN");
  EXPECT_NE(r2, engine::kHostBadHandle);
  EXPECT_EQ(qtx::HostOpenUpdate("C:\\TEST.BIN"), engine::kHostBadHandle);
  EXPECT_EQ(qtx::HostClose(r2), 0);
  EXPECT_EQ(qtx::HostClose(h), 0);
  EXPECT_EQ(qtx::HostClose(h), engine::kHostFailure);

  uint32_t u = qtx::HostOpenUpdate("C:\\TEST.BIN");
  ASSERT_NE(u, engine::kHostBadHandle);
  EXPECT_EQ(qtx::HostClose(u), 0);
  EXPECT_EQ(plat::fs::FileSize(qtx::HostOpenRead("C:\\TEST.BIN")), 10);  // not truncated
  EXPECT_EQ(qtx::HostOpenUpdate("C:\\MISSING.BIN"), engine::kHostBadHandle);
  ASSERT_TRUE(plat::fs::SetAttributes("C:\\TEST.BIN", plat::fs::kAttrReadOnly));
  EXPECT_EQ(qtx::HostOpenUpdate("C:\\TEST.BIN"), engine::kHostBadHandle);

  uint8_t* block = static_cast<uint8_t*>(qtx::HostAlloc(100000));
  ASSERT_NE(block, nullptr);
  // Fresh memory must be zero; ASSERT stops at the first wrong byte instead of reporting each one.
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(block[i], 0);
  EXPECT_EQ(qtx::HostFree(block), 0);
  EXPECT_EQ(qtx::HostFree(block), engine::kHostFailure);
}

}  // namespace
