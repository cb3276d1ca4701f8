// The report file: opening and its fallbacks, the run header, list actions during and after a
// run, the summary, the time format and the printed layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini/ini.h"
#include "platform/ui/automation.h"
#include "platform/ui/gdi.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/report/report_printer.h"
#include "scanner/report/scan_report.h"
#include "scanner/tests/scan_test_support.h"

namespace qtx::testing {
namespace {

// Checks the report from opening to paper: ScanReport objects write it, WriteReportSummary adds
// the closing block, and PrintPages and PrintReport lay it out and print it. The tests steer this
// through g_scanRun, whose options choose the file name, the header and the level of detail;
// OpenForRun also writes back to it, replacing the name when it completes it or falls back. A
// report has to be closed, by Close or by the end of its scope, before the file is compared or
// printed. This constant is the header of a run.
const std::string kHeader = "** Ulbrek QTX for Windows 95 V.4.35 \r\n<\r\n";

using Report = ScanTest;

TEST_F(Report, RunHeadersFollowTheOverwriteAndInfectionOptions) {
  struct Case {
    int overwrite, onlyIfInfection;
    std::string afterTwoRuns;
  };
  // When appending, each run puts two "<<<" lines before its header, even in a new file, so two
  // runs leave the block twice. When overwriting, the second run empties the file and writes no
  // such lines, so one bare header remains.
  const Case cases[] = {
      {0, 0, "<<<\r\n<<<\r\n" + kHeader + "<<<\r\n<<<\r\n" + kHeader},
      {1, 0, kHeader},
      {0, 1, ""},  // opened (and made) but nothing written for a clean run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overwrite * 10 + c.onlyIfInfection);
    // Each case starts without a file, since an appending run would otherwise add to the text of
    // the case before.
    std::filesystem::remove(Host("C:\\ULBREK.RPT"));
    g_scanRun.options.flags.OverwritePreviousReport = c.overwrite;
    g_scanRun.options.flags.ReportOnlyIfInfection = c.onlyIfInfection;
    for (int run = 0; run < 2; ++run) {
      ScanReport report;
      report.OpenForRun();
      EXPECT_TRUE(report.IsOpen());
    }
    EXPECT_TRUE(std::filesystem::exists(Host("C:\\ULBREK.RPT")));
    EXPECT_EQ(Read("C:\\ULBREK.RPT"), c.afterTwoRuns);
  }
  // The first infection of an appending run brings the header then.
  ScanReport report;
  // The options of the last case still hold: appending, and a report only if there is an
  // infection. Opening therefore writes nothing, and the separators and header come with the next
  // call.
  report.OpenForRun();
  report.WriteFirstInfectionHeader();
  report.Close();
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), "<<<\r\n<<<\r\n" + kHeader);
}

TEST_F(Report, DetailLevelFollowsTheOptions) {
  struct Case {
    int toFile, toPrinter, dirs, files, onlyIfInfection;
    ReportLevel level;
  };
  constexpr ReportLevel kNone = ReportLevel::kNone, kInfections = ReportLevel::kInfections,
                        kDirectories = ReportLevel::kDirectories, kFiles = ReportLevel::kFiles;
  // The file option alone is enough for kFiles, as the fourth case shows. ReportOnlyIfInfection
  // holds the level at kInfections whatever else is logged, and without a file or printer as
  // target the level is kNone even with both log options on.
  const Case cases[] = {
      {1, 0, 0, 0, 0, kInfections}, {1, 0, 1, 0, 0, kDirectories}, {1, 0, 1, 1, 0, kFiles},
      {0, 1, 0, 1, 0, kFiles},      {1, 0, 1, 1, 1, kInfections},  {0, 0, 1, 1, 0, kNone},
  };
  for (const Case& c : cases) {
    g_scanRun.options.flags.ReportToFile = c.toFile;
    g_scanRun.options.flags.ReportToPrinter = c.toPrinter;
    g_scanRun.options.flags.LogDirectories = c.dirs;
    g_scanRun.options.flags.LogFiles = c.files;
    g_scanRun.options.flags.ReportOnlyIfInfection = c.onlyIfInfection;
    // Set beforehand so that the check below proves OpenForRun clears it.
    g_scanRun.showReport = 1;
    ScanReport report;
    report.OpenForRun();
    EXPECT_EQ(g_scanRun.reportLevel.load(), c.level);
    EXPECT_EQ(g_scanRun.showReport.load(), 0);
  }
}

