// The archive road with the test database: ZIP and ARJ archives of every method, made here with
// zip, arj and zipenc, with infected and clean members; the built-in extractors and the external
// unpackers (and none), /CE, self-extracting archives; the report lines and lists; the work
// directory gone afterwards; nothing an archive holds ever runs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "engine/tests/dos_fixtures.h"
#include "platform/fs/names.h"
#include "platform/fs/path.h"
#include "platform/sync/event.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"
#include "scanner/archive/archive_road.h"
#include "scanner/archive/archive_unpack.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/alert_template.h"
#include "scanner/report/scan_report.h"
#include "scanner/tests/archive_test_support.h"
#include "scanner/tests/scan_test_support.h"
#include "scanner/walk/scan_walk.h"
#include "tools/zipenc/zipenc.h"

namespace qtx::testing {
namespace {

using engine::testing::AntivirusTestFile;

const std::string kHeader = "** Ulbrek QTX for Windows 95 V.4.35 \r\n<\r\n";
const std::string kClean = "MZ" + std::string(300, '\x90') + "clean program";
const std::string kText = "just a text file, not looked at\r\n";

zipenc::Bytes AsBytes(const std::string& s) { return zipenc::Bytes(s.begin(), s.end()); }

// An MS-DOS program of the given pages in front of an archive, as self-extractors have.
std::string DosStub(uint16_t pages, uint16_t lastPageBytes) {
  const size_t length = lastPageBytes == 0 ? 512u * pages : 512u * (pages - 1) + lastPageBytes;
  std::string stub(length, '\x90');
  stub[0] = 'M';
  stub[1] = 'Z';
  stub[2] = static_cast<char>(lastPageBytes & 0xFF);
  stub[3] = static_cast<char>(lastPageBytes >> 8);
  stub[4] = static_cast<char>(pages & 0xFF);
  stub[5] = static_cast<char>(pages >> 8);
  return stub;
}

class ArchiveRoad : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    ini_ = root_ + "/system.ini";
    ASSERT_TRUE(plat::ini::WriteString(ini_, "Programs", "Command", std::string(getenv("ULBREK_BIN")) + "/COMMAND"));
    src_ = root_ + "/src";
    std::filesystem::create_directories(src_);
    std::filesystem::create_directories(root_ + "/c/DIR");
    WriteBytes(src_ + "/TEST.COM", AntivirusTestFile());
    WriteBytes(src_ + "/CLEAN.EXE", kClean);
    WriteBytes(src_ + "/README.TXT", kText);
    g_scanRun.options.flags.ScanArchives = 1;
    g_scanRun.options.flags.LogDirectories = g_scanRun.options.flags.LogFiles = 1;
    g_scanRun.options.flags.OverwritePreviousReport = 1;
    g_scanRun.decompressedExtensions.clear();
    g_scanRun.notDecompressedExtensions.clear();
    marker_ = root_ + "/ran-from-archive";
  }

  // Puts an archive into C:\DIR under the name given.
  void Place(const std::string& name, const std::string& bytes) { WriteBytes(root_ + "/c/DIR/" + name, bytes); }
  // Makes a ZIP archive of files of the source folder with zip, and places it.
  void Make(const std::string& name, const std::string& zipOptions) {
    const std::string out = root_ + "/made.zip";
    std::filesystem::remove(out);
    ASSERT_EQ(Shell("cd '" + src_ + "' && zip " + zipOptions.substr(0, zipOptions.find(" - ")) + " '" + out + "' " +
                    zipOptions.substr(zipOptions.find(" - ") + 3) + " >/dev/null 2>&1 </dev/null"),
              0)
        << zipOptions;
    Place(name, ReadBytes(out));
  }
  void MakeArj(const std::string& name, const std::string& switches, const std::string& files) {
    const std::string out = root_ + "/made.arj";
    std::filesystem::remove(out);
    ASSERT_EQ(Shell("cd '" + src_ + "' && arj a " + switches + " '" + out + "' " + files + " >/dev/null 2>&1 </dev/null"), 0);
    Place(name, ReadBytes(out));
  }

