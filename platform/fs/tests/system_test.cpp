// Drive types, the drive mask, free space (checked against df), the system folders and INI
// files named by DOS paths.
#include <algorithm>
#include <cstdio>

#include "platform/fs/drives.h"
#include "platform/fs/error.h"
#include "platform/fs/tests/fs_fixture.h"
#include "platform/fs/volume.h"
#include "platform/fs/windirs.h"
#include "platform/ini/ini.h"

namespace plat::fs {
namespace {

using testing::FsTest;

// Describes drives in two ways, by entries in drives.ini and by MapDrive, and checks that both end
// up in the same drive table.
TEST_F(FsTest, DriveMapAndTypes) {
  std::string ini = root_ + "/drives.ini";
  ASSERT_TRUE(plat::ini::WriteString(ini, "A", "Type", "removable"));
  ASSERT_TRUE(plat::ini::WriteString(ini, "A", "Bios", "0x00"));
  ASSERT_TRUE(plat::ini::WriteString(ini, "A", "Image", "floppy.img"));
  ASSERT_TRUE(plat::ini::WriteString(ini, "A", "Cylinders", "80"));
  ASSERT_TRUE(plat::ini::WriteString(ini, "A", "Heads", "2"));
  ASSERT_TRUE(plat::ini::WriteString(ini, "A", "Sectors", "18"));
  ASSERT_TRUE(MapDrive('R', tree_, DriveType::kRemote));
  ASSERT_TRUE(plat::ini::WriteString(ini, "E", "Path", "/nonexistent-ulbrek"));
  ASSERT_TRUE(plat::ini::WriteString(ini, "E", "Type", "3"));
  // The entries written to the INI file take effect here; R: and T:, mapped by calls, must still
  // be there afterwards.
  ReloadDrives();
  auto a = FindDrive('a');
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bios, 0);
  // A bare image name is looked for in the disks folder of the system root.
  EXPECT_EQ(a->image, root_ + "/disks/floppy.img");
  // 80 cylinders * 2 heads * 18 sectors = 2880.
  EXPECT_EQ(a->cylinders * a->heads * a->sectors, 2880);
  // 0 is a number that A: really has, so C:, which is given none here, must read -1.
  EXPECT_EQ(FindDrive('C')->bios, -1);
  struct Case { const char* root; DriveType type; } cases[] = {
      {"A:\\", DriveType::kRemovable}, {"C:\\", DriveType::kFixed},    {"c:", DriveType::kFixed},
      {"D:\\", DriveType::kFixed},     {"R:\\", DriveType::kRemote},   {"T:/", DriveType::kFixed},
      {"E:\\", DriveType::kNoRootDir},  // folder missing
      {"Q:\\", DriveType::kNoRootDir}, {"C:\\WINDOWS", DriveType::kNoRootDir},
  };
  // R: and T: share one host folder, so their different types must come from the mapping.
  for (const auto& c : cases) EXPECT_EQ(GetDriveType(c.root), c.type) << c.root;
  uint32_t mask = LogicalDrives();
  // E: is in the mask although its type was just reported as kNoRootDir: LogicalDrives goes by the
  // mapped type and does not look at the folder, whereas GetDriveType does.
  for (char l : {'A', 'C', 'D', 'E', 'R', 'T'}) EXPECT_TRUE(mask & (1u << (l - 'A'))) << l;
  EXPECT_FALSE(mask & (1u << ('Q' - 'A')));
  // A removable drive without a folder has no medium.
  EXPECT_FALSE(ResolveExisting("A:\\X"));
  EXPECT_EQ(LastError(), kErrorNotReady);
}

TEST_F(FsTest, FreeSpaceAgreesWithDf) {
  DiskSpace s;
  ASSERT_TRUE(GetDiskSpace("T:\\", &s));
  EXPECT_EQ(s.bytesPerSector, 512u);
  uint64_t cluster = uint64_t(s.sectorsPerCluster) * s.bytesPerSector;
  ASSERT_GT(cluster, 0u);
  EXPECT_LE(uint64_t(s.totalClusters) * cluster, 0x7FFFFFFFull);  // fits what 32-bit callers hold
  EXPECT_LE(s.freeClusters, s.totalClusters);
  // df prints bytes here. Its avail column leaves out blocks reserved for the superuser, as does
  // the f_bavail that GetDiskSpace reads, so both sides count them as used.
  std::string cmd = "df -B1 --output=size,avail '" + tree_ + "' | tail -1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  unsigned long long size = 0, avail = 0;
  ASSERT_EQ(fscanf(p, "%llu %llu", &size, &avail), 2);
  pclose(p);
  // Applies the same limit as GetDiskSpace. For a 10 GiB disk total becomes 2147483647, which
  // makes 524287 whole clusters of 4096 bytes.
  uint64_t total = size > 0x7FFFFFFF ? 0x7FFFFFFF : size;
  EXPECT_EQ(s.totalClusters, total / cluster);
  // A disk past the limit keeps its used part (up to the limit), not its free part.
  uint64_t used = std::min<uint64_t>(size - avail, total);
  // Other writers may change the free space a little between the two looks.
  EXPECT_NEAR(double(s.totalClusters - s.freeClusters), double(used / cluster), 1024.0);
  EXPECT_FALSE(GetDiskSpace("Q:\\", &s));
}

TEST_F(FsTest, SystemFoldersAndProfiles) {
  EXPECT_EQ(WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(SystemDirectory(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(TempDirectory(), "C:\\WINDOWS\\TEMP\\");
  EXPECT_TRUE(ResolveExisting(TempDirectory())->isDirectory);
  EXPECT_TRUE(ResolveExisting(SystemDirectory())->isDirectory);
  ASSERT_TRUE(plat::ini::WriteString(root_ + "/system.ini", "Paths", "Temp", "t:/scratch"));
  // The folder is not created by this test: the answer is formed from the text alone, with the
  // drive letter raised, the slash turned and a backslash added.
  EXPECT_EQ(TempDirectory(), "T:\\scratch\\");

  EXPECT_EQ(*ProfilePath("WIN.INI"), ResolveExisting("C:\\WINDOWS")->hostPath + "/WIN.INI");
  ASSERT_TRUE(WriteProfileString("qtx.ini", "Scan", "Drives", "CD"));
  // Reads the host file directly, to prove that the bare name landed in the Windows folder;
  // section and key are found in any case.
  EXPECT_EQ(plat::ini::GetString(root_ + "/c/WINDOWS/qtx.ini", "scan", "DRIVES"), "CD");
  EXPECT_EQ(ProfileString("QTX.INI", "SCAN", "drives"), "CD");
  MakeFile("Conf Dir/settings.ini", "[Main]\r\nLevel=3\r\n");
  EXPECT_EQ(ProfileInt("T:\\CONFDI~1\\SETTINGS.INI", "main", "level", 0), 3);
  // The folder does not exist, and the caller's default comes back in place of an error.
  EXPECT_EQ(ProfileInt("T:\\nowhere\\x.ini", "main", "level", 7), 7);
  EXPECT_EQ(ProfileString("T:\\Conf Dir\\settings.ini", "Main", "Missing", "dflt"), "dflt");
}

}  // namespace
}  // namespace plat::fs
