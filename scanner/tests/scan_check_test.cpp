// The file filter, the user type list, the engine check of one file and the pattern texts of
// the walk, with the test database.
#include <gtest/gtest.h>

#include <string>

#include "engine/tests/dos_fixtures.h"
#include "platform/fs/file.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/run/scan_thread.h"
#include "scanner/tests/scan_test_support.h"
#include "scanner/walk/scan_walk.h"

namespace qtx::testing {
namespace {

using engine::testing::AntivirusTestFile;
using engine::testing::Assemble;
using engine::testing::kMzSource;

// Checks the steps the walk applies to a single file, calling them directly instead of running a
// scan. Options go into g_scanRun.options, from which the filter and the user type list take their
// settings, while CheckFile gets its flags as an argument and leaves its findings in the globals
// g_fileCheckRecord and g_virusResult. Those globals have to be read before the next CheckFile
// call. TestExe assembles a small MZ program whose mark the test database reports as a virus.
std::string TestExe() {
  auto bytes = Assemble(kMzSource, {{"IP", "start - module"}, {"NEWHEADER", "0"}, {"MARK", "ULBREK--TEST-EXE"}});
  return std::string(bytes.begin(), bytes.end());
}

using ScanCheck = ScanTest;

TEST_F(ScanCheck, FilterCountsByTheFirstExtensionFoundAnywhereInTheName) {
  Make("C:\\D\\NOEXT", "MZ plain");
  Make("C:\\D\\TEXT.DOC1", "x");
  struct Case {
    const char* name;
    int exeHeader, scanAll;
    const char* userTypes;
    int answer;
    std::atomic<int32_t> ScanCounters::*counter;  // counted there (and as scanned) when answered 1
  };
  // ".exe" occurs inside "readme.exe.txt" and ".com" inside "a.company", so both count although
  // neither name ends that way. User types are matched differently: with the list ".TXT..",
  // "A.B.TXT" offers ".B.TXT" and is refused.
  const Case cases[] = {
      {"readme.exe.txt", 0, 0, "", 1, &ScanCounters::exeFiles},
      {"a.company", 0, 0, "", 1, &ScanCounters::comFiles},
      {"GAME.OVL", 0, 0, "", 1, &ScanCounters::ovFiles},
      {"X.SYS", 0, 0, "", 1, &ScanCounters::sysFiles},
      {"LIB.DLL", 0, 0, "", 1, &ScanCounters::dllFiles},
      {"letter.doc", 0, 0, "", 1, &ScanCounters::doFiles},
      {"BOOK.XLS", 0, 0, "", 1, &ScanCounters::xlFiles},
      {"RUN.BAT", 0, 0, "", 1, &ScanCounters::otherTypes},
      {"NOTES.TXT", 0, 0, "", 0, nullptr},
      {"NOTES.TXT", 0, 0, "BAT;TXT;;", 1, &ScanCounters::otherTypes},
      {"NOTES.TXT", 0, 0, "TXT;", 0, nullptr},  // no ";;": the list is not in use
      {"A.B.TXT", 0, 0, "TXT;;", 0, nullptr},   // from the first dot on: ".B.TXT"
      {"NOEXT", 1, 0, "", 1, &ScanCounters::exeFiles},
      {"MISSING", 1, 0, "", 0, nullptr},
      {"NOTES.TXT", 0, 1, "", 1, &ScanCounters::otherTypes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.userTypes);
    g_scanRun.options.flags.LookForExeHeader = c.exeHeader;
    g_scanRun.options.additional.ScanAllFiles = c.scanAll;
    plat::core::CopyBounded(g_scanRun.options.additional.UserDefTypes, c.userTypes);
    // Derives the list from the text just copied, so it must follow the copy; without it a case
    // would be judged by the types of an earlier one.
    PrepareUserTypeList();
    ScanCounters counters;
    // The filter turns the name into upper case in place, so it needs a writable copy.
    char name[260];
    plat::core::CopyBounded(name, c.name);
    EXPECT_EQ(IsScannableFile(name, counters, "C:\\D\\*.*"), c.answer);
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(toupper(ch));
    EXPECT_EQ(std::string(name), upper);
    // A refused file still counts as found; only filesScanned follows the answer.
    EXPECT_EQ(counters.filesFound.load(), 1);
    EXPECT_EQ(counters.filesScanned.load(), c.answer);
    if (c.counter) {
      EXPECT_EQ((counters.*c.counter).load(), 1);
    }
  }
  // A host name that begins with a dot is a file like any other.
  ScanCounters counters;
  char dotName[] = ".hidden.exe";
  // ScanAllFiles is still on from the last case, so it is the exeFiles count, not the answer, that
  // shows ".exe" was recognised.
  EXPECT_EQ(IsScannableFile(dotName, counters, "C:\\*.*"), 1);
  EXPECT_EQ(counters.filesFound.load(), 1);
  EXPECT_EQ(counters.exeFiles.load(), 1);
}

// A dot is put in front and each semicolon becomes a dot, so 9 characters turn into 10. Without
// ";;" the call returns 0 and leaves the old list alone.
TEST_F(ScanCheck, UserTypeListIsOneCharacterLonger) {
  plat::core::CopyBounded(g_scanRun.options.additional.UserDefTypes, "BAT;TXT;;");
  EXPECT_EQ(FormatExtensionList(), 1);
  EXPECT_EQ(g_scanRun.userTypeList, ".BAT.TXT..");
  plat::core::CopyBounded(g_scanRun.options.additional.UserDefTypes, "BAT;");
  g_scanRun.userTypeList = "unchanged";
  EXPECT_EQ(FormatExtensionList(), 0);
  EXPECT_EQ(g_scanRun.userTypeList, "unchanged");
}

TEST_F(ScanCheck, CheckFileReportsVirusesAndFilesItCannotOpen) {
  Make("C:\\T\\CLEAN.COM", std::string(200, '\x90'));
  Make("C:\\T\\TEST.COM", AntivirusTestFile());
  Make("C:\\T\\TEST.EXE", TestExe());
  Make("C:\\T\\LOCKED.COM", AntivirusTestFile());
  // The locked file holds infected content, so a result of kStatusCannotOpen instead of a virus
  // shows that the lock took effect.
  ASSERT_TRUE(plat::fs::SetFileLockedForTests(Host("C:\\T\\LOCKED.COM"), true));
  struct Case {
    const char* path;
    FileCheckResult result;
    uint16_t status;
    const char* virus;
    uint32_t flags;
  };
  const Case cases[] = {
      {"C:\\T\\CLEAN.COM", FileCheckResult::kClean, 0, "", 0},
      {"C:\\T\\TEST.COM", FileCheckResult::kSeeStatus, engine::kStatusVirusFound, "AV-Test-File", 0},
      {"C:\\T\\TEST.EXE", FileCheckResult::kSeeStatus, engine::kStatusVirusFound, "Ulbrek-Test",
       engine::kResultPayload},
      {"C:\\T\\LOCKED.COM", FileCheckResult::kSeeStatus, engine::kStatusCannotOpen, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string content = Read(c.path);
    EXPECT_EQ(CheckFile(c.path, static_cast<uint32_t>(content.size()), g_scanRun.options.flags), c.result);
    // For a clean file the return value is the whole result; the two globals are compared only
    // after kSeeStatus.
    if (c.result == FileCheckResult::kClean) continue;
    EXPECT_EQ(static_cast<int>(g_fileCheckRecord.status), c.status);
    if (c.status == engine::kStatusVirusFound) {
      EXPECT_EQ(std::string(g_virusResult.name).substr(0, std::string(c.virus).size()), c.virus);
      EXPECT_EQ(static_cast<uint32_t>(g_virusResult.resultFlags) & engine::kResultPayload, c.flags);
    }
  }
  // A failed EXPECT does not leave the loop, so the unlock is reached after a mismatch too.
  plat::fs::SetFileLockedForTests(Host("C:\\T\\LOCKED.COM"), false);
}

TEST_F(ScanCheck, PatternTextsOfPathTargetsAndTheStatusLine) {
  struct Case {
    const char* path;
    bool single;
    const char* pattern;
  };
  const Case cases[] = {
      {"C:\\DIR", false, "C:\\DIR\\*.*"},
      {"C:\\DIR\\", false, "C:\\DIR\\*.*"},
      {"D:\\", false, "D:\\*.*"},
      {"C:DIR", false, "C:\\DIR\\*.*"},        // drive-relative: from the root
      {"C:\\A\\FILE.COM", true, "C:\\A\\FILE.COM"},
      {"DIR", false, "DIR\\*.*"},              // no drive: left as it is
  };
  for (const Case& c : cases) EXPECT_EQ(PathTargetPattern(c.path, c.single), c.pattern) << c.path;

  EXPECT_EQ(WalkStatusText("C:\\*.*", "C:\\"), "C:\\");
  EXPECT_EQ(WalkStatusText("c:\\games\\*.*", "c:\\games"), "C:\\GAMES");
  EXPECT_EQ(WalkStatusText("C:\\FIRST\\SECOND\\THIRD\\FOURTH\\*.*", "C:\\FIRST\\SECOND\\THIRD\\FOURTH"),
            "C:\\....\\FOURTH");
  // Like the case above, a long path keeps only its drive and last folder. Here that folder is
  // itself too long: its 30 letters are cut to 17 and three dots, 20 characters in all.
  EXPECT_EQ(WalkStatusText("C:\\A\\B\\averyveryverylongdirectoryname\\*.*", "C:\\A\\B\\averyveryverylongdirectoryname"),
            "C:\\....\\AVERYVERYVERYLONG...");
}

}  // namespace
}  // namespace qtx::testing