  // Runs the road for C:\DIR\NAME on a worker thread as the walk does, at report level 3 unless
  // told otherwise; the report lines it wrote.
  std::string Road(const std::string& name, CScanningDlg* dialog = nullptr) {
    ScanReport report;
    report.OpenForRun();
    std::optional<CScanningDlg> own;
    if (!dialog) own.emplace();
    CScanningDlg& dlg = dialog ? *dialog : *own;
    std::thread worker([&] { ScanArchiveEntry("C:\\DIR\\*.*", name.c_str(), report, dlg); });
    worker.join();
    report.Close();
    std::string text = Read("C:\\ULBREK.RPT");
    if (text.compare(0, kHeader.size(), kHeader) == 0) text.erase(0, kHeader.size());
    return text;
  }

  // Work directories left in the temporary directory.
  int LeftOver() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/c/WINDOWS/TEMP"))
      if (e.path().extension() == ".QTX") ++n;
    return n;
  }

  void NoUnpackers() {
    for (const char* name : {"pkunzip", "arj", "lha", "arc", "arce", "zoo"})
      ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", name, ""));
  }

  std::string ini_, src_, marker_;
};

std::string Infected(const std::string& archive, const std::string& member) {
  return "*** C:\\DIR\\" + archive + " : " + member + " -> AV-Test-File\r\n";
}
std::string CleanLine(const std::string& archive, const std::string& member) {
  return "     C:\\DIR\\" + archive + " : " + member + "\r\n";
}
const std::string kHeading = "**** A possible virus infection has been discovered!! ****\r\n";

TEST_F(ArchiveRoad, ZipOfEveryMethodWithTheBuiltInExtractor) {
  NoUnpackers();  // the built-in extractor alone; no batch file then
  const char* methods[] = {"store",      "shrink",     "reduce1",    "reduce2",    "reduce3",   "reduce4",
                           "implode4k2", "implode4k3", "implode8k2", "implode8k3", "deflate"};
  ClockAdvancer clock;
  int infections = 0;
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    const std::string name = std::string("M") + std::to_string(infections) + ".ZIP";
    if (std::string(method) == "deflate") {
      Make(name, "-q -9 - TEST.COM CLEAN.EXE README.TXT");
    } else {
      std::vector<zipenc::Member> members(3);
      ASSERT_TRUE(zipenc::Encode(method, "TEST.COM", AsBytes(AntivirusTestFile()), members[0]));
      ASSERT_TRUE(zipenc::Encode(method, "CLEAN.EXE", AsBytes(kClean), members[1]));
      ASSERT_TRUE(zipenc::Encode(method, "README.TXT", AsBytes(kText), members[2]));
      const zipenc::Bytes zip = zipenc::WriteZip(members);
      Place(name, std::string(zip.begin(), zip.end()));
    }
    CScanningDlg dlg;
    const std::string lines = Road(name, &dlg);
    // The search lists the members by name: CLEAN.EXE, README.TXT (not scanned), TEST.COM.
    EXPECT_EQ(lines, "** Processing archive file: " + name + "\r\n" + CleanLine(name, "CLEAN.EXE") + kHeading +
                         Infected(name, "TEST.COM"));
    EXPECT_EQ(dlg.m_counters.infections.load(), 1);
    EXPECT_EQ(dlg.m_counters.filesFound.load(), 3);
    EXPECT_EQ(dlg.m_counters.filesScanned.load(), 2);
    EXPECT_EQ(LeftOver(), 0);
    ++infections;
  }
  EXPECT_EQ(g_scanRun.decompressedExtensions, ".ZIP");
  EXPECT_EQ(g_scanRun.anyNotDecompressed, 0);
}

TEST_F(ArchiveRoad, ArjOfEveryMethodWithTheBuiltInExtractor) {
  NoUnpackers();
  ClockAdvancer clock;
  for (int method = 0; method <= 4; ++method) {
    SCOPED_TRACE(method);
    const std::string name = "M" + std::to_string(method) + ".ARJ";
    MakeArj(name, "-m" + std::to_string(method), "TEST.COM CLEAN.EXE README.TXT");
    CScanningDlg dlg;
    EXPECT_EQ(Road(name, &dlg), "** Processing archive file: " + name + "\r\n" + CleanLine(name, "CLEAN.EXE") +
                                    kHeading + Infected(name, "TEST.COM"));
    EXPECT_EQ(dlg.m_counters.infections.load(), 1);
    EXPECT_EQ(LeftOver(), 0);
  }
  EXPECT_EQ(g_scanRun.decompressedExtensions, ".ARJ");
}

