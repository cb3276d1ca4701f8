/*
 * Checks that options, styles and single values survive the trip through the registry, and what a
 * load makes of absent, short or odd texts. The round trip sets the global option structures,
 * saves them, spoils them and loads them back. Other tests put texts into the key with Store and
 * load them, or save and look at the result with Stored. The globals and the key are shared, so
 * the table tests reset them before each row. WriteSetting fails without a key, so a read or load
 * has to create it first.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "platform/fs/path.h"
#include "platform/ui/automation.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

using Settings = SettingsTest;

std::string SwitchValueName(SwitchValue v) {
  switch (v) {
    case SwitchValue::kScanOptNBool: return "ScanOptNBool";
    case SwitchValue::kRepOptNBool: return "RepOptNBool";
    case SwitchValue::kInfOptNBool: return "InfOptNBool";
    case SwitchValue::kScanOptABool: return "ScanOptABool";
  }
  return "";
}

// Every stored switch alone on: the registry text has '1' at its position only, and a load
// gives back exactly that option set.
TEST_F(Settings, EverySwitchPositionRoundTrips) {
  SettingsStore store;
  store.LoadOptions();  // creates the key
  auto check = [&](const std::string& what, SwitchValue value, int position) {
    SCOPED_TRACE(what);
    OptionFlags saved = g_optionFlags;
    AdditionalOptions savedA = g_additionalOptions;
    ASSERT_EQ(store.SaveOptions(), 1);
    std::string text = Stored(SwitchValueName(value));
    // Only the part before @ holds switches. ScanOptNBool can have drive letters after it, as in
    // "1111111111@CDE", and ScanOptABool a style name.
    for (size_t i = 0; i < text.size() && text[i] != '@'; ++i)
      EXPECT_EQ(text[i], static_cast<int>(i) == position ? '1' : '0') << text << " at " << i;
    // 0x7F is neither 0 nor 1, so a switch the load forgets shows up in the comparison below. The
    // fill stops before MoveDirectory, so the fields from there on are left alone.
    std::memset(&g_optionFlags, 0x7F, offsetof(OptionFlags, MoveDirectory));
    std::memset(&g_additionalOptions, 0x7F, offsetof(AdditionalOptions, UserTypesInEffect));
    // These two go back to zero, the value they have in the saved copy, so the comparison does not
    // depend on the load writing them.
    g_optionFlags.ExternalUnpackersOnly = g_optionFlags.Reserved = 0;
    store.LoadOptions();
    EXPECT_EQ(std::memcmp(&g_optionFlags, &saved, offsetof(OptionFlags, MoveDirectory)), 0);
    EXPECT_EQ(std::memcmp(&g_additionalOptions, &savedA, offsetof(AdditionalOptions, UserTypesInEffect)), 0);
  };
  for (const FlagPosition& fp : kFlagPositions) {
    std::memset(&g_optionFlags, 0, offsetof(OptionFlags, MoveDirectory));
    std::memset(&g_additionalOptions, 0, offsetof(AdditionalOptions, UserTypesInEffect));
    g_optionFlags.*fp.field = 1;
    if (fp.field == &OptionFlags::OverwriteBeforeDelete) {
      // Stored only together with delete.
      g_optionFlags.DeleteInfected = 1;
      // Position 1 is delete and position 2 is overwrite. With two switches on, check cannot be
      // used, since it allows a single '1'.
      ASSERT_EQ(store.SaveOptions(), 1);
      EXPECT_EQ(Stored("InfOptNBool"), "01100");
      continue;
    }
    check("flag at " + SwitchValueName(fp.value) + " " + std::to_string(fp.position), fp.value, fp.position);
  }
  for (const AdditionalPosition& ap : kAdditionalPositions) {
    std::memset(&g_optionFlags, 0, offsetof(OptionFlags, MoveDirectory));
    std::memset(&g_additionalOptions, 0, offsetof(AdditionalOptions, UserTypesInEffect));
    g_additionalOptions.*ap.field = 1;
    check("additional " + std::to_string(ap.position), SwitchValue::kScanOptABool, ap.position);
  }
}

TEST_F(Settings, FirstStartCreatesTheKeyWithNewKeyDefaultsAndWritesNothing) {
  SettingsStore store;
  EXPECT_EQ(store.LoadOptions(), 1);
  const OptionFlags& f = g_optionFlags;
  // "<missing>" stands for a key without this value and "<no key>" for no key at all. Together the
  // two checks show that LoadOptions made the key but did not store the defaults in it.
  EXPECT_EQ(Stored("ScanOptNBool"), "<missing>");
  EXPECT_NE(Stored("ScanOptNBool"), "<no key>");
  int expected[][2] = {{f.MultipleDiskettes, 0}, {f.DontStopOnVirus, 1}, {f.IgnoreLockedFiles, 1},
                       {f.ScanArchives, 0},      {f.FloatingOptionBar, 0}, {f.Tooltips, 1},
                       {f.MemoryScan, 1},        {f.ReportToFile, 1},     {f.LogInfectedFiles, 1},
                       {f.OverwritePreviousReport, 1}, {f.NoAction, 1},   {f.DeleteInfected, 0},
                       {f.RepairFiles, 0},       {g_additionalOptions.BeepUponInfection, 1},
                       {g_additionalOptions.MoreSpecificNames, 0}};
  for (auto& e : expected) EXPECT_EQ(e[0], e[1]);
  EXPECT_STREQ(f.ReportFileName, "ULBREK.RPT");
  EXPECT_STREQ(f.MoveDirectory, "C:\\ULBREK\\INFECTED");
}

// Stored texts and what a load makes of them.
TEST_F(Settings, StoredTextsLoad) {
  struct Case {
    const char* value;
    const char* text;
    std::function<void()> check;
  };
  const OptionFlags& f = g_optionFlags;
  const AdditionalOptions& a = g_additionalOptions;
  static const std::string kLongName(300, 'R');
  // The positions of InfOptNBool are no action, delete, overwrite, repair and move. Letters such
  // as x and y count as on, so "0x00y" turns on delete and move. Overwrite without delete, as in
  // "00100", is dropped.
  Case cases[] = {
      {"ScanOptNBool", "1111111111@CDE",
       [&] {
         EXPECT_STREQ(g_selectedDrives.text, "CDE");
         EXPECT_TRUE(f.MultipleDiskettes && f.DontStopOnVirus && f.IgnoreLockedFiles && f.ScanArchives &&
                     f.LookForExeHeader && f.ExitUponCompletion && f.CompressedPrograms && f.FloatingOptionBar &&
                     f.Tooltips && f.MemoryScan);
       }},
      // Too short: the missing positions keep their defaults (0110000011).
      {"ScanOptNBool", "10",
       [&] {
         EXPECT_EQ(f.MultipleDiskettes, 1);
         EXPECT_EQ(f.DontStopOnVirus, 0);
         EXPECT_EQ(f.IgnoreLockedFiles, 1);
         EXPECT_EQ(f.ScanArchives, 0);
         EXPECT_EQ(f.FloatingOptionBar, 0);
         EXPECT_EQ(f.MemoryScan, 1);
       }},
      // A truncated "1" must not switch on delete, overwrite, repair and move together.
      {"InfOptNBool", "1",
       [&] { EXPECT_TRUE(f.NoAction && !f.DeleteInfected && !f.OverwriteBeforeDelete && !f.RepairFiles && !f.MoveInfected); }},
      {"InfOptNBool", "01100", [&] { EXPECT_TRUE(f.DeleteInfected && f.OverwriteBeforeDelete && !f.NoAction); }},
      {"InfOptNBool", "00100", [&] { EXPECT_TRUE(!f.DeleteInfected && !f.OverwriteBeforeDelete); }},
      {"InfOptNBool", "0x00y", [&] { EXPECT_TRUE(f.DeleteInfected && f.MoveInfected && !f.OverwriteBeforeDelete); }},
      {"ScanOptABool", "100001@NIGHT", [&] { EXPECT_TRUE(a.MoreSpecificNames && a.MinimizeWhileScanning && !a.BeepUponInfection); }},
      // An empty stored folder keeps the default (a style's empty folder is the current one).
      {"InfOptMDir", "", [&] { EXPECT_STREQ(f.MoveDirectory, "C:\\ULBREK\\INFECTED"); }},
      {"InfOptMDir", "D:\\QUARANT", [&] { EXPECT_STREQ(f.MoveDirectory, "D:\\QUARANT"); }},
      {"RepOptFName", kLongName.c_str(), [&] { EXPECT_EQ(std::strlen(f.ReportFileName), 259u); }},
      {"UserDefTypes", "DOC;XLS;;", [&] { EXPECT_STREQ(a.UserDefTypes, "DOC;XLS;;"); }},
      {"NextScan", "912345678", [&] { EXPECT_STREQ(g_nextScanText, "912345678"); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + "=" + c.text);
    // Called again by hand so that a row does not see what the row before it loaded or stored.
    SetUp();
    Store({{c.value, c.text}});
    SettingsStore store;
    store.LoadOptions();
    c.check();
  }
}

TEST_F(Settings, ReportNameFollowsReportToFile) {
  Store({{"RepOptNBool", "0000000"}, {"RepOptFName", "X.RPT"}});
  // The load must leave this name alone while reporting to a file is off, although X.RPT is
  // stored.
  plat::core::CopyBounded(g_optionFlags.ReportFileName, "EARLIER.RPT");
  SettingsStore store;
  store.LoadOptions();
  EXPECT_EQ(g_optionFlags.ReportToFile, 0);
  EXPECT_STREQ(g_optionFlags.ReportFileName, "EARLIER.RPT");
  ASSERT_EQ(store.SaveOptions(), 1);
  // The save then writes the default name, neither EARLIER.RPT from memory nor the X.RPT that was
  // stored.
  EXPECT_EQ(Stored("RepOptFName"), "ULBREK.RPT");
  EXPECT_EQ(Stored("RepOptNBool"), "0000000");
}

TEST_F(Settings, StylesSaveLoadAndDelete) {
  Store({{"QTXStyles", "NIGHT"}, {"QTXCurStyle", "NIGHT"}, {"ScanOptNBool", "0000000000"}});
  SettingsStore store;
  OptionFlags f{};
  AdditionalOptions a{};
  // These defaults differ from those of a new key, where repair and the floating option bar are
  // off and locked files are ignored.
  store.SetOptionDefaults(&f, &a);
  EXPECT_TRUE(f.RepairFiles && f.FloatingOptionBar && !f.IgnoreLockedFiles && a.BeepUponInfection);
  f.MoveInfected = 1;
  f.NoAction = 0;
  plat::core::CopyBounded(f.MoveDirectory, "C:\\MOVED");
  plat::core::CopyBounded(a.UserDefTypes, "COM;;");
  // The drives are selected here only to show that a style does not store them, unlike the main
  // options, which load theirs from behind the @.
  g_selectedDrives = {"CD"};
  ASSERT_EQ(store.SaveStyle(&f, &a, "S12"), 1);
  EXPECT_EQ(Stored("S12ScanOptNBool"), "0100000111");  // no drive tail
  EXPECT_EQ(Stored("S12InfOptMDir"), "C:\\MOVED");
  EXPECT_EQ(Stored("S12InfOptNBool"), "00011");

  OptionFlags back{};
  AdditionalOptions backA{};
  ASSERT_EQ(store.LoadStyle(&back, &backA, "S12"), 1);
  EXPECT_EQ(std::memcmp(&back, &f, offsetof(OptionFlags, MoveDirectory)), 0);
  EXPECT_EQ(std::memcmp(&backA, &a, offsetof(AdditionalOptions, UserTypesInEffect)), 0);
  EXPECT_STREQ(back.MoveDirectory, "C:\\MOVED");
  EXPECT_STREQ(back.ReportFileName, "ULBREK.RPT");
  EXPECT_STREQ(backA.UserDefTypes, "COM;;");

  // A style whose report goes to no file loads with an empty report name.
  f.ReportToFile = 0;
  ASSERT_EQ(store.SaveStyle(&f, &a, "S20"), 1);
  // A style stores an empty name here, while the main options store ULBREK.RPT in the same
  // situation.
  EXPECT_EQ(Stored("S20RepOptFName"), "");
  store.LoadStyle(&back, &backA, "S20");
  EXPECT_STREQ(back.ReportFileName, "");
  // Only the folder is replaced. The other S20 values stay, so move is still on after the load.
  Store({{"S20InfOptMDir", ""}});
  store.LoadStyle(&back, &backA, "S20");
  EXPECT_EQ(back.MoveInfected, 1);
  EXPECT_EQ(std::string(back.MoveDirectory), plat::fs::CurrentDirectory());

  // The values of S12 and S20 go, but ScanOptNBool, which also begins with S, has to stay, so the
  // first letter alone does not mark a value as a style's.
  EXPECT_EQ(store.DeleteStyles(), 1);
  for (const char* name : {"S12ScanOptNBool", "S12InfOptMDir", "S12UserDefTypes", "S20RepOptNBool"})
    EXPECT_EQ(Stored(name), "<missing>") << name;
  EXPECT_EQ(Stored("QTXStyles"), "NIGHT");
  EXPECT_EQ(Stored("QTXCurStyle"), "NIGHT");
  EXPECT_EQ(Stored("ScanOptNBool"), "0000000000");
}

TEST_F(Settings, SingleValues) {
  SettingsStore store;
  // Eight bytes hold seven characters and the terminator, so the ten digits stored under Long come
  // back as "0123456".
  char buffer[8] = "KEEP";
  // No key yet: writes and deletes fail, they never create it.
  EXPECT_EQ(store.WriteSetting("SchInfActive", "1"), 0);
  EXPECT_EQ(store.DeleteSetting("SchInfActive"), 1);  // nothing there to delete
  EXPECT_EQ(Stored("SchInfActive"), "<no key>");
  // Reading creates it.
  EXPECT_EQ(store.ReadSetting("SchInfActive", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(store.WriteSetting("SchInfActive", "1"), 1);
  EXPECT_EQ(store.WriteSetting("Empty", ""), 1);
  EXPECT_EQ(store.WriteSetting("Long", "0123456789"), 1);
  EXPECT_EQ(store.ReadSetting("SchInfActive", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "1");
  // An empty value gives the same as an absent one, 0 and an empty buffer, so a caller cannot tell
  // them apart.
  EXPECT_EQ(store.ReadSetting("Empty", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(store.ReadSetting("Long", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "0123456");
  EXPECT_EQ(store.DeleteSetting("Long"), 1);
  EXPECT_EQ(store.DeleteSetting("Long"), 1);
  EXPECT_EQ(Stored("Long"), "<missing>");
  // A key that cannot be opened leaves the buffer alone.
  std::strcpy(buffer, "KEEP");
  // Reading goes through the create operation, so that is the one made to fail. The buffer keeps
  // its text in this case, whereas an absent value empties it.
  reg::InjectFailure(reg::Operation::kCreate, 1, reg::kAccessDenied);
  EXPECT_EQ(store.ReadSetting("SchInfActive", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "KEEP");
  // Deleting goes through the open operation instead. The result is 1 even though the value stays,
  // so a 1 does not prove that something was removed.
  reg::InjectFailure(reg::Operation::kOpen, 1, reg::kAccessDenied);
  EXPECT_EQ(store.DeleteSetting("SchInfActive"), 1);
  EXPECT_EQ(Stored("SchInfActive"), "1");
}

TEST_F(Settings, KeyThatCannotBeCreatedTellsAndUsesNewKeyDefaults) {
  Store({{"RepOptNBool", "0000000"}});
  // The responder deals with the message that LoadOptions shows, so no user thread is needed here.
  // Its log is read after it has been switched off.
  plat::ui::automation::SetResponder(true);
  reg::InjectFailure(reg::Operation::kCreate, 1, reg::kAccessDenied);
  SettingsStore store;
  store.LoadOptions();
  plat::ui::automation::SetResponder(false);
  bool told = false;
  for (const std::string& line : plat::ui::automation::ResponderLog()) told |= line.find("RegCreateKeyex failed") != std::string::npos;
  EXPECT_TRUE(told);
  // The stored zeros are not used when the key cannot be created, so both switches have their
  // new-key value of 1.
  EXPECT_EQ(g_optionFlags.ReportToFile, 1);
  EXPECT_EQ(g_optionFlags.OverwritePreviousReport, 1);
}

}  // namespace
}  // namespace qtx::testing
