/*
 * Checks which options are written back to the settings when the program ends, and which ones an
 * alert template file overrides when it is read. Both tests run a table of cases over the global
 * options, so each round first brings those globals and the stored settings or the template into a
 * known state, then makes the one call under test and compares the result.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/root/root.h"
#include "scanner/app/exit_save.h"
#include "scanner/options/alert_template.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

class FrameRules : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    g_saveOnExit = 1;
    SettingsStore store;
    store.LoadOptions();
  }
};

// What the end of the program writes: nothing in command-line mode or with "Save on exit"
// off, the plain options without a current style, the current style's values with it.
TEST_F(FrameRules, SavingAtExit) {
  struct Case {
    const char* current;  // QTXCurStyle, or nullptr
    int commandLineMode;
    int saveOnExit;
    const char* plainScan;    // ScanOptNBool afterwards
    const char* style15Scan;  // S15ScanOptNBool afterwards
    const char* style15Add;   // S15ScanOptABool afterwards
  };
  const Case cases[] = {
      {nullptr, 0, 1, "1000000000@CD", "<missing>", "000000@S15"},
      {"<NORMAL>", 0, 1, "1000000000@CD", "<missing>", "000000@S15"},
      {nullptr, 1, 1, "<missing>", "<missing>", "000000@S15"},
      {nullptr, 0, 0, "<missing>", "<missing>", "000000@S15"},
      {"S15", 0, 1, "<missing>", "1000000000@CD", "000010@S15"},
      {"S15", 1, 1, "<missing>", "<missing>", "000000@S15"},
      {"NOSUCH", 0, 1, "<missing>", "<missing>", "000000@S15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current ? c.current : "no style") + " mode " + std::to_string(c.commandLineMode) +
                 " save " + std::to_string(c.saveOnExit));
    // Run again for each case, since what one case stores must be gone in the next: the third
    // expects ScanOptNBool missing after the second wrote it.
    SetUp();
    // Twenty saved styles named S1..S20.
    for (int n = 1; n <= 20; ++n) Store({{"S" + std::to_string(n) + "ScanOptABool", "000000@S" + std::to_string(n)}});
    if (c.current) Store({{"QTXCurStyle", c.current}});
    // Clears only the members in front of MoveDirectory. With MultipleDiskettes then set alone,
    // the ten digits saved are 1000000000, and the drives follow the @.
    std::memset(&g_optionFlags, 0, offsetof(OptionFlags, MoveDirectory));
    g_optionFlags.MultipleDiskettes = 1;
    // Shows as the fifth digit in 000010 when S15 is current. It is on for <NORMAL> too, but S15
    // then keeps its 000000.
    g_additionalOptions.BeepUponInfection = c.current ? 1 : 0;
    g_selectedDrives = {"CD"};
    g_commandLineMode = c.commandLineMode;
    // Has to follow SetUp, which turns it back on.
    g_saveOnExit = c.saveOnExit;
    SettingsStore store;
    SaveAtExit(store);
    EXPECT_EQ(Stored("ScanOptNBool"), c.plainScan);
    EXPECT_EQ(Stored("S15ScanOptNBool"), c.style15Scan);
    EXPECT_EQ(Stored("S15ScanOptABool"), c.style15Add);
    EXPECT_EQ(Stored("S14ScanOptNBool"), "<missing>");
  }
}

// Real template files through qtxmsg: the options the frame ends up with.
TEST_F(FrameRules, ForcedOptionsFromTheAlertTemplate) {
  std::string folder = plat::root::HostPath("c/NET");
  std::filesystem::create_directories(folder);
  reg::Key key = 0;
  ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "Software\\ULBREK\\QTX", reg::kAllAccess, &key), reg::kOk);
  reg::SetString(key, "QTXMSG", "C:\\NET");
  reg::CloseKey(key);

  struct Case {
    const char* text;
    std::function<void()> check;
  };
  const OptionFlags& f = g_optionFlags;
  const Case cases[] = {
      {"@KEY_DEL@=NO\r\n", [&] { EXPECT_TRUE(f.NoAction && !f.DeleteInfected && !f.OverwriteBeforeDelete && f.MoveInfected); }},
      {"@KEY_MOV@=NO\n@KEY_DEL@=NO\n", [&] { EXPECT_TRUE(f.NoAction && !f.DeleteInfected && !f.MoveInfected); }},
      {"@REP_NAM@=C:\\LOGS\\SCAN.RPT\n@MOV_DIR@=C:\\QUAR\n",
       [&] {
         EXPECT_STREQ(f.ReportFileName, "C:\\LOGS\\SCAN.RPT");
         EXPECT_STREQ(f.MoveDirectory, "C:\\QUAR");
         EXPECT_TRUE(f.DeleteInfected);
       }},
      {"@LOG_FIL@=YES\n@REP_FIL@=YES\n@LOG_DIR@=YES\n", [&] { EXPECT_TRUE(f.LogFiles && !f.LogDirectories && !f.LogInfectedFiles); }},
      {"@REP_FIL@=YES\n@MOD_AUT@=NO\n", [&] { EXPECT_TRUE(f.LogInfectedFiles && !f.LogFiles && !f.DontStopOnVirus); }},
      {"@HIVI@ Alarm\n#INBS\nBoot sector\ninfected\n#END\nGeneral text\n",
       [&] {
         EXPECT_EQ(g_msgSwitches, 0u);
         EXPECT_STREQ(g_alertTexts[0], " Alarm");
         // The lines of the block are joined with CR LF although the file has LF, with no break
         // after the last.
         EXPECT_STREQ(g_alertTexts[3], "Boot sector\r\ninfected");
         EXPECT_STREQ(g_alertTexts[6], "General text");
         EXPECT_EQ(g_alertTexts[1], nullptr);
       }},
      // A syntax error: nothing forced.
      {"@KEY_DEL@=NO\n@rep_fil@=no\n", [&] { EXPECT_TRUE(f.DeleteInfected && !f.NoAction); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read; binary mode keeps LF and CR LF as given.
    std::ofstream(folder + "/QTX.MSG", std::ios::binary) << c.text;
    std::memset(&g_optionFlags, 0, offsetof(OptionFlags, MoveDirectory));
    // On beforehand, so that a case shows both what is switched off and what stays: @KEY_DEL@=NO
    // clears the first two, sets NoAction and leaves MoveInfected.
    g_optionFlags.DeleteInfected = g_optionFlags.OverwriteBeforeDelete = g_optionFlags.MoveInfected = 1;
    g_optionFlags.LogDirectories = g_optionFlags.DontStopOnVirus = 1;
    g_optionFlags.ReportFileName[0] = g_optionFlags.MoveDirectory[0] = '\0';
    g_msgSwitches = 0;
    for (const char*& t : g_alertTexts) {
      delete[] t;  // the program keeps its copies for the run; each case starts afresh
      // Otherwise a case that sets no text would leave a freed pointer for the next round to
      // delete again.
      t = nullptr;
    }
    ReadAlertTemplate();
    c.check();
  }
}

}  // namespace
}  // namespace qtx::testing