TEST_F(ArchiveRoad, SelfExtractingArchivesAreReadBehindTheirProgram) {
  NoUnpackers();
  ClockAdvancer clock;
  Make("plain.zip", "-q - TEST.COM CLEAN.EXE");
  MakeArj("plain.arj", "-m1", "TEST.COM CLEAN.EXE");
  Place("SELFX.ZIP", DosStub(10, 100) + ReadBytes(root_ + "/c/DIR/plain.zip"));
  Place("SELFX.ARJ", DosStub(3, 0) + ReadBytes(root_ + "/c/DIR/plain.arj"));
  for (const std::string name : {"SELFX.ZIP", "SELFX.ARJ"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Road(name), "** Processing archive file: " + name + "\r\n" + CleanLine(name, "CLEAN.EXE") + kHeading +
                              Infected(name, "TEST.COM"));
  }
}

TEST_F(ArchiveRoad, TheBatchFileLiesAmongTheMembersWhenTheBuiltInExtractorWorked) {
  ClockAdvancer clock;
  Make("FOO.ZIP", "-q - CLEAN.EXE");
  EXPECT_EQ(Road("FOO.ZIP"), "** Processing archive file: FOO.ZIP\r\n" + CleanLine("FOO.ZIP", "CLEAN.EXE") +
                                 CleanLine("FOO.ZIP", "QTX95ARC.BAT"));
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(ArchiveRoad, ExternalUnpackersOnlyWithCE) {
  // The unpacker stands for unzip and arj through a wrapper that runs them only when the batch
  // file it was started from holds the bytes expected (it may write nothing outside its folder).
  const std::string expected = root_ + "/expected.bat";
  for (const auto& [dos, host] : {std::pair<std::string, std::string>{"pkunzip", "unzip"}, {"arj", "arj"}}) {
    const std::string wrapper = root_ + "/" + dos + "-wrapper";
    WriteBytes(wrapper, "#!/bin/sh\ncmp -s qtx95arc.bat '" + expected + "' || exit 3\nexec " + host + " \"$@\"\n", 0755);
    ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", dos, wrapper));
  }
  g_scanRun.options.flags.ExternalUnpackersOnly = 1;
  ClockAdvancer clock;
  Make("EXT.ZIP", "-q - TEST.COM CLEAN.EXE README.TXT");
  MakeArj("EXT.ARJ", "-m2", "TEST.COM CLEAN.EXE README.TXT");
  const std::string shortDir = plat::fs::ShortPath("C:\\DIR").value();
  const struct {
    const char* name;
    const char* command;
  } cases[] = {{"EXT.ZIP", "pkunzip /O "}, {"EXT.ARJ", "arj e "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(expected, std::string(c.command) + shortDir + "\\" + c.name +
                             " *.EXE *.COM *.OV? *.APP *.SYS *.DLL *.VBX *.BIN *.386 *.BAT *.XTP *.DRV\r\n");
    CScanningDlg dlg;
    // The masks keep README.TXT in the archive; the batch file is a member like the others.
    EXPECT_EQ(Road(c.name, &dlg), std::string("** Processing archive file: ") + c.name + "\r\n" +
                                      CleanLine(c.name, "CLEAN.EXE") + CleanLine(c.name, "QTX95ARC.BAT") + kHeading +
                                      Infected(c.name, "TEST.COM"));
    EXPECT_EQ(dlg.m_counters.filesFound.load(), 3);
    EXPECT_EQ(LeftOver(), 0);
    EXPECT_EQ(g_scanRun.decompressedExtensions, std::string(c.name).substr(3));  // the dialog cleared it
  }
}

TEST_F(ArchiveRoad, WithNothingToUnpackAnArchiveIsNotDecompressed) {
  NoUnpackers();
  ClockAdvancer clock;
  Make("A.ZIP", "-q - TEST.COM");
  MakeArj("B.ARJ", "-m1", "TEST.COM");
  ASSERT_EQ(Shell("python3 '" + std::string(getenv("ULBREK_SOURCE")) + "/tools/hostile/hostile_archive.py' lzh '" +
                  root_ + "/c/DIR/C.LZH' 'README.TXT=a text member, long enough for the archive to be read'"),
            0);
  Place("D.ARC", "not really an archive");
  g_scanRun.options.flags.ExternalUnpackersOnly = 1;
  CScanningDlg dlg;  // the run's lists live from its construction on
  for (const std::string name : {"A.ZIP", "B.ARJ", "C.LZH", "D.ARC"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Road(name, &dlg), "** Could not decompress archive file: " + name + "\r\n");
  }
  EXPECT_EQ(dlg.m_counters.infections.load(), 0);
  // An unpacker that fails leaves the archive not decompressed too; what it left is still
  // checked (here only the batch file).
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "lha", "/bin/false"));
  EXPECT_EQ(Road("C.LZH", &dlg), "** Could not decompress archive file: C.LZH\r\n" + CleanLine("C.LZH", "QTX95ARC.BAT"));
  // One whose members our parser cannot list is not given to the unpacker at all.
  Place("E.LZH", "not really an archive");
  EXPECT_EQ(Road("E.LZH", &dlg), "** Could not decompress archive file: E.LZH\r\n"
                                 "** External unpacker not run on C:\\DIR\\E.LZH (its member names cannot be checked)\r\n" +
                                     CleanLine("E.LZH", "QTX95ARC.BAT"));
  EXPECT_EQ(LeftOver(), 0);
  EXPECT_EQ(g_scanRun.notDecompressedExtensions, ".ZIP.ARJ.LZH.ARC");
  EXPECT_EQ(g_scanRun.anyNotDecompressed, 1);
  EXPECT_EQ(g_scanRun.anyDecompressed, 0);
  // And at level 1 nothing but the lists.
  g_scanRun.options.flags.LogDirectories = g_scanRun.options.flags.LogFiles = 0;
  EXPECT_EQ(Road("A.ZIP", &dlg), "");
}