TEST_F(Report, NamesAreCompletedAndFallBackToTheCurrentDirectory) {
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\ULBREK"));
  g_scanRun.options.SetReportFileName("RUN.RPT");
  {
    ScanReport report;
    report.OpenForRun();
  }
  // The completed path is written back to the options, so a later change of the current directory
  // does not move the report.
  EXPECT_EQ(g_scanRun.options.ReportFileName(), "C:\\ULBREK\\RUN.RPT");
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\ULBREK\\RUN.RPT")));

  g_scanRun.options.SetReportFileName("C:\\NO\\SUCH\\FOLDER\\X.RPT");
  {
    ScanReport report;
    report.OpenForRun();
    EXPECT_TRUE(report.IsOpen());
  }
  // Unlike a completed name, the fallback name is stored without a directory, and the file is made
  // in the current one.
  EXPECT_EQ(g_scanRun.options.ReportFileName(), "ULBREK.RPT");
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\ULBREK\\ULBREK.RPT")));
}

TEST_F(Report, ListActionsWriteThroughTheOpenRunReportAndNeverEmptyIt) {
  g_scanRun.options.flags.OverwritePreviousReport = 1;
  ScanReport run;
  run.OpenForRun();
  {
    // Opened while the run's report is still open and with overwriting on. The line must land
    // between the header and the run's next line, and closing the action must leave the run able
    // to write.
    ScanReport action;
    ASSERT_TRUE(action.OpenForListAction());
    action.WriteLine("Infected file C:\\A.COM was deleted ");
    action.Close();
  }
  run.WriteLine("** Scan completed **");
  run.Close();
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), kHeader + "Infected file C:\\A.COM was deleted \r\n** Scan completed **\r\n");

  // After the run: appended to the file.
  {
    // Overwriting is still on, but it applies to runs only: a list action appends. There is no
    // Close here, as the end of the block closes the file.
    ScanReport action;
    ASSERT_TRUE(action.OpenForListAction());
    action.WriteLine("later");
  }
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), kHeader + "Infected file C:\\A.COM was deleted \r\n** Scan completed **\r\nlater\r\n");

  // A report that cannot be opened falls back to ULBREK.RPT, which keeps what it holds.
  ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\"));
  g_scanRun.options.SetReportFileName("C:\\GONE\\R.RPT");
  {
    ScanReport action;
    ASSERT_TRUE(action.OpenForListAction());
    action.WriteLine("fallback");
  }
  EXPECT_EQ(Read("C:\\ULBREK.RPT"),
            kHeader + "Infected file C:\\A.COM was deleted \r\n** Scan completed **\r\nlater\r\nfallback\r\n");
}

TEST_F(Report, SummaryBlock) {
  g_scanRun.options.flags.OverwritePreviousReport = 1;
  g_scanRun.options.flags.ScanArchives = 1;
  g_scanRun.options.flags.LookForExeHeader = 1;
  g_scanRun.bootAreasScanned = 1;
  g_scanRun.anyDecompressed = 1;
  g_scanRun.decompressedExtensions = ".ZIP.ARJ";
  ScanCounters c;
  // The nine scanned files are the 3 .COM, 4 .EXE and 2 others; the file that could not be opened
  // has its own counter.
  c.filesFound = 12;
  c.filesScanned = 9;
  c.comFiles = 3;
  c.exeFiles = 4;
  c.otherTypes = 2;
  c.filesNotOpened = 1;
  c.infections = 2;
  ScanReport report;
  report.OpenForRun();
  // 125 seconds take the clock from 14:03 to 14:05. The step must come before the summary, which
  // gets the start time as an argument but takes the finish time from the clock.
  plat::sync::Clock::Advance(125000);
  WriteReportSummary(report, kStartMs / 1000, c);
  report.Close();
  char variants[8];
  // The count comes from the loaded database, so the expected text follows it. Six columns and the
  // terminating zero fit the 8 bytes.
  snprintf(variants, sizeof variants, "%6d", static_cast<int>(g_engineInfo.variantCount));
  const std::string expected =
      kHeader +
      "\r\n<\r\n"
      "The QTX scanning process gave the following results:\r\n" +
      std::string(57, '-') +
      "\r\n\r\n"
      "Scan summary:\r\n"
      "\tThe scanning process was started at Mars 5. 1998 14:03\r\n"
      "\tand was finished at Mars 5. 1998 14:05\r\n"
      "\tNumber of virus variants.....................: " +
      variants +
      "\r\n\r\n"
      "Scanning results:\r\n"
      "\tTotal number of files found..................:     12\r\n"
      "\tNumber of files scanned......................:      9\r\n"
      "\tNumber of .COM files found and scanned.......:      3\r\n"
      "\tNumber of .EXE files found and scanned.......:      4\r\n"
      "\tNumber of .OV? files found and scanned.......:      0\r\n"
      "\tNumber of .DLL files found and scanned.......:      0\r\n"
      "\tNumber of .SYS files found and scanned.......:      0\r\n"
      "\tNumber of .DO? files found and scanned.......:      0\r\n"
      "\tNumber of .XL? files found and scanned.......:      0\r\n"
      "\tNumber of other file types found and scanned.:      2\r\n"
      "\tNumber of files that could not be opened.....:      1\r\n"
      "\tNumber of infections.........................:      2\r\n"
      "\r\n"
      "The following options were used:\r\n"
      "* Executable program files were scanned for known viruses\r\n"
      "* The Boot area was scanned\r\n"
      "* Arc. files with the following extensions were successfully decompressed and scanned:.ZIP.ARJ\r\n"
      "* All files (any extension) with .EXE header were scanned\r\n"
      "\r\n"
      "Copyright (c) Ulbrek Software 1990-1998. All rights reserved.\r\n";
  EXPECT_EQ(Read("C:\\ULBREK.RPT"), expected);
}

