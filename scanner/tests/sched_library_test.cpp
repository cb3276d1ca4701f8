// The virus library over the test database that ships beside the programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/virus_records.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"
#include "platform/ui/gdi.h"
#include "scanner/app/engine_startup.h"
#include "scanner/library/virus_library.h"
#include "scanner/walk/engine_host.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// The order is the database's own, and the browsing test counts on it: row 1 is Ulbrek-Test.Exe,
// row 2 Ulbrek-Test.B and row 3 Ulbrek-Test-Boot. A changed test database means changing the row
// numbers there too.
const std::vector<std::string> kAllNames = {
    "AV-Test-File", "Ulbrek-Test.Exe", "Ulbrek-Test.B", "Ulbrek-Test-Boot", "Ulbrek-Test-Resident",
    "Ulbrek-Test-File.Alt", "Ulbrek-Test-Encrypted.Com", "Ulbrek-Test-Encrypted.Exe"};

// The database is loaded once for the whole suite into g_engineInfo and the tests read it from
// there, so a single test must not unload or alter it.
class VirusLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::root::MakeTestRoot();
    std::string bin = getenv("ULBREK_BIN");
    sig_ = plat::fs::DosFromHost(bin + "/QTXBIN.DEF").value_or("");
    macro_ = plat::fs::DosFromHost(bin + "/QTXMACRO.DEF").value_or("");
    g_engineInfo = engine::EngineInfo{};
    g_engineInfo.hostWord = 32;
    g_engineInfo.hostByte = 8;
    // Only character pointers go into g_engineInfo, so the strings behind them are static members
    // that last until after UnloadDatabase.
    g_engineInfo.signatureDbPath = sig_.c_str();
    g_engineInfo.macroDbPath = macro_.c_str();
    g_engineInfo.host = EngineHostInterface();
    ASSERT_EQ(engine::LoadSignatureDatabase(&g_engineInfo), 1) << g_engineInfo.status;
    engine::NameSegmentControl('B');
  }
  static void TearDownTestSuite() { engine::UnloadDatabase(&g_engineInfo); }
  static std::vector<std::string> Properties(ui::Hwnd d) {
    std::vector<std::string> lines;
    for (int i = 0; i < kPropertyLines; ++i) lines.push_back(at::ItemText(d, kIdcFirstProperty + i));
    return lines;
  }
  // The text colour the dialog gives a control.
  static ui::Color TextColor(ui::Hwnd d, int id) {
    // The dialog is asked the way a static control asks its parent before painting. Rgb(1, 2, 3)
    // goes into the device context first, WM_CTLCOLORSTATIC lets the dialog replace it, and the
    // second SetTextColor returns what is there by then. A control the dialog leaves alone gives
    // back Rgb(1, 2, 3), which equals none of the colours tested for.
    ui::Hwnd ctl = ui::GetDlgItem(d, id);
    ui::Dc dc = ui::GetDC(ctl);
    ui::SetTextColor(dc, ui::Rgb(1, 2, 3));
    ui::Send(d, ui::WM_CTLCOLORSTATIC, dc, static_cast<ui::Lparam>(ctl));
    ui::Color c = ui::SetTextColor(dc, 0);
    ui::ReleaseDC(ctl, dc);
    return c;
  }
  static std::string sig_, macro_;
};
std::string VirusLibrary::sig_, VirusLibrary::macro_;

TEST_F(VirusLibrary, NamesInDatabaseOrderAndThroughTheMasks) {
  EXPECT_EQ(ListVirusNames(0xFFFFFFFF, 0xFFFF), kAllNames);
  EXPECT_EQ(ListVirusNames(kLibraryFlagMask, kLibraryKindMask), kAllNames);
  // A record is listed when either mask fits: Ulbrek-Test.Exe comes in on its payload although it
  // infects .EXE files, Ulbrek-Test-Boot on the boot sector, and Ulbrek-Test-Resident on going
  // resident.
  EXPECT_EQ(ListVirusNames(engine::kResultPayload | engine::kResultResident, engine::kInfectsBoot),
            (std::vector<std::string>{"Ulbrek-Test.Exe", "Ulbrek-Test-Boot", "Ulbrek-Test-Resident"}));
  engine::VirusResult v{};
  // The index counts from 0 and only over records that pass the masks, so 2 is the third name of
  // the list above and 3 is past its end.
  ASSERT_TRUE(FindListedVirus(2, engine::kResultPayload | engine::kResultResident, engine::kInfectsBoot, &v));
  EXPECT_STREQ(v.name, "Ulbrek-Test-Resident");
  EXPECT_EQ(VirusProperties(v), (std::vector<std::string>{"- It is a fast propagator", "- It goes resident"}));
  EXPECT_FALSE(FindListedVirus(3, engine::kResultPayload | engine::kResultResident, engine::kInfectsBoot, &v));
}