TEST_F(ArchiveRoad, FoldersAnExternalUnpackerMakesAreCheckedAndRemoved) {
  g_scanRun.options.flags.ExternalUnpackersOnly = 1;
  ClockAdvancer clock;
  std::filesystem::create_directories(src_ + "/SUB/DEEP");
  WriteBytes(src_ + "/SUB/DEEP/VIRUS.COM", AntivirusTestFile());
  WriteBytes(src_ + "/SUB/OK.EXE", kClean);
  Make("TREE.ZIP", "-q -r - SUB");
  EXPECT_EQ(Road("TREE.ZIP"), "** Processing archive file: TREE.ZIP\r\n" + CleanLine("TREE.ZIP", "QTX95ARC.BAT") +
                                  CleanLine("TREE.ZIP", "SUB\\OK.EXE") + kHeading +
                                  Infected("TREE.ZIP", "SUB\\DEEP\\VIRUS.COM"));
  EXPECT_EQ(LeftOver(), 0);
}

// The three ways a member could have been run: named like the unpacker, like the command
// interpreter, like the batch file. The built-in extractor writes it and then stops at a member
// it cannot decode, so the batch file runs in a work directory that holds it; unzip then brings
// the members out again, as programs the host could run.
TEST_F(ArchiveRoad, NothingAnArchiveHoldsEverRuns) {
  ClockAdvancer clock;
  const std::string plant = "#!/bin/sh\ntouch '" + marker_ + "'\n";
  const std::string hostile = root_ + "/hostile";
  std::filesystem::create_directories(hostile);
  WriteBytes(hostile + "/EVIL.EXE", plant, 0755);
  ASSERT_EQ(Shell("cd '" + hostile + "' && zip -q '" + root_ + "/c/DIR/EVIL.ZIP' EVIL.EXE"), 0);
  const std::string evilPath = plat::fs::ShortPath("C:\\DIR\\EVIL.ZIP").value();
  WriteBytes(hostile + "/TEST.COM", AntivirusTestFile());
  WriteBytes(hostile + "/BROKEN.EXE", kClean);
  const struct {
    std::vector<std::string> members;
    std::string content;
  } cases[] = {
      {{"PKUNZIP.EXE", "unzip"}, plant},
      {{"COMMAND.COM", "COMMAND"}, plant},
      {{"QTX95ARC.BAT"}, "pkunzip /O " + evilPath + " *.EXE\r\n"},
  };
  setenv("PATH", (std::string(".:") + getenv("PATH")).c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members[0]);
    std::string names;
    for (const std::string& m : c.members) {
      WriteBytes(hostile + "/" + m, c.content, 0755);
      names += m + " ";
    }
    const std::string zipPath = root_ + "/c/DIR/HOSTILE.ZIP";
    std::filesystem::remove(zipPath);
    ASSERT_EQ(Shell("cd '" + hostile + "' && zip -q -0 '" + zipPath + "' " + names + "TEST.COM BROKEN.EXE"), 0);
    // BROKEN.EXE's local header names a method of no decoder of ours.
    std::string zip = ReadBytes(zipPath);
    const size_t at = zip.find("BROKEN.EXE");
    ASSERT_NE(at, std::string::npos);
    zip[at - 30 + 8] = 9;
    Place("HOSTILE.ZIP", zip);
    CScanningDlg dlg;
    const std::string lines = Road("HOSTILE.ZIP", &dlg);
    EXPECT_FALSE(Exists(marker_));
    EXPECT_EQ(dlg.m_counters.infections.load(), 1);
    EXPECT_NE(lines.find(Infected("HOSTILE.ZIP", "TEST.COM")), std::string::npos) << lines;
    EXPECT_NE(lines.find("HOSTILE.ZIP : " + plat::fs::UpperName(c.members[0])), std::string::npos) << lines;
    EXPECT_EQ(lines.find("EVIL.EXE"), std::string::npos) << lines;
    EXPECT_EQ(LeftOver(), 0);
    for (const std::string& m : c.members) std::filesystem::remove(hostile + "/" + m);
  }
}

