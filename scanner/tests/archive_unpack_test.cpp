// Archives by name, the unpack commands and their batch file, and the work directory: its name,
// a fresh one every time, and its removal without following links.
#include <sys/stat.h>

#include "platform/fs/path.h"
#include "scanner/archive/archive_road.h"
#include "scanner/archive/archive_unpack.h"
#include "scanner/archive/archive_workdir.h"
#include "scanner/tests/archive_test_support.h"

namespace qtx::testing {
namespace {

TEST(ArchiveType, TheFirstTableTextAnywhereInTheName) {
  const struct {
    const char* name;
    int type;
  } cases[] = {
      {"FOO.ZIP", kArchiveZip}, {"FOO.ZIP.BAK", kArchiveZip}, {"A.ARCHIVE", kArchiveArc}, {"X.ARJ", kArchiveArj},
      {"X.LZH", kArchiveLzh},   {"X.PAK", kArchivePak},       {"X.ZOO", kArchiveZoo},     {"X.SQZ", kArchiveSqz},
      {"X.SDN", kArchiveSdn},   {"A.ZIP.ARJ", kArchiveArj},    {"ZIP.EXE", kNoArchive},    {"foo.zip", kNoArchive},
      {"README.TXT", kNoArchive}, {"", kNoArchive},
  };
  for (const auto& c : cases) EXPECT_EQ(GetArchiveType(c.name), c.type) << c.name;
}

TEST(ArchiveExtensions, EachOnceInTheOrderFirstMet) {
  std::string list;
  int flag = 0;
  for (const char* name : {"A.ZIP", "B.ARJ", "C.ZIP", "FOO.ZIP.BAK", "D.ARCHIVE", "E.ARC", "f.arj"})
    AddArchiveExtension(list, flag, name);
  EXPECT_EQ(list, ".ZIP.ARJ.BAK.ARCHIVE.ARC");
  EXPECT_EQ(flag, 1);
}

class UnpackCommandTest : public ArchiveTest {};

TEST_F(UnpackCommandTest, TheCommandOfTheFirstUnpackerThere) {
  // arc stands for a program of ours, so both ARC commands can be built; pkunpak is never there.
  const std::string fake = root_ + "/fakearc";
  WriteBytes(fake, "#!/bin/sh\n", 0755);
  const std::string mask = " *.EXE *.COM *.OV? *.APP *.SYS *.DLL *.VBX *.BIN *.386 *.BAT *.XTP *.DRV";
  const char* path = "D:\\DIR\\FOO~1.ZIP";
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "arc", fake));
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "arce", fake));
  const struct {
    int type;
    int result;
    std::string command;
  } cases[] = {
      {kArchiveZip, 1, std::string("pkunzip /O ") + path + mask},
      {kArchiveArj, 1, std::string("arj e ") + path + mask},
      {kArchiveLzh, 1, std::string("lha e ") + path + mask},
      {kArchiveArc, 1, std::string("arc ewo ") + path + mask},
      {kArchivePak, 0, "unchanged"},
      {kArchiveSqz, 0, "unchanged"},
      {kArchiveSdn, 0, "unchanged"},
      {kNoArchive, 0, "unchanged"},
      {9, 0, "unchanged"},
  };
  for (const auto& c : cases) {
    std::string command = "unchanged";
    EXPECT_EQ(BuildUnpackCommand(c.type, path, &command), c.result) << c.type;
    EXPECT_EQ(command, c.command) << c.type;
  }
  // Without arc, arce: its switches and then the mask with its own blank.
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "arc", ""));
  std::string command;
  EXPECT_EQ(BuildUnpackCommand(kArchiveArc, path, &command), 1);
  EXPECT_EQ(command, std::string("arce ") + path + " /Q /5 " + mask);
  EXPECT_NE(command.find("/5  *.EXE"), std::string::npos);
  // Nothing in the temporary directory, where work directories lie, is ever an unpacker.
  WriteBytes(temp_ + "/arc", "#!/bin/sh\n", 0755);
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "arce", temp_ + "/arc"));
  EXPECT_EQ(BuildUnpackCommand(kArchiveArc, path, &command), 0);
  // Without unzip on the machine a ZIP archive has no command.
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "pkunzip", ""));
  EXPECT_EQ(BuildUnpackCommand(kArchiveZip, path, &command), 0);
}

