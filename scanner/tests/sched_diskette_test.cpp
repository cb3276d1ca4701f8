// The diskette choice of the drive view's right mouse button.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/core/bounded.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"
#include "scanner/run/scan_run.h"
#include "scanner/scheduler/scan_diskette_dlg.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// Checks which drives the diskette dialog offers for a given set of known drive letters, and what
// it returns. Each row of the table sets the letters, opens the dialog on the test's thread and
// lets a second thread check the controls and give the row's answer. The result is the control id
// of the drive to scan, or IDCANCEL.
struct DisketteCase {
  const char* name;
  const char* knownDrives;
  bool choices;  // the two radio buttons instead of the label
  std::function<void(ui::Hwnd)> user;
  intptr_t result;
};

// The rule under test: the radio buttons appear only when both A and B are known; otherwise just
// the "Scan A:" label is shown and OK means A:, even if A is not among the letters.
TEST(ScanDiskette, OffersBOnlyWithTwoDisketteDrives) {
  plat::root::MakeTestRoot();
  auto ok = [](ui::Hwnd d) { at::Click(d, ui::IDOK); };
  const DisketteCase cases[] = {
      {"one diskette drive", "ACD", false, ok, kIdcScanDriveA},
      {"no diskette drive at all", "CD", false, ok, kIdcScanDriveA},
      {"two, A: as offered", "ABCD", true, ok, kIdcScanDriveA},
      {"two, B: chosen",
       "ABC", true,
       [](ui::Hwnd d) {
         at::Click(d, kIdcScanDriveB);
         // OK must not overtake the choice, as the result depends on the button that is checked.
         at::WaitUntil([&] { return at::CheckState(ui::GetDlgItem(d, kIdcScanDriveB)) == ui::BST_CHECKED; });
         at::Click(d, ui::IDOK);
       },
       kIdcScanDriveB},
      {"cancel", "AB", true, [](ui::Hwnd d) { at::Click(d, ui::IDCANCEL); }, ui::IDCANCEL},
  };
  for (const DisketteCase& c : cases) {
    // The letters are global and have to be in place before the dialog opens.
    plat::core::CopyBounded(g_knownDriveLetters, c.knownDrives);
    std::thread user([&] {
      at::WindowQuery q;
      q.templateId = static_cast<int>(kIddScanDiskette);
      q.modal = true;
      ui::Hwnd d = at::WaitForWindow(q);
      ASSERT_NE(d, 0u) << c.name;
      EXPECT_EQ(at::Text(d), "Scan diskette");
      EXPECT_EQ(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcScanDisketteLabel)), !c.choices) << c.name;
      EXPECT_EQ(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcScanDriveA)), c.choices) << c.name;
      EXPECT_EQ(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcScanDriveB)), c.choices) << c.name;
      // The texts are the same in each case, shown or hidden.
      EXPECT_EQ(at::ItemText(d, kIdcScanDisketteLabel), "Scan A:");
      EXPECT_EQ(at::ItemText(d, kIdcScanDriveB), "Scan B:");
      EXPECT_EQ(at::ItemText(d, ui::IDCANCEL), "Cancel");
      if (c.choices) {
        EXPECT_EQ(at::CheckState(ui::GetDlgItem(d, kIdcScanDriveA)), ui::BST_CHECKED) << c.name;
      }
      c.user(d);
    });
    CScanDisketteDlg dlg;
    EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
    // The driver refers to this round's row, so it ends before the next round begins.
    user.join();
  }
}

}  // namespace
}  // namespace qtx::testing