// Members the namespace will not take under their own names (a name taken already, a device
// name, characters DOS refuses, a leading dot) come out under generated ones and are checked;
// the lines name them as the archive does.
TEST_F(ArchiveRoad, MembersOfRefusedNamesAreCheckedAndNamedAsTheArchiveNamesThem) {
  NoUnpackers();
  ClockAdvancer clock;
  const zipenc::Bytes virus = AsBytes(AntivirusTestFile());
  const struct {
    const char* kind;
    std::vector<std::string> names;  // the last holds the test file
  } cases[] = {
      {"same final name", {"A/TEST.COM", "B/TEST.COM"}}, {"question mark", {"T?ST.COM"}},
      {"colon", {"T:ST.COM"}},                              {"star", {"T*ST.COM"}},
      {"control character", {"T\x01ST.COM"}},               {"device name", {"nul.com"}},
      {"device name with extension", {"PRN.EXE"}},         {"leading dot", {".com"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string name = "R" + std::to_string(n++) + ".ZIP";
    std::vector<zipenc::Member> members(c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i)
      ASSERT_TRUE(zipenc::Encode("store", c.names[i], i + 1 == c.names.size() ? virus : AsBytes(kClean), members[i]));
    const zipenc::Bytes zip = zipenc::WriteZip(members);
    Place(name, std::string(zip.begin(), zip.end()));
    CScanningDlg dlg;
    const std::string lines = Road(name, &dlg);
    std::string shown = c.names.back();
    for (char& ch : shown)
      if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
    EXPECT_NE(lines.find(Infected(name, shown)), std::string::npos) << lines;
    EXPECT_EQ(dlg.m_counters.infections.load(), 1);
    EXPECT_EQ(LeftOver(), 0);
  }
}

// What is not scanned is said: encrypted members, bombs, archives inside the archive, members of
// a method no decoder here reads (when nothing else unpacked them).
TEST_F(ArchiveRoad, MembersNotScannedAreNamedWithTheCause) {
  ClockAdvancer clock;
  ASSERT_EQ(Shell("cd '" + src_ + "' && zip -q -P secret '" + root_ + "/c/DIR/ENC.ZIP' TEST.COM CLEAN.EXE"), 0);
  zipenc::Member bomb;
  ASSERT_TRUE(zipenc::Encode("store", "BOMB.EXE", AsBytes(kClean), bomb));
  bomb.method = 8;
  bomb.size = 0x40000000;
  zipenc::Member method9 = bomb;
  method9.name = "NEW.EXE";
  method9.method = 9;
  method9.size = static_cast<uint32_t>(kClean.size());
  zipenc::Member clean, inner;
  ASSERT_TRUE(zipenc::Encode("store", "CLEAN.EXE", AsBytes(kClean), clean));
  ASSERT_TRUE(zipenc::Encode("store", "INNER.ZIP", AsBytes(ReadBytes(root_ + "/c/DIR/ENC.ZIP")), inner));
  for (const auto& [name, members] : {std::pair<std::string, std::vector<zipenc::Member>>{"BOMB.ZIP", {bomb, clean}},
                                      {"NESTED.ZIP", {inner, clean}},
                                      {"NEW.ZIP", {clean, method9}}}) {
    const zipenc::Bytes zip = zipenc::WriteZip(members);
    Place(name, std::string(zip.begin(), zip.end()));
  }
  NoUnpackers();
  const std::string encrypted = "** Archive member not scanned: C:\\DIR\\ENC.ZIP : TEST.COM (encrypted)\r\n";
  EXPECT_NE(Road("ENC.ZIP").find(encrypted), std::string::npos);
  EXPECT_EQ(Road("BOMB.ZIP"), "** Processing archive file: BOMB.ZIP\r\n"
                              "** Archive member not scanned: C:\\DIR\\BOMB.ZIP : BOMB.EXE (bomb: 1073741824 bytes from " +
                                  std::to_string(kClean.size()) + ")\r\n" + CleanLine("BOMB.ZIP", "CLEAN.EXE"));
  EXPECT_EQ(Road("NESTED.ZIP"), "** Processing archive file: NESTED.ZIP\r\n" + CleanLine("NESTED.ZIP", "CLEAN.EXE") +
                                    "** Archive member not scanned: C:\\DIR\\NESTED.ZIP : INNER.ZIP (an archive inside "
                                    "the archive, not opened)\r\n");
  EXPECT_NE(Road("NEW.ZIP").find("** Archive member not scanned: C:\\DIR\\NEW.ZIP : NEW.EXE (method 9, Deflate64)\r\n"),
            std::string::npos);

  // With unzip there: it is confined and has no terminal, so it ends without a password; the
  // encrypted members are named. The bomb is given to no unpacker.
  for (const char* name : {"pkunzip", "arj"}) ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", name, name == std::string("pkunzip") ? "unzip" : "arj"));
  const std::string withUnzip = Road("ENC.ZIP");
  EXPECT_NE(withUnzip.find(encrypted), std::string::npos) << withUnzip;
  EXPECT_NE(withUnzip.find("** Archive member not scanned: C:\\DIR\\ENC.ZIP : CLEAN.EXE (encrypted)\r\n"),
            std::string::npos) << withUnzip;
  Place("BOMB2.ZIP", ReadBytes(root_ + "/c/DIR/BOMB.ZIP").substr(0, 30 + 8 + kClean.size()) + std::string(40, 'J'));
  EXPECT_NE(Road("BOMB2.ZIP").find("** External unpacker not run on C:\\DIR\\BOMB2.ZIP (a member is a bomb)\r\n"),
            std::string::npos);
  // Where nothing can confine an unpacker, it is not run and the report says so.
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "Confinement", "none"));
  EXPECT_NE(Road("NEW.ZIP").find("** External unpacker not run on C:\\DIR\\NEW.ZIP (it cannot be confined here)\r\n"),
            std::string::npos);
  EXPECT_EQ(LeftOver(), 0);
}

