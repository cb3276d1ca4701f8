// The start-up information box and the About box: their texts for a given database date, with
// and without TCP_IP.CFG in the start folder, and their places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/bounded.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"
#include "platform/sync/clock.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"
#include "scanner/app/about_dlg.h"
#include "scanner/app/engine_startup.h"
#include "scanner/app/startup_info_dlg.h"
#include "scanner/options/app_values.h"
#include "scanner/tests/view_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// Packs a date as DOS does: years since 1980 from bit 9 up, the month in bits 5 to 8, the day in
// the low five bits. March 5, 1998 becomes (18 << 9) | (3 << 5) | 5 = 9317. Nothing is range
// checked, so a month of 15 still fits its four bits and gives a damaged date.
constexpr uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

class IdentityBoxes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::root::MakeTestRoot();
    plat::sync::Clock::UseTestClock(1700000000000);
  }
  // The tests also call this at the start of each loop pass, so it has to undo what the pass
  // before left behind: the file, the date and the suffix on the version text.
  void SetUp() override {
    std::filesystem::remove(plat::root::HostPath("c/WINDOWS/TCP_IP.CFG"));
    ASSERT_TRUE(plat::fs::SetCurrentDirectory("C:\\WINDOWS"));
    // The index is the month less one: March is entry 2, loaded from string 57680.
    for (int m = 0; m < 12; ++m) plat::core::CopyBounded(g_monthNames[m], ui::LoadString(0, 57678 + m));
    plat::core::CopyBounded(g_versionText, "V.4.35 ");
    // Clears the whole record first, so a date set by an earlier case is gone and the fields not
    // set below are zero.
    g_engineInfo = engine::EngineInfo{};
    // Major number in the high byte, minor in the low one, shown in decimal: 0x0423 reads 4.35 and
    // 0x020A reads 2.10.
    g_engineInfo.engineVersion = 0x0423;
    g_engineInfo.signatureVersion = 0x020A;
    g_engineInfo.variantCount = 1234;
  }
  void TearDown() override { std::filesystem::remove(plat::root::HostPath("c/WINDOWS/TCP_IP.CFG")); }
  // Creates the file but doesn't remove one; a case without it relies on SetUp having run just
  // before. The temporary stream closes at the end of the statement, so the file is complete
  // before a box looks for it.
  static void WithTrapTargets(bool present) {
    if (present) std::ofstream(plat::root::HostPath("c/WINDOWS/TCP_IP.CFG")) << "127.0.0.1\n";
  }
};

// One database date, with or without the file, and the texts both boxes must then show. The
// version member is what g_versionText holds once the start-up box has been created.
struct BoxCase {
  uint16_t date;
  bool trapTargets;
  const char* version;
  const char* startupText;  // control 1041
  const char* aboutNumbers;  // control 1138
};

const BoxCase kCases[] = {
    {DosDate(1998, 3, 5), false, "V.4.35 ", "V.4.35 \nSignature date: Mar. 5.1998 ",
     "Virus variants: 1234 \nSignature version: 2.10 \nScanning engine ver: 4.35 \nSignature date:Mars  5.1998 "},
    {DosDate(1997, 12, 24), true, "V.4.35  /SNMP", "V.4.35  /SNMP\nSignature date: Dec.24.1997 ",
     "Virus variants: 1234 \nSignature version: 2.10 \nScanning engine ver: 4.35 \nSignature date:December 24.1997 "},
    // No database loaded, and a damaged date: no month name is looked up.
    {0, false, "V.4.35 ", "V.4.35 \nSignature date: ???. 0.1980 ",
     "Virus variants: 1234 \nSignature version: 2.10 \nScanning engine ver: 4.35 \nSignature date:???  0.1980 "},
    {DosDate(1999, 15, 3), false, "V.4.35 ", "V.4.35 \nSignature date: ???. 3.1999 ",
     "Virus variants: 1234 \nSignature version: 2.10 \nScanning engine ver: 4.35 \nSignature date:???  3.1999 "},
};

TEST_F(IdentityBoxes, StartupBoxTexts) {
  for (const BoxCase& c : kCases) {
    SCOPED_TRACE(c.startupText);
    SetUp();
    WithTrapTargets(c.trapTargets);
    // The date and the file must be in place before Create, because the texts are read straight
    // after it.
    g_engineInfo.signatureDate = c.date;
    CStartupInfoDlg box;
    ASSERT_TRUE(box.Create(kIddStartupInfo, nullptr));
    EXPECT_EQ(at::ItemText(box.m_hWnd, 1041), c.startupText);
    EXPECT_EQ(at::ItemText(box.m_hWnd, 1042), "Copyright (c) Ulbrek Software 1990-1998.\nAll rights reserved.");
    // The box changes the global itself: with the file present "V.4.35 " becomes "V.4.35  /SNMP".
    EXPECT_STREQ(g_versionText, c.version);
    // Topmost at (140, 140), as large as its picture; the texts over its lower part.
    EXPECT_TRUE(ui::IsWindowVisible(box.m_hWnd));
    EXPECT_TRUE(ui::GetExStyle(box.m_hWnd) & ui::WS_EX_TOPMOST);
    ui::Rect r = ui::GetWindowRect(box.m_hWnd);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.Width(), 244);
    EXPECT_EQ(r.Height(), 310);
    ui::Rect version = ui::GetWindowRect(ui::GetDlgItem(box.m_hWnd, 1041));
    ui::Rect copyright = ui::GetWindowRect(ui::GetDlgItem(box.m_hWnd, 1042));
    EXPECT_EQ(version.left, 47);
    EXPECT_EQ(version.top, 235);
    EXPECT_EQ(version.Width(), 150);
    EXPECT_EQ(version.Height(), 50);
    EXPECT_EQ(copyright.top, 265);
    EXPECT_EQ(copyright.Height(), 40);
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(box.m_hWnd, 1157)));
  }
}

