/*
 * Tests the two style dialogs and the name functions under them against the stored settings. A
 * test saves styles with SaveStyle or Store, works the dialog from the driver thread and reads the
 * result back with Stored. The position of a name in QTXStyles gives the number in its keys, so
 * the second name has its options under S2. In the edit dialog, added, deleted and configured
 * styles wait for Update, while making a style current is stored at once. titleStyle receives the
 * current style's name from the dialogs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/bounded.h"
#include "platform/ui/shell.h"
#include "scanner/options/style_lookup.h"
#include "scanner/options/styles_dlg.h"
#include "scanner/run/scan_run.h"
#include "scanner/scheduler/schedule_table.h"
#include "scanner/tests/options_dialog_support.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;

// titleStyle starts as "unchanged", so a test can tell a dialog that left it alone from one that
// wrote a name.
class Styles : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // A style named in the schedule cannot be deleted, so entries left by another test would
    // change what the delete button does.
    std::memset(g_schedule, 0, sizeof g_schedule);
    // Fixes the drive list box to A:, C: and D: at indices 0, 1 and 2, which the selections in the
    // tests count on.
    plat::core::CopyBounded(g_knownDriveLetters, "ACD");
  }
  // A saved style n as the dialogs leave it.
  void SaveStyle(int n, const char* name, const char* drives, int32_t OptionFlags::*on) {
    OptionFlags f;
    AdditionalOptions a;
    // The defaults go in before the chosen flag; in the other order they would overwrite it.
    store.SetOptionDefaults(&f, &a);
    if (on) f.*on = 1;
    SaveStyleWithTails(store, &f, &a, n, name, drives);
  }
  // The numbers follow the order of the names in QTXStyles. Each style has its own drive, and TWO
  // and THREE a flag of their own, so a test can see whose options ended up under a number. The
  // key without an S prefix belongs to "<NORMAL>".
  void ThreeStyles() {
    SaveStyle(1, "ONE", "C", nullptr);
    SaveStyle(2, "TWO", "D", &OptionFlags::ScanArchives);
    SaveStyle(3, "THREE", "A", &OptionFlags::ReportToPrinter);
    Store({{"QTXStyles", "ONE;TWO;THREE;;"}, {"QTXCurStyle", "ONE"}, {"ScanOptNBool", "0110000011@C"}});
  }
  intptr_t EditStyles(const std::function<void(Hwnd)>& drive) {
    return WhileDriving("Edit styles", drive, [&] {
      CEditStylesDlg dlg(&titleStyle);
      return dlg.DoModal();
    });
  }
  intptr_t SaveAs(const std::function<void(Hwnd)>& drive) {
    return WhileDriving("Save scanning options as style", drive, [&] {
      CSaveStyleDlg dlg(&titleStyle);
      return dlg.DoModal();
    });
  }
  SettingsStore store;
  std::string titleStyle = "unchanged";
};

bool EnabledItem(Hwnd dlg, int id) { return at::Enabled(ui::GetDlgItem(dlg, id)); }

TEST(StyleNames, ReadFromTheList) {
  // A name counts only once its ";" has been read, and an empty entry ends the list, so ";A;;"
  // yields no names at all. A name that is too long is cut, unlike an extension, which is skipped.
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"A1;B2;;", {"A1", "B2"}},
      {"A1;B2", {"A1"}},                 // without the final ";" the last name is lost
      {"LONGNAME9;B;;", {"LONGNAME", "B"}},  // cut to 8
      {"", {}},
      {";A;;", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStyleNames(c.text), c.names) << c.text;
  std::string many;
  for (int i = 0; i < 25; ++i) many += "S" + std::to_string(i) + ";";
  // 25 names go in and the reader stops at 20, the highest style number used in the next test.
  EXPECT_EQ(ParseStyleNames(many.c_str()).size(), 20u);
  EXPECT_EQ(BuildStyleNames({"A1", "B2"}), "A1;B2;;");
  EXPECT_EQ(BuildStyleNames({}), "");
}

TEST_F(Styles, HighNumbersAreStoredAndFoundByName) {
  // Only style 15 gets LogFiles, so finding it set below shows that the options of the right style
  // were loaded.
  for (int n = 1; n <= 20; ++n) SaveStyle(n, ("N" + std::to_string(n)).c_str(), "C", n == 15 ? &OptionFlags::LogFiles : nullptr);
  OptionFlags f{};
  AdditionalOptions a{};
  EXPECT_EQ(FindStyleByName(store, "N15", &f, &a), 15);
  EXPECT_EQ(f.LogFiles, 1);
  // The stored text is a row of digits with a tail after "@": six digits and the style name here,
  // ten digits and the drives in the NBool value. The substr(6) and substr(10) calls in the other
  // tests rest on these lengths.
  EXPECT_EQ(Stored("S15ScanOptABool"), "000010@N15");
  EXPECT_EQ(Stored("S20ScanOptNBool"), "0100000111@C");  // a new style's defaults
  // Style numbers start at 1, so 0 can stand for "not found".
  EXPECT_EQ(FindStyleByName(store, "n15", &f, &a), 0);  // names compare exactly
}

TEST_F(Styles, SaveUnderANewNameMakesItCurrent) {
  Store({{"QTXStyles", "A1;B2;;"}, {"QTXCurStyle", "A1"}});
  // The dialog saves the options and drives in force, so they are set in the globals and not
  // handed to it.
  g_optionFlags.ScanArchives = 1;
  g_optionFlags.ReportToFile = 1;
  plat::core::CopyBounded(g_optionFlags.ReportFileName, "X.RPT");
  plat::core::CopyBounded(g_selectedDrives.text, "CD");
  SaveAs([&](Hwnd dlg) {
    Hwnd combo = ui::GetDlgItem(dlg, 1030);
    // "<NORMAL>" takes index 0, so the style with number n is at index n in the box.
    EXPECT_EQ(at::Items(combo), (std::vector<std::string>{"<NORMAL>", "A1", "B2"}));
    EXPECT_EQ(at::Selection(combo), 0);
    EXPECT_FALSE(at::CheckState(ui::GetDlgItem(dlg, 2223)));
    EXPECT_TRUE(EnabledItem(dlg, 2223));
    at::Select(combo, 1);  // the current style: checked and fixed
    Settle(dlg);
    EXPECT_TRUE(at::CheckState(ui::GetDlgItem(dlg, 2223)));
    EXPECT_FALSE(EnabledItem(dlg, 2223));
    // The old text is removed first so that the typed characters form the whole name. They come
    // out in upper case, as the check below shows.
    at::SetText(combo, "");
    at::Type(combo, "night");
    Settle(dlg);
    EXPECT_EQ(ui::GetWindowText(combo), "NIGHT");
    EXPECT_FALSE(at::CheckState(ui::GetDlgItem(dlg, 2223)));
    // This box decides whether the saved style also becomes the current one; ticking it is what
    // changes QTXCurStyle and titleStyle below.
    at::Click(dlg, 2223);
    Settle(dlg);
    at::Click(dlg, ui::IDOK);
  });
  EXPECT_EQ(Stored("QTXStyles"), "A1;B2;NIGHT;;");
  EXPECT_EQ(Stored("QTXCurStyle"), "NIGHT");
  EXPECT_EQ(titleStyle, "NIGHT");
  // NIGHT is appended as the third name, so its values go under S3.
  EXPECT_EQ(Stored("S3ScanOptNBool").substr(0, 4), "0001");
  EXPECT_EQ(Stored("S3ScanOptNBool").substr(10), "@CD");
  EXPECT_EQ(Stored("S3ScanOptABool").substr(6), "@NIGHT");
  EXPECT_EQ(Stored("S3RepOptFName"), "X.RPT");

  // An existing name with "No" to the question: nothing changes, the dialog is gone.
  std::string before = Stored("S1ScanOptNBool");
  intptr_t r = SaveAs([&](Hwnd dlg) {
    Hwnd combo = ui::GetDlgItem(dlg, 1030);
    at::Select(combo, 1);
    Settle(dlg);
    at::Click(dlg, ui::IDOK);
    EXPECT_EQ(Answer(ui::IDNO), "Overwrite configuration in existing style: A1");
  });
  // IDOK comes back although the question was answered with No, so the result of the dialog does
  // not tell whether a style was saved.
  EXPECT_EQ(r, ui::IDOK);
  EXPECT_EQ(Stored("S1ScanOptNBool"), before);
  EXPECT_EQ(Stored("QTXStyles"), "A1;B2;NIGHT;;");
}

TEST_F(Styles, WithNormalCurrentTheBoxIsCheckedAndFixed) {
  SaveAs([&](Hwnd dlg) {
    EXPECT_TRUE(at::CheckState(ui::GetDlgItem(dlg, 2223)));
    EXPECT_FALSE(EnabledItem(dlg, 2223));
    at::Click(dlg, ui::IDHELP);
    Settle(dlg);
    at::Click(dlg, ui::IDCANCEL);
  });
  EXPECT_EQ(ui::HelpCalls().back().keyword, "Styles:edit:");
  // Stored gives "<missing>" for a value that is not there: cancelling must not even write an
  // empty list.
  EXPECT_EQ(Stored("QTXStyles"), "<missing>");
}

TEST_F(Styles, DeletingTheSecondOfThreeRenumbersOnUpdate) {
  ThreeStyles();
  EditStyles([&](Hwnd dlg) {
    Hwnd list = ui::GetDlgItem(dlg, 1146), drives = ui::GetDlgItem(dlg, 1150);
    EXPECT_EQ(at::ItemText(dlg, 1144), "Current style: ONE");
    EXPECT_EQ(at::Items(list), (std::vector<std::string>{"<NORMAL>", "ONE", "TWO", "THREE"}));
    EXPECT_EQ(at::Items(drives), (std::vector<std::string>{"A:", "C:", "D:"}));
    // Index 2 is TWO, as "<NORMAL>" comes first. Its drive D shows up as index 2 of the drive
    // list.
    at::Select(list, 2);
    Settle(dlg);
    EXPECT_TRUE(EnabledItem(dlg, 1147));
    EXPECT_TRUE(EnabledItem(dlg, 1151));
    EXPECT_EQ(at::Selections(drives), (std::vector<int>{2}));
    EXPECT_EQ(at::ItemText(dlg, 1153), "Drives: D");
    at::Click(dlg, 1147);
    // Two boxes follow one click, the question and then the notice. Both have to be answered in
    // this order before the dialog can settle.
    EXPECT_EQ(Answer(ui::IDYES), "Delete this style: TWO");
    EXPECT_EQ(Answer(ui::IDOK), "To make this change permanent, click on 'Update'.");
    Settle(dlg);
    EXPECT_FALSE(EnabledItem(dlg, 1147));
    EXPECT_FALSE(EnabledItem(dlg, 1150));
    // The current style cannot go.
    at::Select(list, 1);
    Settle(dlg);
    at::Click(dlg, 1147);
    EXPECT_EQ(Answer(ui::IDOK), "Cannot delete current style!");
    // "<NORMAL>" gets drives of its own.
    at::Select(list, 0);
    Settle(dlg);
    EXPECT_FALSE(EnabledItem(dlg, 1147));
    // The drive list takes several selections: A: is added to the C: already chosen for
    // "<NORMAL>", which gives AC.
    at::Select(drives, 0);
    Settle(dlg);
    EXPECT_EQ(at::ItemText(dlg, 1153), "Drives: AC");
    at::Click(dlg, ui::IDOK);  // "&Update" stays open
    Settle(dlg);
    EXPECT_TRUE(ui::IsWindow(dlg));
    at::Click(dlg, ui::IDCANCEL);
  });
  // With TWO gone, THREE moves from number 3 to 2: its name, drive A and printer flag are now
  // under S2, and S3 is removed so that no stale copy remains.
  EXPECT_EQ(Stored("QTXStyles"), "ONE;THREE;;");
  EXPECT_EQ(Stored("QTXCurStyle"), "ONE");
  EXPECT_EQ(titleStyle, "ONE");
  EXPECT_EQ(Stored("S2ScanOptABool").substr(6), "@THREE");
  EXPECT_EQ(Stored("S2ScanOptNBool").substr(10), "@A");
  EXPECT_EQ(Stored("S2RepOptNBool").substr(1, 1), "1");  // THREE's printer
  EXPECT_EQ(Stored("S3ScanOptNBool"), "<missing>");
  EXPECT_EQ(Stored("ScanOptNBool"), "0110000011@AC");
}

TEST_F(Styles, AddedStylesWaitForUpdateAndConfigureNeedsIt) {
  ThreeStyles();
  std::string two = Stored("S2ScanOptNBool");
  EditStyles([&](Hwnd dlg) {
    Hwnd list = ui::GetDlgItem(dlg, 1146);
    at::Click(dlg, 1142);
    Settle(dlg);
    // Typed in lower case, yet it clashes with TWO, because the field turns it to upper case
    // before the names are compared.
    at::Type(ui::GetDlgItem(dlg, 1029), "two");
    Settle(dlg);
    at::Click(dlg, 1143);
    EXPECT_EQ(Answer(ui::IDOK), "This style already exists!");
    at::SetText(ui::GetDlgItem(dlg, 1029), "");
    at::Type(ui::GetDlgItem(dlg, 1029), "new");
    Settle(dlg);
    at::Click(dlg, 1143);
    Settle(dlg);
    EXPECT_EQ(at::Items(list).back(), "NEW");
    at::Select(list, 4);
    Settle(dlg);
    EXPECT_FALSE(EnabledItem(dlg, 1152));  // added since the last Update
    // Configure TWO, then leave with "OK" (no Update): the registry stays as it was.
    at::Select(list, 2);
    Settle(dlg);
    at::Click(dlg, 1151);
    Hwnd sheet = 0;
    // WhileDriving waited only for the style dialog. The option sheet opens on top of it, so it
    // has to be awaited separately before it is used.
    at::WaitUntil([&] {
      at::WindowQuery q;
      q.title = "Scanning options";
      q.modal = true;
      sheet = at::Find(q);
      return sheet != 0;
    });
    Settle(sheet);
    // Control ids repeat across pages, so the template picks out the page on which 1012 is
    // clicked.
    for (Hwnd c : ui::Children(sheet))
      if (ui::DialogTemplateId(c) == 133) at::Click(c, 1012);
    Settle(sheet);
    at::Click(sheet, ui::IDOK);
    EXPECT_EQ(Answer(ui::IDOK), "The configuration for this style has changed. To make this change permanent, click on 'Update'.");
    Settle(dlg);
    // A style with changes that are not yet stored cannot be made current, the same rule as for
    // the newly added one above.
    EXPECT_FALSE(EnabledItem(dlg, 1152));
    // IDCANCEL closes the dialog without storing; IDOK is its Update button. The changed options
    // of TWO and the name NEW are both dropped.
    at::Click(dlg, ui::IDCANCEL);
  });
  EXPECT_EQ(Stored("S2ScanOptNBool"), two);
  EXPECT_EQ(Stored("QTXStyles"), "ONE;TWO;THREE;;");
  EXPECT_EQ(titleStyle, "unchanged");
}

TEST_F(Styles, MakeCurrentLoadsTheSavedStyleAndItsDrives) {
  ThreeStyles();
  g_schedule[0] = ScheduleEntry{"THREE", "x"};
  EditStyles([&](Hwnd dlg) {
    Hwnd list = ui::GetDlgItem(dlg, 1146);
    at::Select(list, 3);
    Settle(dlg);
    at::Click(dlg, 1147);  // a scheduled scan uses it
    // Only the presence of a message is checked, not its wording. That the deletion was refused
    // shows in QTXStyles, which still lists THREE.
    EXPECT_FALSE(Answer(ui::IDOK).empty());
    at::Click(dlg, 1152);
    Settle(dlg);
    EXPECT_EQ(at::ItemText(dlg, 1144), "Current style: THREE");
    at::Click(dlg, ui::IDCANCEL);
  });
  // The dialog was left with Cancel and Update was never clicked, so making the style current must
  // have stored this by itself.
  EXPECT_EQ(Stored("QTXCurStyle"), "THREE");
  EXPECT_EQ(Stored("QTXStyles"), "ONE;TWO;THREE;;");
  EXPECT_EQ(titleStyle, "THREE");
  // The printer flag and drive A are what ThreeStyles gave to THREE alone, so they show that its
  // saved options reached the globals in force.
  EXPECT_EQ(g_optionFlags.ReportToPrinter, 1);
  EXPECT_STREQ(g_selectedDrives.text, "A");
}

}  // namespace
}  // namespace qtx::testing