// Crafted names with the external unpackers there: the built-in extractor fails on a member, so
// the unpacker would be next; our parser lists the names first and refuses it. Nothing around the
// work folder is created or changed, and what the built-in extractor wrote is checked.
TEST_F(ArchiveRoad, CraftedNamesReachNothingOutsideTheWorkFolder) {
  ClockAdvancer clock;
  const std::string outside = root_ + "/outside";
  std::filesystem::create_directories(outside);
  WriteBytes(outside + "/OLD.EXE", "old");
  const std::string hostile = std::string(getenv("ULBREK_SOURCE")) + "/tools/hostile/hostile_archive.py";
  const std::string test = src_ + "/TEST.COM";
  const struct {
    const char* kind;
    const char* archive;
    std::string member;
    const char* why;
  } cases[] = {
      {"zip", "ABS.ZIP", outside + "/OLD.EXE", "absolute name"},
      {"zip", "CLIMB.ZIP", "../../../outside/OLD.EXE", "climbing name"},
      {"zip", "DRIVE.ZIP", "C:/outside/OLD.EXE", "drive letter"},
      {"zip", "BACK.ZIP", "..\\..\\outside\\OLD.EXE", "backslash in the name"},
      {"zip", "LINK.ZIP", "LNK.EXE@" + outside, "link member"},
      {"arj", "ABS.ARJ", outside + "/OLD.EXE", "absolute name"},
      {"arj", "CLIMB.ARJ", "../../../outside/OLD.EXE", "climbing name"},
      {"arj", "DRIVE.ARJ", "C:/outside/OLD.EXE", "drive letter"},
      {"arj", "BACK.ARJ", "..\\..\\outside\\OLD.EXE", "backslash in the name"},
      {"arj", "LINK.ARJ", "LNK.EXE@" + outside, "link member"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string path = root_ + "/c/DIR/" + c.archive;
    const std::string member = c.member.find('@') == std::string::npos ? c.member + "=new" : c.member;
    ASSERT_EQ(Shell("python3 '" + hostile + "' " + c.kind + " '" + path + "' 'TEST.COM=@" + test + "' '" + member +
                    "' 'BROKEN.EXE=broken'"),
              0);
    // BROKEN.EXE's CRC no longer matches, so the built-in extractor fails on it.
    std::string bytes = ReadBytes(path);
    const size_t at = bytes.rfind("broken");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'B';
    Place(c.archive, bytes);
  }
  auto snapshot = [&] {
    std::map<std::string, std::string> seen;
    for (auto it = std::filesystem::recursive_directory_iterator(root_); it != std::filesystem::recursive_directory_iterator(); ++it) {
      const std::string p = it->path().string();
      if (p.find(".QTX") != std::string::npos || p == root_ + "/c/ULBREK.RPT") continue;
      seen[p] = it->is_symlink() ? "link" : it->is_directory() ? "folder" : ReadBytes(p);
    }
    return seen;
  };
  const auto before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    CScanningDlg dlg;
    const std::string lines = Road(c.archive, &dlg);
    EXPECT_NE(lines.find(Infected(c.archive, "TEST.COM")), std::string::npos) << lines;
    EXPECT_NE(lines.find(std::string("** External unpacker not run on C:\\DIR\\") + c.archive + " (" + c.why),
              std::string::npos) << lines;
    EXPECT_EQ(LeftOver(), 0);
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(ReadBytes(outside + "/OLD.EXE"), "old");
}

TEST_F(ArchiveRoad, AnUnpackerStillRunningAfterTwentySecondsIsEnded) {
  const std::string pidFile = root_ + "/c/WINDOWS/TEMP/SLOW.QTX/unpacker.pid";  // the one folder it may write
  const std::string hang = root_ + "/hang";
  WriteBytes(hang, "#!/bin/sh\necho $$ > '" + pidFile + ".tmp'\nmv '" + pidFile + ".tmp' '" + pidFile +
                       "'\nexec sleep 600\n",
             0755);
  ASSERT_TRUE(plat::ini::WriteString(ini_, "Unpackers", "pkunzip", hang));
  g_scanRun.options.flags.ExternalUnpackersOnly = 1;
  Make("SLOW.ZIP", "-q - TEST.COM");
  ClockAdvancer clock;
  std::string pid;
  std::thread timeKeeper([&] {
    for (int i = 0; i < 2000 && !(WaitingForUnpacker() && Exists(pidFile)); ++i) usleep(10000);
    pid = ReadBytes(pidFile);
    plat::sync::Clock::Advance(kUnpackerTimeoutMs);
  });
  EXPECT_EQ(Road("SLOW.ZIP"),
            "** Could not decompress archive file: SLOW.ZIP\r\n" + CleanLine("SLOW.ZIP", "QTX95ARC.BAT"));
  timeKeeper.join();
  ASSERT_FALSE(pid.empty());
  const std::string proc = "/proc/" + pid.substr(0, pid.find('\n')) + "/stat";
  auto running = [&] {
    std::ifstream stat(proc);
    std::string pid, comm, state;
    return bool(stat >> pid >> comm >> state) && state != "Z";
  };
  for (int i = 0; i < 2000 && running(); ++i) usleep(10000);
  EXPECT_FALSE(running());
  EXPECT_FALSE(UnpackerProcess().Valid());
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(ArchiveRoad, ALeftOverWorkDirectoryIsNoMember) {
  NoUnpackers();
  ClockAdvancer clock;
  std::filesystem::create_directories(root_ + "/c/WINDOWS/TEMP/OLD.QTX");
  WriteBytes(root_ + "/c/WINDOWS/TEMP/OLD.QTX/STALE.COM", AntivirusTestFile());
  Make("OLD.ZIP", "-q - CLEAN.EXE");
  EXPECT_EQ(Road("OLD.ZIP"), "** Processing archive file: OLD.ZIP\r\n" + CleanLine("OLD.ZIP", "CLEAN.EXE"));
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(ArchiveRoad, TheWalkHandsEveryArchiveItFindsToTheRoad) {
  NoUnpackers();
  ClockAdvancer clock;
  Make("IN.ZIP", "-q - TEST.COM");
  WriteBytes(root_ + "/c/DIR/NOTE.TXT", kText);
  ScanReport report;
  report.OpenForRun();
  ScanThreadParams params;
  CScanningDlg dlg;
  ScanResult result = ScanResult::kFailed;
  std::thread worker([&] { result = ScanDirectory("C:\\DIR\\*.*", 0, report, params, dlg, 0); });
  worker.join();
  report.Close();
  EXPECT_EQ(result, ScanResult::kDone);
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), kHeader + "** Processing archive file: IN.ZIP\r\n" + kHeading +
                                         Infected("IN.ZIP", "TEST.COM"));
  EXPECT_EQ(dlg.m_counters.infections.load(), 1);
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(ArchiveRoad, TheProgressDialogShowsTheArchiveAndListsItsInfectedMembers) {
  namespace ui = plat::ui;
  namespace at = plat::ui::automation;
  NoUnpackers();
  ClockAdvancer clock;
  Make("SHOW.ZIP", "-q - TEST.COM CLEAN.EXE");
  Make("GOOD.ZIP", "-q - CLEAN.EXE");
  g_scanRun.options.flags.RepairFiles = 1;
  const plat::sync::Handle start = plat::sync::NewEvent(plat::sync::EventReset::kAuto, false);
  g_scanStartEvent = start;
  CScanningDlg dlg;
  std::thread worker([&] {
    at::WindowQuery q;
    q.templateId = kScanningDlgTemplate;
    q.modal = true;
    const ui::Hwnd d = at::WaitForWindow(q);
    ASSERT_NE(d, 0u);
    ScanReport report;
    report.OpenForRun();
    ScanArchiveEntry("C:\\DIR\\*.*", "SHOW.ZIP", report, dlg);
    // The work directory's first entry is ".", so the line ends in " OK".
    EXPECT_EQ(dlg.StatusLine(), "Archive file: SHOW.ZIP OK");
    EXPECT_EQ(dlg.LogLines(), std::vector<std::string>{"C:\\DIR\\SHOW.ZIP : TEST.COM"});
    const auto items = dlg.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].location, "C:\\DIR\\SHOW.ZIP : TEST.COM");
    EXPECT_EQ(items[0].virus, "AV-Test-File");
    EXPECT_EQ(items[0].status, "Infected");
    EXPECT_TRUE(at::Enabled(ui::GetDlgItem(d, ui::IDOK)));
    // When the alert template forbids stopping, the button stays grey after an archive.
    g_msgSwitches = alerts::msg::kSwNoAbort;
    ScanArchiveEntry("C:\\DIR\\*.*", "GOOD.ZIP", report, dlg);
    EXPECT_EQ(dlg.StatusLine(), "Archive file: GOOD.ZIP OK");
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, ui::IDOK)));
    g_msgSwitches = 0;
    report.Close();
    dlg.m_counters.walkResult = ScanResult::kDone;  // the worker's end
    dlg.EnableOkButton();
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, ui::IDOK) == "OK"; }));
    at::Click(d, ui::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  worker.join();
  g_scanStartEvent = 0;
  plat::sync::Close(start);
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(ArchiveRoad, OnlyArchivesAndOnlyWhenAsked) {
  ClockAdvancer clock;
  Make("A.ZIP", "-q - TEST.COM");
  WriteBytes(root_ + "/c/DIR/NOTE.TXT", kText);
  EXPECT_EQ(Road("NOTE.TXT"), "");
  g_scanRun.options.flags.ScanArchives = 0;
  EXPECT_EQ(Road("A.ZIP"), "");
  EXPECT_EQ(g_scanRun.anyDecompressed, 0);
  EXPECT_EQ(LeftOver(), 0);
}

}  // namespace
}  // namespace qtx::testing