TEST_F(Report, TimeFormatFollowsTheFirstMonthName) {
  EXPECT_EQ(FormatReportTime(kStartMs / 1000), "Mars 5. 1998 14:03");
  // The first month's name alone selects the layout: "January" puts the month first, "Januar" the
  // day. March is "Mars" in both, so only the order changes.
  plat::core::CopyBounded(g_monthNames[0], "Januar");
  EXPECT_EQ(FormatReportTime(kStartMs / 1000), "5. Mars 1998 14:03");
  // The month table is global and SummaryBlock expects the month first, so the entry is put back.
  plat::core::CopyBounded(g_monthNames[0], "January");
}

TEST_F(Report, PrintedLayoutLosesNoCharacter) {
  const std::string longLine(150, 'x');
  auto pages = PrintPages("a\r\n\r\nb\r\n" + longLine + "\r\n");
  ASSERT_EQ(pages.size(), 1u);
  // The 150 characters are split into 100 and 50. An empty line is kept, but the final line end
  // adds no further line.
  EXPECT_EQ(pages[0], (std::vector<std::string>{"a", "", "b", longLine.substr(0, 100), longLine.substr(100)}));
  std::string many;
  // A page holds 60 lines, so of the lines numbered 0 to 60 the last one moves to a second page.
  for (int i = 0; i < 61; ++i) many += "line " + std::to_string(i) + "\r\n";
  pages = PrintPages(many);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 60u);
  EXPECT_EQ(pages[1], std::vector<std::string>{"line 60"});
  EXPECT_EQ(PrintPages("end without CR"), std::vector<std::vector<std::string>>{{"end without CR"}});
}

TEST_F(Report, PrintingDrawsThePagesAndWritesThemBesideTheReport) {
  g_scanRun.options.flags.OverwritePreviousReport = 1;
  {
    ScanReport report;
    report.OpenForRun();
    report.WriteLine("** Scan completed **");
  }
  PrintReport();
  int texts = 0;
  for (const plat::ui::DrawOp& op : plat::ui::PrintedOps(""))
    if (op.kind == plat::ui::DrawOp::kText) {
      EXPECT_EQ(op.rect.left, 100);
      ++texts;
    }
  // The header makes two of the three lines, its title and the "<"; the third is the line written
  // above.
  EXPECT_EQ(texts, 3);
  EXPECT_EQ(plat::ui::PrintedPages(""), 1);
  // The printed copy ends its lines with LF alone, where the report has CR and LF.
  EXPECT_EQ(Read("C:\\ULBREK.PRN"), "** Ulbrek QTX for Windows 95 V.4.35 \n<\n** Scan completed **\n");

  // With a printer named in system.ini the text goes to lp, here a stand-in that keeps it.
  const std::string bin = root_ + "/fakebin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/lp") << "#!/bin/sh\necho \"$@\" > " << root_ << "/lp.args\ncat > " << root_ << "/lp.out\n";
  std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
  // Copied into a string before setenv changes the variable, and used below to restore it.
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  plat::ini::WriteString(plat::root::HostPath("system.ini"), "printer", "Default", "Office; rm -rf x");
  PrintReport();
  setenv("PATH", path.c_str(), 1);
  std::ifstream args(root_ + "/lp.args"), out(root_ + "/lp.out");
  std::string argText((std::istreambuf_iterator<char>(args)), {}), outText((std::istreambuf_iterator<char>(out)), {});
  EXPECT_EQ(argText, "-d Office; rm -rf x -s\n");
  EXPECT_EQ(outText, "** Ulbrek QTX for Windows 95 V.4.35 \n<\n** Scan completed **\n");

  // A report that cannot be read: the message, nothing printed.
  g_scanRun.options.SetReportFileName("C:\\NONE.RPT");
  // The responder answers the message box in place of a user and logs its texts, which are
  // searched after it is switched off.
  plat::ui::automation::SetResponder(true);
  PrintReport();
  plat::ui::automation::SetResponder(false);
  bool told = false;
  for (const std::string& line : plat::ui::automation::ResponderLog())
    told = told || line.find("Can't send report to printer") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace qtx::testing
