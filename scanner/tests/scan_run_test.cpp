// Whole scan runs with the test database: the walk over a tree with clean, infected, locked,
// huge, reserved and too deep entries, the report at each detail level, the virus question,
// the stop question and the automatic actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>

#include "scanner/report/scan_report.h"
#include "scanner/tests/scan_run_support.h"

#ifndef ULBREK_SCAN_GOLDEN
#error "the test needs ULBREK_SCAN_GOLDEN, the folder of the expected reports"
#endif

namespace qtx::testing {
namespace {

using engine::testing::AntivirusTestFile;

std::string Golden(const std::string& name) {
  std::ifstream f(std::string(ULBREK_SCAN_GOLDEN) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class ScanRun : public ScanRunTest {
 protected:
  void SetUp() override {
    ScanRunTest::SetUp();
    g_optionFlags.OverwritePreviousReport = 1;
    tree_ = MapFolder('E', "scan");
    Put("CLEAN.COM", std::string(200, '\x90'));
    Put("PROG.EXE", CleanExe());
    Put("README.TXT", "nothing to see\n");
    Put("TEST.COM", AntivirusTestFile());
    Put("SUB/TEST.EXE", TestExe());
    Put("SUB/LOCKED.COM", AntivirusTestFile());
    Put("INFECTED/HIDE.COM", AntivirusTestFile());
    // A folder in lower case: its directory line is upper-cased like the status line.
    Put("lowsub/low.com", AntivirusTestFile());
    // A file of 5 GiB that takes no room: found, named as not scanned, never read.
    Put("BIG.EXE", "");
    std::filesystem::resize_file(tree_ + "/BIG.EXE", 5ull << 30);
    // Five levels of 50-character folders: the fourth is walked, the fifth is too long.
    std::string deep = "DEEP";
    for (int level = 1; level <= 5; ++level) {
      deep += "/LEVEL" + std::to_string(level) + std::string(44, 'X');
      Put(deep + "/DEEP" + std::to_string(level) + ".COM", AntivirusTestFile());
    }
    ASSERT_TRUE(plat::fs::SetFileLockedForTests(tree_ + "/SUB/LOCKED.COM", true));
  }
  void TearDown() override {
    plat::fs::SetFileLockedForTests(tree_ + "/SUB/LOCKED.COM", false);
    ScanRunTest::TearDown();
  }
  void Put(const std::string& relative, const std::string& content) {
    std::filesystem::path p = tree_ + "/" + relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  // The report, compared with (or, with ULBREK_UPDATE_GOLDEN set, written to) a golden file.
  void ExpectReport(const std::string& golden) {
    const std::string actual = Read("C:\\ULBREK.RPT");
    if (std::getenv("ULBREK_UPDATE_GOLDEN")) {
      std::ofstream(std::string(ULBREK_SCAN_GOLDEN) + "/" + golden, std::ios::binary) << actual;
      return;
    }
    EXPECT_EQ(actual, Golden(golden)) << golden;
  }
  std::string tree_;
};

TEST_F(ScanRun, ReportAtEachDetailLevel) {
  struct Case {
    int dirs, files;
    const char* golden;
  };
  const Case cases[] = {{0, 0, "walk_level1.rpt"}, {1, 0, "walk_level2.rpt"}, {1, 1, "walk_level3.rpt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    g_optionFlags.LogDirectories = c.dirs;
    g_optionFlags.LogFiles = c.files;
    Run("E");
    ExpectReport(c.golden);
    EXPECT_EQ(g_scanRun.runResult.load(), ScanResult::kInfected);
    EXPECT_EQ(g_scanRun.infectionFound.load(), 1);
  }
}

// A chosen directory is walked with its INFECTED folder; the locked file asks, and Cancel
// there stops the question for the rest of the program run.
TEST_F(ScanRun, PathTargetScansReservedFoldersAndAsksAboutLockedFiles) {
  g_optionFlags.IgnoreLockedFiles = 0;
  Run("", "E:\\", [](ui::Hwnd, const std::vector<std::string>&) { return ui::IDCANCEL; });
  ASSERT_EQ(answered_.size(), 1u);
  EXPECT_TRUE(SawText("** Could not open this file: E:\\SUB\\LOCKED.COM. Press 'Cancel' to ignore all locked files"));
  EXPECT_EQ(g_optionFlags.IgnoreLockedFiles, 1);
  const std::string report = Read("C:\\ULBREK.RPT");
  EXPECT_NE(report.find("*** E:\\INFECTED\\HIDE.COM -> AV-Test-File\r\n"), std::string::npos);
  EXPECT_EQ(report.find("is reserved"), std::string::npos);
  EXPECT_NE(report.find("\tNumber of files that could not be opened.....:      1\r\n"), std::string::npos);
  EXPECT_NE(report.find("** Scan completed **\r\n"), std::string::npos);
}

// A file the user chose is checked even when it is a link; links met in a walk are not.
TEST_F(ScanRun, ChosenLinkIsCheckedLinksInAWalkAreNot) {
  std::filesystem::create_symlink(tree_ + "/TEST.COM", tree_ + "/SUB/POINTER.COM");
  g_scanRun.singleFile = 1;
  Run("", "E:\\SUB\\POINTER.COM");
  std::string report = Read("C:\\ULBREK.RPT");
  EXPECT_NE(report.find("*** E:\\SUB\\POINTER.COM -> AV-Test-File\r\n"), std::string::npos) << report;
  Run("", "E:\\SUB");
  report = Read("C:\\ULBREK.RPT");
  EXPECT_EQ(report.find("POINTER.COM -> "), std::string::npos) << report;
  EXPECT_NE(report.find("\tNumber of files and folders not scanned......:      1\r\n"), std::string::npos) << report;
}

TEST_F(ScanRun, VirusQuestionContinueThenCancelScan) {
  g_optionFlags.DontStopOnVirus = 0;
  int asked = 0;
  Run("E", nullptr, [&](ui::Hwnd dlg, const std::vector<std::string>&) {
    EXPECT_EQ(ui::DialogTemplateId(dlg), kVirusFoundDlgTemplate);
    return ++asked == 1 ? ui::IDOK : ui::IDCANCEL;
  });
  EXPECT_EQ(asked, 2);
  ASSERT_GE(answered_.size(), 2u);
  EXPECT_TRUE(SawText("E:\\DEEP\\LEVEL1"));
  const std::string report = Read("C:\\ULBREK.RPT");
  EXPECT_NE(report.find("** Scan was aborted when "), std::string::npos);
  EXPECT_NE(report.find("\tNumber of infections.........................:      2\r\n"), std::string::npos);
  EXPECT_EQ(g_scanRun.runResult.load(), ScanResult::kInfected);
}

// The stop question while the worker is held in its delay between files (on the test clock):
// No lets the walk go on, Yes stops it at the next entry.
TEST_F(ScanRun, StopQuestionNoThenYes) {
  g_additionalOptions.DelayBetweenFiles = 1;
  for (int answer : {ui::IDNO, ui::IDYES}) {
    SCOPED_TRACE(answer);
    answered_.clear();
    handled_.clear();
    std::atomic<bool> asked{false}, finished{false};
    std::thread driver([&] {
      at::WindowQuery q;
      q.templateId = 155;
      ui::Hwnd progress = at::WaitForWindow(q);
      // Pressed once the worker walks (its status line names the folder), not before it began.
      at::WaitUntil([&] { return at::ItemText(progress, ui::IDOK) == "Cancel" && !at::ItemText(progress, 1060).empty(); });
      EXPECT_TRUE(Press(progress, ui::IDOK));
      // Once answered, the clock moves the walk on to its end.
      while (!finished) {
        if (asked) plat::sync::Clock::Advance(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    Run("", "E:\\SUB", [&](ui::Hwnd box, const std::vector<std::string>& texts) {
      std::string all;
      for (const std::string& t : texts) all += t;
      EXPECT_NE(all.find("Do you want to abort the scan?"), std::string::npos) << all;
      Press(box, answer);
      asked = true;
      return -1;
    });
    finished = true;
    driver.join();
    EXPECT_EQ(answered_.size(), 1u);
    const std::string report = Read("C:\\ULBREK.RPT");
    if (answer == ui::IDNO) {
      EXPECT_NE(report.find("** Scan completed **"), std::string::npos) << report;
      EXPECT_NE(report.find("*** E:\\SUB\\TEST.EXE"), std::string::npos);
    } else {
      EXPECT_NE(report.find("** Scan was aborted by user **"), std::string::npos) << report;
      EXPECT_EQ(report.find("*** E:\\SUB\\TEST.EXE"), std::string::npos);  // LOCKED.COM came first
    }
  }
}

TEST_F(ScanRun, AutomaticDeleteAndMoveWithTheirQuestions) {
  g_optionFlags.ExitUponCompletion = 0;
  g_optionFlags.DeleteInfected = 1;
  std::filesystem::remove_all(tree_ + "/DEEP");
  plat::fs::SetFileLockedForTests(tree_ + "/SUB/LOCKED.COM", false);
  std::filesystem::remove(tree_ + "/SUB/LOCKED.COM");
  Run("", "E:\\SUB");
  EXPECT_FALSE(std::filesystem::exists(tree_ + "/SUB/TEST.EXE"));
  EXPECT_TRUE(SawText("Delete the infected file(s) if possible?"));
  EXPECT_TRUE(SawText("The infected file(s) were deleted."));
  EXPECT_TRUE(SawText("Possible virus found!"));
  EXPECT_NE(Read("C:\\ULBREK.RPT").find("Infected file E:\\SUB\\TEST.EXE was deleted \r\n"), std::string::npos)
      << Read("C:\\ULBREK.RPT") << ::testing::PrintToString(Seen());

  // Moved without a question when the run ends by itself.
  g_optionFlags.DeleteInfected = 0;
  g_optionFlags.MoveInfected = 1;
  g_optionFlags.ExitUponCompletion = 1;
  plat::core::CopyBounded(g_optionFlags.MoveDirectory, "C:\\QUARANT");
  std::filesystem::create_directories(root_ + "/c/QUARANT");
  Put("SUB/TEST.EXE", TestExe());
  answered_.clear();
  Run("", "E:\\SUB");
  EXPECT_TRUE(answered_.empty());
  EXPECT_FALSE(std::filesystem::exists(tree_ + "/SUB/TEST.EXE"));
  const std::string report = Read("C:\\ULBREK.RPT");
  EXPECT_NE(report.find("Infected file E:\\SUB\\TEST.EXE moved to C:\\QUARANT\\"), std::string::npos) << report;
}

}  // namespace
}  // namespace qtx::testing