TEST_F(UnpackCommandTest, TheBatchFileHoldsTheCommandAndCrLf) {
  const std::string work = root_ + "/c/W";
  mkdir(work.c_str(), 0755);
  ASSERT_TRUE(WriteBatchFile("C:\\W", "pkunzip /O D:\\A.ZIP *.EXE"));
  EXPECT_EQ(ReadBytes(work + "/qtx95arc.bat"), "pkunzip /O D:\\A.ZIP *.EXE\r\n");
  EXPECT_EQ(BatchFileText("arj e X"), "arj e X\r\n");
}

class WorkDirectoryTest : public ArchiveTest {};

TEST_F(WorkDirectoryTest, NamedAfterTheArchiveInTheTemporaryDirectory) {
  EXPECT_EQ(WorkDirectoryPath("FOO.ZIP"), "C:\\WINDOWS\\TEMP\\FOO.QTX");
  EXPECT_EQ(WorkDirectoryPath("FOO.ZIP.BAK"), "C:\\WINDOWS\\TEMP\\FOO.ZIP.QTX");
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Paths", "Temp", "D:\\"));
  EXPECT_EQ(WorkDirectoryPath("A.ARCHIVE"), "D:\\A.QTX");
}

TEST_F(WorkDirectoryTest, ALeftOverOneIsEmptiedWithoutFollowingLinks) {
  // Left by an earlier run: files, a folder, and links out of it.
  const std::string left = temp_ + "/FOO.QTX", outside = root_ + "/outside";
  mkdir(outside.c_str(), 0755);
  WriteBytes(outside + "/KEEP.TXT", "keep");
  mkdir(left.c_str(), 0755);
  mkdir((left + "/SUB").c_str(), 0755);
  WriteBytes(left + "/OLD.EXE", "old");
  WriteBytes(left + "/SUB/DEEP.COM", "deep");
  ASSERT_EQ(symlink(outside.c_str(), (left + "/LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/KEEP.TXT").c_str(), (left + "/SUB/LINK.EXE").c_str()), 0);
  ASSERT_EQ(mkfifo((left + "/PIPE").c_str(), 0644), 0);

  EXPECT_EQ(CreateWorkDirectory("C:\\WINDOWS\\TEMP\\FOO.QTX"), "C:\\WINDOWS\\TEMP\\FOO.QTX");
  EXPECT_EQ(Shell("test -z \"$(ls -A '" + left + "')\""), 0);
  EXPECT_EQ(ReadBytes(outside + "/KEEP.TXT"), "keep");

  // A name taken by something that is no folder: a fresh one of its own beside it.
  WriteBytes(temp_ + "/BAR.QTX", "a file");
  EXPECT_EQ(CreateWorkDirectory("C:\\WINDOWS\\TEMP\\BAR.QTX"), "C:\\WINDOWS\\TEMP\\BAR~1.QTX");
  ASSERT_EQ(symlink(outside.c_str(), (temp_ + "/LNK.QTX").c_str()), 0);
  EXPECT_EQ(CreateWorkDirectory("C:\\WINDOWS\\TEMP\\LNK.QTX"), "C:\\WINDOWS\\TEMP\\LNK~1.QTX");
  EXPECT_TRUE(Exists(outside + "/KEEP.TXT"));
}

