// A user's fresh system root is a working installation; a test root is the bare one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>

#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "platform/root/system_disk.h"

namespace {

// Runs a command and returns its output, stderr included, with the result of pclose appended. When
// the pipe cannot be opened the text stays empty, so a search for "exit=0" fails too.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // pclose gives a wait status and not the bare exit code: a command that exits with 1 shows as
  // "exit=256". Only the comparison with 0 reads naturally.
  out += "exit=" + std::to_string(pclose(p));
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A user's root: what the first program start of a new user makes.
std::string FreshUserRoot() {
  std::string base = plat::root::MakeTestRoot();  // removed with this process
  std::string root = base + "/user";
  setenv("ULBREK_ROOT", root.c_str(), 1);
  // MakeTestRoot has cached its own folder as the root. Without this call Path() below would
  // return that folder and never fill the new one with a user's defaults.
  plat::root::Forget();
  EXPECT_EQ(plat::root::Path(), root);
  return root;
}

TEST(InstalledRoot, SystemDriveIsTheFirstHardDiskWithABootPartition) {
  std::string root = FreshUserRoot();
  std::string drives = root + "/drives.ini";
  EXPECT_EQ(plat::ini::GetString(drives, "C", "Bios"), "0x80");
  std::string image = root + "/disks/" + plat::ini::GetString(drives, "C", "Image");
  ASSERT_TRUE(Exists(image));
  struct stat st {};
  ASSERT_EQ(stat(image.c_str(), &st), 0);
  // 16450560 bytes, the full length of the disk, although only the boot areas at its start are
  // written.
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), uint64_t{2} * 255 * 63 * 512);
  // Real tools read what we wrote: the partition table, then the volume in it.
  std::string table = Shell("sfdisk --dump " + image);
  // The partition begins after the first track of 63 sectors and runs to the end of the disk: 63 +
  // 32067 = 32130 = 2 * 255 * 63.
  EXPECT_NE(table.find("start=          63, size=       32067, type=4, bootable"), std::string::npos) << table;
  // The number after @@ is the byte offset of the volume in the image, 63 * 512 = 32256.
  std::string volume = Shell("MTOOLS_SKIP_CHECK=1 minfo -i " + image + "@@32256 ::");
  EXPECT_NE(volume.find("exit=0"), std::string::npos) << volume;
  EXPECT_NE(volume.find("cluster size: 4 sectors"), std::string::npos) << volume;
  std::string part = root + "/part.img";
  // fsck.fat expects the volume at the start of its file, so the partition is copied out by itself
  // first.
  Shell("dd if=" + image + " of=" + part + " bs=512 skip=63 count=32067");
  std::string check = Shell("fsck.fat -n " + part);
  EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
  // Boot sector, two tables of 32 sectors and 32 sectors of root folder take 97 sectors; the
  // remaining 31970 make 7992 whole clusters of 4. None is in use, because the volume label lives
  // in the root folder.
  EXPECT_NE(check.find("0/7992 clusters"), std::string::npos) << check;
}

TEST(InstalledRoot, NamesTheViewerProgramsAndKeepsWhatTheUserChanged) {
  std::string root = FreshUserRoot();
  std::ifstream hive(root + "/registry/HKLM.reg");
  std::string text((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]"), std::string::npos);
  EXPECT_EQ(plat::ini::GetString(root + "/system.ini", "Programs", "Notepad"), "TEXTVIEW");
  EXPECT_EQ(plat::ini::GetString(root + "/system.ini", "Programs", "WinHelp"), "HELPVIEW");
  // A later start leaves the user's files as they are, and makes no disk for drives of their own.
  ASSERT_TRUE(plat::ini::WriteString(root + "/system.ini", "Programs", "Notepad", "/usr/bin/less"));
  // A sibling of the user's root, still inside the temporary test root.
  std::string other = root + "-own";
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  FILE* f = fopen((other + "/drives.ini").c_str(), "w");
  ASSERT_TRUE(f);
  fputs("[C]\nPath=c\nType=fixed\n", f);
  fclose(f);
  // Dropping the cached path makes the next Path() fill the root again, as a new process would;
  // otherwise the check of the changed setting would prove nothing.
  plat::root::Forget();
  EXPECT_EQ(plat::root::Path(), root);
  EXPECT_EQ(plat::ini::GetString(root + "/system.ini", "Programs", "Notepad"), "/usr/bin/less");
  setenv("ULBREK_ROOT", other.c_str(), 1);
  plat::root::Forget();
  EXPECT_EQ(plat::root::Path(), other);
  // The image is made only when drives.ini is missing, and this root brought its own.
  EXPECT_FALSE(Exists(other + "/disks/" + plat::root::kSystemDiskImage));
  Shell("rm -rf " + other);
}

// No Forget() is needed here, since MakeTestRoot itself sets the cached path to the new root.
TEST(TestRoot, HasNoDiskAndNoViewerPrograms) {
  std::string root = plat::root::MakeTestRoot();
  EXPECT_EQ(plat::ini::GetString(root + "/drives.ini", "C", "Path"), "c");
  EXPECT_EQ(plat::ini::GetString(root + "/drives.ini", "C", "Bios"), "");
  EXPECT_FALSE(Exists(root + "/disks/" + plat::root::kSystemDiskImage));
  EXPECT_TRUE(plat::ini::Keys(root + "/system.ini", "Programs").empty());
}

}  // namespace
