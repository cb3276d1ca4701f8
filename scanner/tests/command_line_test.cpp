/*
 * Feeds command lines to SettleStartOptions and checks what it leaves in the option globals, the
 * selected drives, the mode, the active selection command and the window title. The fixture first
 * stores plain options and two styles, and each case then resets the options in force, so nothing
 * carries over from the case before. Expected option values are written as "Field=value" words,
 * which Field turns into pointers to the live globals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "scanner/options/command_line.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

// The options a row may name, by field name.
int32_t* Field(const std::string& name) {
  OptionFlags& f = g_optionFlags;
  AdditionalOptions& a = g_additionalOptions;
  // Built on the first call only. The lambdas stay valid on later calls because f and a refer to
  // globals, not to locals of that first call.
  static const std::map<std::string, std::function<int32_t*()>> fields = {
      {"MultipleDiskettes", [&] { return &f.MultipleDiskettes; }},
      {"MemoryScan", [&] { return &f.MemoryScan; }},
      {"DontStopOnVirus", [&] { return &f.DontStopOnVirus; }},
      {"IgnoreLockedFiles", [&] { return &f.IgnoreLockedFiles; }},
      {"ScanArchives", [&] { return &f.ScanArchives; }},
      {"ExternalUnpackersOnly", [&] { return &f.ExternalUnpackersOnly; }},
      {"LookForExeHeader", [&] { return &f.LookForExeHeader; }},
      {"ReportToPrinter", [&] { return &f.ReportToPrinter; }},
      {"OverwritePreviousReport", [&] { return &f.OverwritePreviousReport; }},
      {"LogInfectedFiles", [&] { return &f.LogInfectedFiles; }},
      {"LogFiles", [&] { return &f.LogFiles; }},
      {"DeleteInfected", [&] { return &f.DeleteInfected; }},
      {"CompressedPrograms", [&] { return &f.CompressedPrograms; }},
      {"MoreSpecificNames", [&] { return &a.MoreSpecificNames; }},
      {"ScanAllFiles", [&] { return &a.ScanAllFiles; }},
      {"IgnoreSystemAreas", [&] { return &a.IgnoreSystemAreas; }},
      {"BeepUponInfection", [&] { return &a.BeepUponInfection; }},
  };
  auto it = fields.find(name);
  // An unknown name gives nullptr, which the row loop asserts on, so a misspelled field fails the
  // test instead of being passed over.
  return it == fields.end() ? nullptr : it->second();
}

// One start and what must hold after it. Only the fields named in options are compared; a change
// to another field goes unnoticed.
struct Row {
  const char* commandLine;
  int mode;
  const char* drives;     // SelectedDrives afterwards
  int active;             // ActiveSelectionCommand
  const char* style;      // the style the title names, or ""
  const char* options;    // "Field=0 Field=1 ..." that must hold
  const char* reportName; // nullptr: not looked at
};

// Stored: the plain options (drive E, defaults of a new key: beep on, don't-stop on, locked
// files ignored, overwrite report on) and two styles: DAY (drives AB, archives on) and NIGHT
// (no drives, memory scan off).
class CommandLine : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The options are loaded before the drive is set, so what gets saved is the defaults with only
    // the drive list replaced by E.
    SettingsStore store;
    store.LoadOptions();
    g_selectedDrives = {"E"};
    ASSERT_EQ(store.SaveOptions(), 1);
    // The styles are written as raw values: after the @ stands the drive list in the first value
    // and the style's name in the second.
    Store({{"S1ScanOptNBool", "0111000011@AB"}, {"S1ScanOptABool", "000010@DAY"},
           {"S2ScanOptNBool", "0110000010@"}, {"S2ScanOptABool", "000010@NIGHT"}});
    ResetOptionsInForce();
  }
};

TEST_F(CommandLine, SettlesOptionsDrivesAndTarget) {
  // The path is the same as in the short "X.EXE /R" row, but here the line is over the limit: the
  // drives stay "E" instead of becoming the path, while the switches still count. The assertion
  // keeps the row meaningful should the limit be raised.
  const std::string longLine = "C:\\TOOLS\\X.EXE /R /AF /O /X /LP /LS /LA /U /N /AD /C";
  ASSERT_GT(longLine.size(), kPathCommandLineLimit);
  // Some rows hang on small differences. "/LFC:\R.RPT" names the report, but with a blank after
  // /lf the path becomes the scan target and the report name is empty. NIGHT stores no drives, so
  // C is expected. "/ald /ad" keeps the local drives although /ad comes later.
  const Row rows[] = {
      {"", 0, "E", 0, "", "ScanArchives=0 DontStopOnVirus=1", nullptr},
      {"C: D:", 1, "CD", 0, "", "ScanArchives=0", nullptr},
      {"c: /st:day", 1, "C", 0, "DAY", "ScanArchives=1", nullptr},
      {"/ST:DAY", 1, "AB", 0, "DAY", "ScanArchives=1 MemoryScan=1", nullptr},
      {"/ST:NIGHT /R", 1, "C", 0, "NIGHT", "MemoryScan=0 MultipleDiskettes=1", nullptr},
      {"/ST:NOPE", 1, "C", 0, "", "ScanArchives=0", nullptr},
      // A name that is empty or does not start with a letter: the stored options, no drive "T".
      {"/ST:", 1, "E", 0, "", "ScanArchives=0", nullptr},
      {"/ST:1X", 1, "E", 0, "", "ScanArchives=0", nullptr},
      {"/ST: D:", 1, "D", 0, "", "", nullptr},
      {"C:\\TOOLS\\X.EXE /R", 1, "C:\\TOOLS\\X.EXE", kSelectNoDrives, "", "MultipleDiskettes=1", nullptr},
      {longLine.c_str(), 1, "E", kSelectFixedDrives, "",
       "MultipleDiskettes=1 ScanAllFiles=1 LookForExeHeader=1 ReportToPrinter=1 LogFiles=1 MemoryScan=0 ScanArchives=1",
       nullptr},
      // A path inside a switch is no scan target.
      {"/LFC:\\R.RPT", 1, "E", 0, "", "", "C:\\R.RPT"},
      {"/lf d:\\x.rpt", 1, "D:\\X.RPT", kSelectNoDrives, "", "", ""},
      {"/BS-", 1, "E", 0, "", "IgnoreSystemAreas=1 BeepUponInfection=1", nullptr},
      {"/B", 1, "E", 0, "", "IgnoreSystemAreas=0 BeepUponInfection=0", nullptr},
      {"/CE", 1, "E", 0, "", "ScanArchives=1 ExternalUnpackersOnly=1", nullptr},
      {"/CP", 1, "E", 0, "", "CompressedPrograms=1 ScanArchives=0", nullptr},
      {"/YH /Y", 1, "E", 0, "", "DontStopOnVirus=0 MoreSpecificNames=0", nullptr},
      {"/U /Y", 1, "E", 0, "", "DontStopOnVirus=1 MoreSpecificNames=1", nullptr},
      {"/ald /ad", 1, "E", kSelectLocalDrives, "", "", nullptr},
      {"/D/LG/D", 1, "E", 0, "", "DeleteInfected=1 OverwritePreviousReport=0", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("command line \"") + row.commandLine + "\"");
    ResetOptionsInForce();
    SettingsStore store;
    std::string title;
    SettleStartOptions(row.commandLine, store, &title);
    EXPECT_EQ(g_commandLineMode, row.mode);
    EXPECT_STREQ(g_selectedDrives.text, row.drives);
    EXPECT_EQ(g_activeSelectionCommand, row.active);
    EXPECT_EQ(title, *row.style ? std::string(kApplicationTitle) + " - " + row.style : std::string(kApplicationTitle));
    std::istringstream words(row.options);
    // Splits at the equals sign: "ScanArchives=1" looks up ScanArchives and compares it with 1. An
    // empty options string gives no words and checks nothing.
    for (std::string word; words >> word;) {
      size_t eq = word.find('=');
      int32_t* field = Field(word.substr(0, eq));
      ASSERT_NE(field, nullptr) << word;
      EXPECT_EQ(*field, std::stoi(word.substr(eq + 1))) << word;
    }
    // An empty string is a real expectation here, namely no report name; only nullptr skips the
    // check.
    if (row.reportName) {
      EXPECT_STREQ(g_optionFlags.ReportFileName, row.reportName);
    }
  }
}

// With an empty command line the stored current style decides. NIGHT gives its title, its memory
// scan off and its empty drive list; <NORMAL> gives the plain options with drive E.
TEST_F(CommandLine, CurrentStyleAtStartWithoutSwitches) {
  for (const char* current : {"NIGHT", "<NORMAL>", "GONE"}) {
    SCOPED_TRACE(current);
    Store({{"QTXCurStyle", current}});
    ResetOptionsInForce();
    SettingsStore store;
    std::string title;
    SettleStartOptions("", store, &title);
    bool night = std::string(current) == "NIGHT";
    EXPECT_EQ(title, night ? std::string(kApplicationTitle) + " - NIGHT" : kApplicationTitle);
    EXPECT_EQ(g_optionFlags.MemoryScan, night ? 0 : 1);
    // A current style that no longer exists leaves the plain title and the memory scan on, but no
    // drives, unlike <NORMAL>, which keeps E.
    EXPECT_STREQ(g_selectedDrives.text, night ? "" : std::string(current) == "GONE" ? "" : "E");
  }
}

}  // namespace
}  // namespace qtx::testing