TEST_F(WorkDirectoryTest, WhatAnUnpackerLeftIsRemovedWithSubfoldersAndNoLinkFollowed) {
  const std::string work = temp_ + "/W.QTX", outside = root_ + "/outside";
  mkdir(outside.c_str(), 0755);
  WriteBytes(outside + "/KEEP.EXE", "keep");
  mkdir(work.c_str(), 0755);
  mkdir((work + "/A").c_str(), 0755);
  mkdir((work + "/A/B").c_str(), 0755);
  WriteBytes(work + "/TOP.EXE", "1");
  WriteBytes(work + "/A/B/LOW.COM", "2");
  ASSERT_EQ(symlink(outside.c_str(), (work + "/A/OUT").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/KEEP.EXE").c_str(), (work + "/L.EXE").c_str()), 0);

  RemoveNonPlainEntries("C:\\WINDOWS\\TEMP\\W.QTX");
  EXPECT_FALSE(Exists(work + "/A/OUT"));
  EXPECT_FALSE(Exists(work + "/L.EXE"));
  EXPECT_TRUE(Exists(work + "/TOP.EXE"));
  EXPECT_TRUE(Exists(work + "/A/B/LOW.COM"));

  EXPECT_EQ(DeleteExtractedFiles("C:\\WINDOWS\\TEMP\\W.QTX\\*.*"), 1);
  ClockAdvancer clock;
  EXPECT_TRUE(RemoveWorkDirectory("C:\\WINDOWS\\TEMP\\W.QTX"));
  EXPECT_FALSE(Exists(work));
  EXPECT_TRUE(Exists(outside + "/KEEP.EXE"));
}

// A scan killed while it held a work directory: the next start removes it (and only a folder
// of the temporary directory), unless that scanner still runs.
TEST_F(WorkDirectoryTest, OneAKilledScanLeftGoesAtTheNextStart) {
  const std::string left = CreateWorkDirectory("C:\\WINDOWS\\TEMP\\KILLED.QTX");
  ASSERT_EQ(left, "C:\\WINDOWS\\TEMP\\KILLED.QTX");
  WriteBytes(temp_ + "/KILLED.QTX/BIG.BIN", std::string(1000, 'x'));
  const std::string record = temp_ + "/" + kWorkRecordName;
  ASSERT_TRUE(Exists(record));
  // The scanner that made it is gone: its process id no longer runs a scanner.
  WriteBytes(record, std::to_string(getppid()) + "\n" + left + "\n");
  RemoveStaleWorkDirectory();
  EXPECT_FALSE(Exists(temp_ + "/KILLED.QTX"));
  EXPECT_FALSE(Exists(record));
  // A record that names anything else is dropped, and what it names stays.
  WriteBytes(record, "1\nD:\\\n");
  RemoveStaleWorkDirectory();
  EXPECT_TRUE(Exists(dir_));
  EXPECT_FALSE(Exists(record));
  // One removed in the ordinary way is no longer recorded.
  ASSERT_FALSE(CreateWorkDirectory("C:\\WINDOWS\\TEMP\\DONE.QTX").empty());
  EXPECT_TRUE(Exists(record));
  EXPECT_TRUE(RemoveWorkDirectory("C:\\WINDOWS\\TEMP\\DONE.QTX"));
  EXPECT_FALSE(Exists(record));
}

TEST_F(WorkDirectoryTest, RemovalGivesUpAfterTenTries) {
  // Still the current directory of its drive: it cannot go, though what it held is gone.
  const std::string work = temp_ + "/W.QTX";
  mkdir(work.c_str(), 0755);
  WriteBytes(work + "/LEFT.EXE", "left");
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\WINDOWS\\TEMP\\W.QTX"));
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("D:\\"));
  ClockAdvancer clock;
  EXPECT_FALSE(RemoveWorkDirectory("C:\\WINDOWS\\TEMP\\W.QTX"));
  EXPECT_TRUE(Exists(work));
  EXPECT_FALSE(Exists(work + "/LEFT.EXE"));
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\"));
  EXPECT_TRUE(RemoveWorkDirectory("C:\\WINDOWS\\TEMP\\W.QTX"));
}

}  // namespace
}  // namespace qtx::testing