TEST_F(VirusLibrary, BrowsingFilteringAndFinding) {
  // DoModal holds the main thread until the dialog closes, so a second thread plays the user. It
  // is started first and waits for a modal window made from the library's template.
  std::thread user([&] {
    at::WindowQuery q;
    q.templateId = static_cast<int>(kIddVirusLibrary);
    q.modal = true;
    ui::Hwnd d = at::WaitForWindow(q);
    ASSERT_NE(d, 0u);
    ui::Hwnd list = ui::GetDlgItem(d, kIdcVirusList);
    EXPECT_EQ(at::Text(d), "Virus Library");
    EXPECT_EQ(at::Items(list), kAllNames);
    EXPECT_EQ(at::Selection(list), 0);
    char variants[64];
    snprintf(variants, sizeof variants, "Total number of virus variants: %4d", g_engineInfo.variantCount);
    EXPECT_EQ(at::ItemText(d, kIdcVariantText), variants);
    EXPECT_EQ(TextColor(d, kIdcVariantText), ui::Rgb(0, 0, 255));
    for (int id : {kIdcDestructive, kIdcComExe}) {
      EXPECT_EQ(at::CheckState(ui::GetDlgItem(d, id)), ui::BST_CHECKED);
      EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, id)));
    }

    at::Select(list, 1);  // destructive: the first line is red
    // The property lines are filled on the dialog's own thread, so the test waits for a text of
    // the new record before it compares the rest.
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kIdcFirstProperty + 1) == "- It infects .EXE files"; }));
    EXPECT_EQ(at::ItemText(d, kIdcPropertyGroup), "Ulbrek-Test.Exe");
    EXPECT_EQ(Properties(d), (std::vector<std::string>{"- It has a destructive payload", "- It infects .EXE files",
                                                       "", "", "", "", "", ""}));
    EXPECT_EQ(TextColor(d, kIdcFirstProperty), ui::Rgb(255, 0, 0));
    EXPECT_NE(TextColor(d, kIdcFirstProperty + 1), ui::Rgb(255, 0, 0));
    at::Select(list, 3);  // neither destructive nor fast: normal colour
    ASSERT_TRUE(at::WaitUntil([&] { return Properties(d)[0] == "- It infects the boot sector"; }));
    EXPECT_EQ(at::ItemText(d, kIdcPropertyGroup), "Ulbrek-Test-Boot");
    EXPECT_NE(TextColor(d, kIdcFirstProperty), ui::Rgb(255, 0, 0));

    // Clearing "List all, or" only unlocks the group's boxes.
    at::Click(d, kIdcTargetsListAll);
    ASSERT_TRUE(at::WaitUntil([&] { return at::Enabled(ui::GetDlgItem(d, kIdcComExe)); }));
    EXPECT_EQ(at::Items(list), kAllNames);
    // Both boxes were checked, so these clicks clear them and leave only the boot sector among the
    // targets. Records with a listed property still come in, which gives the same three names as
    // the direct ListVirusNames call in the test above.
    at::Click(d, kIdcComExe);
    at::Click(d, kIdcOtherFiles);
    ASSERT_TRUE(at::WaitUntil([&] { return at::Items(list).size() == 3; }));
    EXPECT_EQ(at::Items(list), (std::vector<std::string>{"Ulbrek-Test.Exe", "Ulbrek-Test-Boot", "Ulbrek-Test-Resident"}));
    at::Select(list, 2);  // the lookup counts the filtered records
    ASSERT_TRUE(at::WaitUntil([&] { return Properties(d)[1] == "- It goes resident"; }));
    EXPECT_EQ(at::ItemText(d, kIdcPropertyGroup), "Ulbrek-Test-Resident");
    EXPECT_EQ(TextColor(d, kIdcFirstProperty), ui::Rgb(255, 0, 0));  // fast

    // The find field: a prefix in any case; no match leaves the selection.
    at::SetText(ui::GetDlgItem(d, kIdcFindField), "ulbrek-test-b");
    // Ulbrek-Test-Boot is row 1 of the filtered list, though it was row 3 of the full one.
    ASSERT_TRUE(at::WaitUntil([&] { return Properties(d)[0] == "- It infects the boot sector"; }));
    EXPECT_EQ(at::Selection(list), 1);
    at::SetText(ui::GetDlgItem(d, kIdcFindField), "zzz");
    // A search without a match changes nothing that could be waited for, so the dialog's thread is
    // left to run idle before the selection is read.
    at::WaitIdle(ui::GetWindowThread(d));
    EXPECT_EQ(at::Selection(list), 1);

    // Checking "List all, or" again lists as if all three were checked.
    at::Click(d, kIdcTargetsListAll);
    ASSERT_TRUE(at::WaitUntil([&] { return at::Items(list) == kAllNames; }));
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcComExe)));
    EXPECT_EQ(at::CheckState(ui::GetDlgItem(d, kIdcOtherFiles)), ui::BST_CHECKED);
    at::Click(d, ui::IDOK);
  });
  CVirusLibraryDlg dlg;
  // The join has to come after DoModal, since the user thread can only finish while the dialog is
  // being served here.
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  user.join();
}

}  // namespace
}  // namespace qtx::testing