TEST_F(IdentityBoxes, AboutBoxTexts) {
  for (const BoxCase& c : kCases) {
    SCOPED_TRACE(c.aboutNumbers);
    SetUp();
    WithTrapTargets(c.trapTargets);
    g_engineInfo.signatureDate = c.date;
    // The information box adds the suffix at start; the About box shows the version as it is.
    CStartupInfoDlg startup;
    // This has to come before the About box is built, or the case with the file would lack its
    // suffix in control 1127.
    ASSERT_TRUE(startup.Create(kIddStartupInfo, nullptr));
    AboutTexts texts = BuildAboutTexts();
    EXPECT_EQ(texts.numbers, c.aboutNumbers);
    CScannerAboutDlg about(texts);
    // The lambda plays the user while the box is open. A failed ASSERT inside it leaves the
    // lambda, not the test.
    intptr_t result = RunModal(about, [&] {
      ui::Hwnd d = at::WaitForWindow({.templateId = 216, .modal = true});
      ASSERT_NE(d, 0u);
      EXPECT_EQ(ui::GetWindowText(d), "About Ulbrek QTX");
      EXPECT_EQ(at::ItemText(d, 1127), c.version);
      EXPECT_EQ(at::ItemText(d, 1138), c.aboutNumbers);
      EXPECT_EQ(at::ItemText(d, 1128), "Copyright (c) Ulbrek Software 1990-1998.\nAll rights reserved.");
      // Sized by its picture (320 x 240) and its texts placed over it.
      ui::Rect r = ui::GetWindowRect(d);
      EXPECT_EQ(r.left, 140);
      EXPECT_EQ(r.Width(), 320);
      EXPECT_EQ(r.Height(), 240);
      // Gives a control's corner relative to the dialog. The inner c is a rectangle and hides the
      // loop's case of the same name.
      auto origin = [&](int id) {
        ui::Rect c = ui::GetWindowRect(ui::GetDlgItem(d, id));
        return std::make_pair(c.left, c.top);
      };
      EXPECT_EQ(origin(1128), std::make_pair(10, 200));
      EXPECT_EQ(origin(1138), std::make_pair(10, 120));
      EXPECT_EQ(origin(1127), std::make_pair(10, 100));
      EXPECT_EQ(origin(ui::IDOK), std::make_pair(240, 200));
      EXPECT_EQ(origin(1031), std::make_pair(240, 170));
      at::Click(d, ui::IDOK);
    });
    EXPECT_EQ(result, ui::IDOK);
  }
}

// Two modal boxes are nested here, so they are closed from the inside out.
TEST_F(IdentityBoxes, TheContactsButtonListsTheRegions) {
  CScannerAboutDlg about(BuildAboutTexts());
  intptr_t result = RunModal(about, [&] {
    ui::Hwnd d = at::WaitForWindow({.templateId = 216, .modal = true});
    at::Click(d, 1031);
    ui::Hwnd contacts = at::WaitForWindow({.templateId = 168, .modal = true});
    ASSERT_NE(contacts, 0u);
    ui::Hwnd regions = ui::GetDlgItem(contacts, CContactsDlg::kRegionList);
    EXPECT_EQ(at::Items(regions), (std::vector<std::string>{"Europe", "North America", "Asia and Pacific"}));
    // rfind with start 0 can match at position 0 alone, so this is a test for a prefix. An address
    // is expected before a region has been picked.
    EXPECT_EQ(at::ItemText(contacts, CContactsDlg::kAddress).rfind("Ulbrek Ltd.", 0), 0u);
    at::Select(regions, 1);
    // Index 1 is "North America". The address is polled, as it may change a moment after the
    // selection.
    EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(contacts, CContactsDlg::kAddress).rfind("Ulbrek Inc.", 0) == 0; }));
    at::Click(contacts, ui::IDOK);
    // The About box takes its OK click after the contacts box over it has gone.
    at::WaitGone(contacts);
    at::Click(d, ui::IDOK);
  });
  EXPECT_EQ(result, ui::IDOK);
}

}  // namespace
}  // namespace qtx::testing
