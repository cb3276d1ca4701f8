/*
 * Drives the modal option sheet as a user would and checks what it leaves in the option
 * structures. A test fills flags, additional or the global options, then Run shows the sheet on
 * the test's thread while a lambda works its controls from the driver thread. Expectations inside
 * the lambda see the open dialog; those after Run see what OK or Cancel left behind. Each lambda
 * has to end by closing the sheet, because Run returns only then. ExtensionList needs no dialog
 * and tests the text form of the extension list directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/ops.h"
#include "platform/fs/path.h"
#include "platform/ui/shell.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/option_pages.h"
#include "scanner/tests/options_dialog_support.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;

// The page of the sheet with that template, shown through its tab.
Hwnd ShowPage(Hwnd sheet, int index, unsigned templateId) {
  // index is the tab position and templateId the page behind that tab. The two have to belong
  // together: with a mismatched pair no visible page has the template and the result stays 0.
  at::Select(ui::GetDlgItem(sheet, plat::fw::CPropertySheet::kTabId), index);
  Hwnd page = 0;
  at::WaitUntil([&] {
    // Visibility is tested along with the template, so a page that exists but lies behind another
    // tab is not taken for the one just selected.
    for (Hwnd c : ui::Children(sheet))
      if (ui::DialogTemplateId(c) == static_cast<int>(templateId) && ui::IsWindowVisible(c)) page = c;
    return page != 0;
  });
  // The page can be visible before the work queued by the tab change is done, so callers get it
  // only once the sheet's thread is idle.
  Settle(sheet);
  return page;
}

// Compares with BST_CHECKED, so a box in a third, undetermined state would count as not checked.
bool Checked(Hwnd page, int id) { return at::CheckState(ui::GetDlgItem(page, id)) == ui::BST_CHECKED; }
bool EnabledItem(Hwnd page, int id) { return at::Enabled(ui::GetDlgItem(page, id)); }

// One row ties a check box to the option it edits. Exactly one of flag and additional is set and
// the other is nullptr; Option relies on that to pick the structure.
struct CheckCase {
  int page;
  unsigned templateId;
  int control;
  int32_t OptionFlags::*flag;
  int32_t AdditionalOptions::*additional;
};
// Control ids are unique only within a page: 1013 is ExitUponCompletion on page 0 and
// ReportToPrinter on page 1. Look a control up through the page that ShowPage returned, not by id
// alone.
const CheckCase kChecks[] = {
    {0, kIddScanOptions, 1012, &OptionFlags::ScanArchives, nullptr},
    {0, kIddScanOptions, 1011, &OptionFlags::LookForExeHeader, nullptr},
    {0, kIddScanOptions, 1010, &OptionFlags::IgnoreLockedFiles, nullptr},
    {0, kIddScanOptions, 1008, &OptionFlags::MultipleDiskettes, nullptr},
    {0, kIddScanOptions, 1009, &OptionFlags::DontStopOnVirus, nullptr},
    {0, kIddScanOptions, 1013, &OptionFlags::ExitUponCompletion, nullptr},
    {0, kIddScanOptions, 221, &OptionFlags::CompressedPrograms, nullptr},
    {0, kIddScanOptions, 1195, &OptionFlags::MemoryScan, nullptr},
    // The printer first: with it on, the other report boxes stay usable.
    {1, kIddRepOptions, 1013, &OptionFlags::ReportToPrinter, nullptr},
    {1, kIddRepOptions, 1014, &OptionFlags::ReportToFile, nullptr},
    {1, kIddRepOptions, 1100, &OptionFlags::ReportOnlyIfInfection, nullptr},
    {1, kIddRepOptions, 1141, &OptionFlags::OverwritePreviousReport, nullptr},
    {2, kIddInfFiles, 1020, &OptionFlags::RepairFiles, nullptr},
    {3, kIddAddInfFiles, 1027, nullptr, &AdditionalOptions::BeepUponInfection},
    {3, kIddAddInfFiles, 1023, nullptr, &AdditionalOptions::ScanAllFiles},
    {3, kIddAddInfFiles, 1025, nullptr, &AdditionalOptions::DelayBetweenFiles},
    {3, kIddAddInfFiles, 1024, nullptr, &AdditionalOptions::IgnoreSystemAreas},
    {3, kIddAddInfFiles, 1022, nullptr, &AdditionalOptions::MoreSpecificNames},
    {3, kIddAddInfFiles, 1154, nullptr, &AdditionalOptions::MinimizeWhileScanning},
};

// Returns a reference, so the same call sets the starting value before the sheet runs and reads
// the result after it. A row with neither pointer set would dereference a null member pointer.
int32_t& Option(const CheckCase& c, OptionFlags& f, AdditionalOptions& a) { return c.flag ? f.*c.flag : a.*c.additional; }

class OptionPages : public SettingsTest {
 protected:
  // Tests with several cases call this again for each case, so it must put back whatever a case
  // may have changed. NoAction is set because the sheet reads three cleared action flags as
  // "move", which would bring the move directory into tests that are about something else.
  void SetUp() override {
    SettingsTest::SetUp();
    g_msgSwitches = 0;
    std::memset(&flags, 0, sizeof flags);
    std::memset(&additional, 0, sizeof additional);
    flags.NoAction = 1;
  }
  void TearDown() override {
    g_msgSwitches = 0;
    SettingsTest::TearDown();
  }
  // The sheet edits the fixture's own flags and additional. The user-defined extensions and the
  // directory offered on a click on "move" still come from g_additionalOptions and g_optionFlags,
  // so tests of those set the globals.
  intptr_t Run(const std::function<void(Hwnd)>& drive, SheetCaller caller = SheetCaller::kFrame) {
    return WhileDriving("Scanning options", drive, [&] { return RunOptionSheet(&flags, &additional, caller); });
  }
  OptionFlags flags;
  AdditionalOptions additional;
};

// Every check box shows its option and, clicked, switches it; both ways round.
TEST_F(OptionPages, EachCheckBoxCarriesItsOptionThereAndBack) {
  for (int start : {0, 1}) {
    SCOPED_TRACE(start);
    SetUp();
    for (const CheckCase& c : kChecks) Option(c, flags, additional) = start;
    // With start 0 the printer begins at 1 and is clicked to 0, then report to file goes from 0 to
    // 1 and keeps the boxes after it usable. With start 1 the printer is switched on before report
    // to file goes off.
    flags.ReportToPrinter = !start;  // clicked first, so the report boxes are usable either way
    Run([&](Hwnd sheet) {
      for (const CheckCase& c : kChecks) {
        Hwnd page = ShowPage(sheet, c.page, c.templateId);
        bool want = c.flag == &OptionFlags::ReportToPrinter ? !start : start;
        EXPECT_EQ(Checked(page, c.control), want) << c.control;
        EXPECT_TRUE(at::Click(page, c.control)) << c.control;
        Settle(sheet);
      }
      at::Click(sheet, ui::IDOK);
    });
    for (const CheckCase& c : kChecks) {
      // One click inverts each box. With start 0 the printer went from 1 to 0 and the others from
      // 0 to 1, so the printer ends at start and the rest at !start.
      int want = c.flag == &OptionFlags::ReportToPrinter ? start : !start;
      EXPECT_EQ(Option(c, flags, additional), want) << c.control;
    }
  }
}

// Report detail, report name and the action: loaded as the rules say, stored back on OK.
TEST_F(OptionPages, RadioGroupsAndTextsFollowTheOptions) {
  // The first flag that is on decides the detail: {1, 1, 0} gives 0 although directories is on
  // too, and {0, 1, 1} gives 1. With none on the choice falls to 2, the same as for files alone.
  struct Case {
    int infected, directories, files, wantDetail;
  } detail[] = {{1, 1, 0, 0}, {0, 1, 1, 1}, {0, 0, 1, 2}, {0, 0, 0, 0}};
  for (const Case& c : detail) {
    SetUp();
    flags.ReportToFile = 1;
    flags.LogInfectedFiles = c.infected;
    flags.LogDirectories = c.directories;
    flags.LogFiles = c.files;
    plat::core::CopyBounded(flags.ReportFileName, "C:\\R.RPT");
    Run([&](Hwnd sheet) {
      Hwnd page = ShowPage(sheet, 1, kIddRepOptions);
      // The three radio buttons have consecutive ids, so detail 1 means that 1016 is checked while
      // 1015 and 1017 are not.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Checked(page, 1015 + i), i == c.wantDetail) << i;
      EXPECT_EQ(at::ItemText(page, 1006), "C:\\R.RPT");
      at::Click(page, 1017);  // "S&canned files"
      at::SetText(ui::GetDlgItem(page, 1006), "D:\\NEW.RPT");
      Settle(sheet);
      at::Click(sheet, ui::IDOK);
    });
    // Choosing 1017 has to clear the flags of the other two details as well as set its own. In the
    // first case both start at 1, so a leftover would make the sum 1 or 2.
    EXPECT_EQ(flags.LogInfectedFiles + flags.LogDirectories, 0);
    EXPECT_EQ(flags.LogFiles, 1);
    EXPECT_STREQ(flags.ReportFileName, "D:\\NEW.RPT");
  }

  // Without report to file the name field starts empty and the name is not stored.
  SetUp();
  plat::core::CopyBounded(flags.ReportFileName, "C:\\KEEP.RPT");
  Run([&](Hwnd sheet) {
    Hwnd page = ShowPage(sheet, 1, kIddRepOptions);
    EXPECT_EQ(at::ItemText(page, 1006), "");
    EXPECT_FALSE(EnabledItem(page, 1006));
    at::Click(sheet, ui::IDOK);
  });
  // The field was empty when OK was clicked. Storing it regardless would have wiped the name that
  // is used when report to file is next switched on.
  EXPECT_STREQ(flags.ReportFileName, "C:\\KEEP.RPT");
}

TEST_F(OptionPages, ActionsAndTheMoveDirectory) {
  ASSERT_TRUE(plat::fs::CreateDirectory("C:\\VIR"));
  // The last case falls back to the current directory, so it is fixed here to give that fallback a
  // known value.
  plat::fs::SetCurrentDirectory("C:\\");
  // The first four columns are the flags on entry, wantIndex is the action chosen from them: 0
  // none, 1 delete, 2 move. C:\OLD is deliberately not created first, because the third case
  // expects OK to make it.
  struct Case {
    int none, del, move, overwrite;
    const char* field;  // typed into the move-to field (nullptr: left)
    int wantIndex;
    const char* wantDirectory;  // after OK
  } cases[] = {
      {1, 0, 0, 0, nullptr, 0, "C:\\OLD"},      // no action: the directory is not touched
      {0, 1, 0, 1, nullptr, 1, "C:\\OLD"},      // delete with overwrite
      {0, 0, 0, 0, nullptr, 2, "C:\\OLD"},      // none on: move, to the stored directory (made)
      {0, 0, 1, 0, "C:\\VIR", 2, "C:\\VIR"},    // an existing directory is taken
      {0, 0, 1, 0, "C:\\NO\\SUCH", 2, "C:\\"},  // two levels cannot be made: the current one
  };
  for (const Case& c : cases) {
    SetUp();
    flags.NoAction = c.none;
    flags.DeleteInfected = c.del;
    flags.MoveInfected = c.move;
    flags.OverwriteBeforeDelete = c.overwrite;
    plat::core::CopyBounded(flags.MoveDirectory, "C:\\OLD");
    Run([&](Hwnd sheet) {
      Hwnd page = ShowPage(sheet, 2, kIddInfFiles);
      // The ids have a gap: 1018 and 1019 are the first two radio buttons, but 1020 on this page
      // is the repair check box, so the third is 1021.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Checked(page, i == 2 ? 1021 : 1018 + i), i == c.wantIndex) << i;
      EXPECT_EQ(EnabledItem(page, 1005), c.wantIndex == 2);
      // For the first two actions the field is blank although a directory is stored. The check
      // after OK shows that this blank is not written over C:\OLD.
      EXPECT_EQ(at::ItemText(page, 1005), c.wantIndex == 2 ? "C:\\OLD" : "");
      if (c.field) at::SetText(ui::GetDlgItem(page, 1005), c.field);
      Settle(sheet);
      at::Click(sheet, ui::IDOK);
    });
    EXPECT_EQ(flags.NoAction, c.wantIndex == 0);
    EXPECT_EQ(flags.DeleteInfected, c.wantIndex == 1);
    EXPECT_EQ(flags.MoveInfected, c.wantIndex == 2);
    EXPECT_EQ(flags.OverwriteBeforeDelete, c.overwrite);
    EXPECT_STREQ(flags.MoveDirectory, c.wantDirectory);
  }
  // The third case leaves the field at C:\OLD and clicks OK; the two after it type another
  // directory. So it is the third that must have made this one.
  uint32_t made = plat::fs::GetAttributes("C:\\OLD");
  EXPECT_TRUE(made != plat::fs::kInvalidAttributes && (made & plat::fs::kAttrDirectory));
  // Testing and making directories must not move the process to another one, since the fallback of
  // the last case depends on the current directory.
  EXPECT_EQ(plat::fs::CurrentDirectory(), "C:\\");

  // Clicking "&Move infected files to:" fills the field with the directory in force.
  SetUp();
  // flags.MoveDirectory is empty after SetUp, so finding C:\VIR in the field shows that the click
  // reads g_optionFlags rather than the structure being edited.
  plat::core::CopyBounded(g_optionFlags.MoveDirectory, "C:\\VIR");
  Run([&](Hwnd sheet) {
    Hwnd page = ShowPage(sheet, 2, kIddInfFiles);
    at::Click(page, 1021);
    Settle(sheet);
    EXPECT_EQ(at::ItemText(page, 1005), "C:\\VIR");
    EXPECT_TRUE(EnabledItem(page, 1005));
    // 1007 and the directory field work in opposition: move (1021) greys 1007 and opens the field,
    // delete (1019) empties the field and opens 1007.
    EXPECT_FALSE(EnabledItem(page, 1007));
    at::Click(page, 1019);
    Settle(sheet);
    EXPECT_EQ(at::ItemText(page, 1005), "");
    EXPECT_TRUE(EnabledItem(page, 1007));
    at::Click(sheet, ui::IDCANCEL);
  });
  // Two other actions were clicked, but Cancel has to leave the action as it was on entry.
  EXPECT_EQ(flags.NoAction, 1);
}

// The frame switches all detail options off when neither printer nor file is on; the styles
// dialog keeps them.
TEST_F(OptionPages, DetailWithoutPrinterOrFileDependsOnTheCaller) {
  for (SheetCaller caller : {SheetCaller::kFrame, SheetCaller::kStyles}) {
    SetUp();
    flags.LogDirectories = 1;
    Run([&](Hwnd sheet) {
      Hwnd page = ShowPage(sheet, 1, kIddRepOptions);
      for (int id : {1100, 1141, 1015, 1016, 1017}) EXPECT_FALSE(EnabledItem(page, id)) << id;
      at::Click(sheet, ui::IDOK);
    }, caller);
    // Nothing but OK is clicked, so a change in LogDirectories comes from the sheet itself. The
    // same input ends as 0 for kFrame and stays 1 for kStyles.
    EXPECT_EQ(flags.LogDirectories, caller == SheetCaller::kStyles);
  }
}

// What the administrator forces is greyed; any forced switch greys Defaults.
TEST_F(OptionPages, ForcedSwitchesGreyWhatTheyForce) {
  // Both lists hold controls of the report page; an id in neither list is not checked for that
  // case. The scan page has its own check on 1009.
  struct Case {
    uint32_t switches;
    std::vector<int> greyed, enabled;
  } cases[] = {
      {0, {}, {1006, 1014, 1013, 1100, 1141}},
      {alerts::msg::kSwReportFileYes, {1006}, {1014, 1013, 1100, 1141, 1015}},
      {0x20, {1006, 1014, 1013, 1100, 1141, 1015, 1016, 1017}, {}},
      {0x40, {1006, 1014, 1013, 1100, 1141, 1015, 1016, 1017}, {}},
      {0x80, {1006, 1014, 1013}, {}},
      {alerts::msg::kSwNoAutoMode, {}, {1006, 1014}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    SetUp();
    g_msgSwitches = c.switches;
    // Without printer or file the detail controls would be grey anyway. Report to file is on so
    // that the switches alone account for what is greyed here.
    flags.ReportToFile = 1;
    Run([&](Hwnd sheet) {
      // The sheet's Apply button carries the Defaults label, which is why the tests click kApplyId
      // to ask for the defaults.
      EXPECT_EQ(at::ItemText(sheet, plat::fw::CPropertySheet::kApplyId), "&Defaults");
      EXPECT_EQ(at::ItemText(sheet, ui::IDHELP), "&Help");
      EXPECT_EQ(at::Enabled(ui::GetDlgItem(sheet, plat::fw::CPropertySheet::kApplyId)), c.switches == 0);
      Hwnd scan = ShowPage(sheet, 0, kIddScanOptions);
      EXPECT_EQ(EnabledItem(scan, 1009), !(c.switches & alerts::msg::kSwNoAutoMode));
      Hwnd page = ShowPage(sheet, 1, kIddRepOptions);
      for (int id : c.greyed) EXPECT_FALSE(EnabledItem(page, id)) << id;
      for (int id : c.enabled) EXPECT_TRUE(EnabledItem(page, id)) << id;
      if (c.switches == alerts::msg::kSwReportFileYes) {
        // Switching report to file off and on again leaves the forced name locked.
        at::Click(page, 1014);
        Settle(sheet);
        at::Click(page, 1014);
        Settle(sheet);
        EXPECT_TRUE(Checked(page, 1014));
        EXPECT_FALSE(EnabledItem(page, 1006));
      }
      at::Click(sheet, ui::IDCANCEL);
    });
  }
}

// Defaults: Cancel takes everything back, the emptied extension list too; the memory scan
// keeps its value.
TEST_F(OptionPages, DefaultsThenCancelKeepsEverything) {
  // The extension list lives in the global options and not in additional, so the sheet has to
  // restore it on Cancel separately from the structures passed to it.
  plat::core::CopyBounded(g_additionalOptions.UserDefTypes, "BAT;TXT;;");
  flags.MemoryScan = 0;
  flags.ScanArchives = 1;
  flags.DontStopOnVirus = 0;
  OptionFlags before = flags;
  Run([&](Hwnd sheet) {
    // The report page is opened once before Defaults and read again after it, so the new report
    // name has to reach a page that has already been shown.
    ShowPage(sheet, 1, kIddRepOptions);
    Hwnd user = ShowPage(sheet, 4, kIddUserDef);
    EXPECT_EQ(at::Items(ui::GetDlgItem(user, 1101)), (std::vector<std::string>{"BAT", "TXT"}));
    at::Click(sheet, plat::fw::CPropertySheet::kApplyId);
    Settle(sheet);
    EXPECT_TRUE(at::Items(ui::GetDlgItem(user, 1101)).empty());
    Hwnd scan = ShowPage(sheet, 0, kIddScanOptions);
    EXPECT_FALSE(Checked(scan, 1012));
    // The starting values are the opposite of the defaults for archives and for not stopping, so
    // both boxes must flip: 1012 from on to off, 1009 from off to on.
    EXPECT_TRUE(Checked(scan, 1009));
    EXPECT_FALSE(Checked(scan, 1195));
    Hwnd rep = ShowPage(sheet, 1, kIddRepOptions);
    EXPECT_EQ(at::ItemText(rep, 1006), "ULBREK.RPT");
    at::Click(sheet, ui::IDCANCEL);
  });
  // Compares the whole structure, so a change in an option not named in this test also fails it.
  EXPECT_EQ(std::memcmp(&before, &flags, sizeof flags), 0);
  EXPECT_STREQ(g_additionalOptions.UserDefTypes, "BAT;TXT;;");

  // Defaults then OK stores them (the memory scan as it was).
  Run([&](Hwnd sheet) {
    // No page is selected before Defaults this time. BeepUponInfection belongs to page 3, so OK
    // also has to store defaults for pages that were not opened here.
    at::Click(sheet, plat::fw::CPropertySheet::kApplyId);
    Settle(sheet);
    at::Click(sheet, ui::IDOK);
  });
  EXPECT_EQ(flags.ScanArchives, 0);
  EXPECT_EQ(flags.IgnoreLockedFiles, 1);
  EXPECT_EQ(flags.DontStopOnVirus, 1);
  EXPECT_EQ(flags.MemoryScan, 0);
  EXPECT_EQ(additional.BeepUponInfection, 1);
  EXPECT_EQ(flags.NoAction, 1);
  EXPECT_STREQ(g_additionalOptions.UserDefTypes, "");
}

TEST_F(OptionPages, ExtensionsAreAddedAndRemovedInTheOptionsInForce) {
  Run([&](Hwnd sheet) {
    Hwnd page = ShowPage(sheet, 4, kIddUserDef);
    Hwnd edit = ui::GetDlgItem(page, 1029);
    EXPECT_FALSE(at::Enabled(edit));
    at::Click(page, 1028);
    Settle(sheet);
    EXPECT_TRUE(at::Enabled(edit));
    // The same extension goes in twice on purpose: duplicates are kept. The add button 1031 is
    // usable once text is typed and grey again after each add.
    for (int i = 0; i < 2; ++i) {
      at::Type(edit, "txt");
      Settle(sheet);
      EXPECT_TRUE(EnabledItem(page, 1031));
      at::Click(page, 1031);
      Settle(sheet);
      EXPECT_FALSE(EnabledItem(page, 1031));
    }
    at::Type(edit, "bat");
    Settle(sheet);
    at::Click(page, 1031);
    Settle(sheet);
    // Input is turned to upper case and the list is sorted: BAT was added last but comes first.
    // The text in the global options changes while the sheet is still open.
    EXPECT_EQ(at::Items(ui::GetDlgItem(page, 1101)), (std::vector<std::string>{"BAT", "TXT", "TXT"}));
    EXPECT_STREQ(g_additionalOptions.UserDefTypes, "BAT;TXT;TXT;;");
    // Removing an entry moves the rest up, so index 0 is right for each of the three rounds.
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(at::Select(ui::GetDlgItem(page, 1101), 0));
      Settle(sheet);
      EXPECT_TRUE(at::Click(page, 1032));
      Settle(sheet);
    }
    EXPECT_STREQ(g_additionalOptions.UserDefTypes, "");
    at::Type(edit, "com");
    Settle(sheet);
    at::Click(page, 1031);
    Settle(sheet);
    at::Click(sheet, ui::IDCANCEL);  // the list stands whatever closes the sheet
  });
  // Cancel gives back a list that Defaults emptied, but it does not undo entries added or removed
  // by hand.
  EXPECT_STREQ(g_additionalOptions.UserDefTypes, "COM;;");
}

TEST(ExtensionList, ReadAndBuild) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"BAT;TXT;;", {"BAT", "TXT"}},
      {"", {}},
      {"BAT;TXT", {"BAT"}},               // an entry without its ";" is none
      {"ABCDEF;TXT;;", {"TXT"}},          // longer than five: skipped
      {"ABCDE;;IGNORED;;", {"ABCDE"}},    // ";;" ends the list
  };
  for (const Case& c : cases) EXPECT_EQ(ReadExtensionList(c.text), c.entries) << c.text;

  char text[100];
  ASSERT_TRUE(BuildExtensionList({"BAT", "TXT"}, text, sizeof text));
  // The text ends with a second ";" after the last entry, but an empty list gives an empty text
  // and not ";;".
  EXPECT_STREQ(text, "BAT;TXT;;");
  ASSERT_TRUE(BuildExtensionList({}, text, sizeof text));
  EXPECT_STREQ(text, "");
  // 24 entries of three characters fit the 100 characters; a 25th does not and changes nothing.
  std::vector<std::string> many(24, "ABC");
  // An entry takes four characters with its ";" and the list one more: 24 * 4 + 1 = 97. A 25th
  // entry would need 25 * 4 + 1 = 101.
  ASSERT_TRUE(BuildExtensionList(many, text, sizeof text));
  EXPECT_EQ(std::strlen(text), 97u);
  many.push_back("ABC");
  EXPECT_FALSE(BuildExtensionList(many, text, sizeof text));
  // A failed build leaves the earlier text whole, so a caller can refuse the new entry and go on
  // with the old list.
  EXPECT_EQ(std::strlen(text), 97u);
}

TEST_F(OptionPages, HelpAndALongReportName) {
  flags.ReportToFile = 1;
  Run([&](Hwnd sheet) {
    at::Click(sheet, ui::IDHELP);
    Settle(sheet);
    Hwnd page = ShowPage(sheet, 1, kIddRepOptions);
    // A name over 100 characters is refused and the page stays.
    at::SetText(ui::GetDlgItem(page, 1006), std::string(101, 'A'));
    Settle(sheet);
    // OK brings up a message box, so the next step is Answer, which waits for that box and closes
    // it. The sheet can be used again only after that.
    at::Click(sheet, ui::IDOK);
    EXPECT_EQ(Answer(ui::IDOK), "Please enter no more than 100 characters.");
    EXPECT_TRUE(ui::IsWindow(sheet));
    at::SetText(ui::GetDlgItem(page, 1006), "SHORT.RPT");
    Settle(sheet);
    at::Click(sheet, ui::IDOK);
  });
  // Stops the test here if no help call was recorded, because back() on an empty container is
  // undefined.
  ASSERT_FALSE(ui::HelpCalls().empty());
  EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_KEY);
  EXPECT_EQ(ui::HelpCalls().back().keyword, "Configuration Dialog Box:");
  EXPECT_STREQ(flags.ReportFileName, "SHORT.RPT");
}

}  // namespace
}  // namespace qtx::testing
