#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/automation.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/ui.h"
#include "scanner/app/app.h"
#include "scanner/app/main_frame.h"
#include "scanner/options/option_pages.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/tests/frame_test_support.h"
#include "scanner/tests/options_dialog_support.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;

CQtxntApp theTestApp;

// The bar's buttons row by row: the command of each.
const unsigned kButtonCommands[15] = {1008, 1013, 1018, 1009, 1014, 1019, 1010, 1015, 1021, 1011, 1016, 32780, 1012, 1017, 0};
int IndexOf(unsigned command) {
  for (int i = 0; i < 15; ++i)
    if (kButtonCommands[i] == command) return i;
  return -1;
}

ui::Lparam At(int x, int y) { return static_cast<ui::Lparam>(ui::MakeLong(static_cast<uint16_t>(x), static_cast<uint16_t>(y))); }

// A user's click at the centre of button index.
void ClickButton(int index) {
  COptionBar& bar = g_mainFrame->m_wndOptionBar;
  ui::Rect r = bar.GetItemRect(index);
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  bar.SendMessage(ui::WM_LBUTTONUP, 0, At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// Each button pressed exactly when its option is on.
void ExpectInLine() {
  for (int i = 0; i < 15; ++i) {
    int32_t* option = OptionOfCommand(kButtonCommands[i], &g_optionFlags);
    EXPECT_EQ(g_mainFrame->m_wndOptionBar.IsPressed(i), option && *option) << kButtonCommands[i];
  }
}

class OptionBar : public SettingsTest {
 protected:
  static void SetUpTestSuite() {
    SettingsTest::SetUpTestSuite();
    reg::DeleteTree(reg::kCurrentUser, "SOFTWARE\\ULBREK");
    plat::core::CopyBounded(g_programDirectory, "C:\\ULBREK\\QTX95");
    ResetOptionsInForce();
    // Multiple diskettes, ignore locked, EXE header; printer, scanned files; delete. The bar
    // starts hidden.
    Store({{"ScanOptNBool", "1010100001"}, {"RepOptNBool", "0100010"}, {"InfOptNBool", "01000"}});
    ASSERT_TRUE(theTestApp.InitApplication());
    ASSERT_TRUE(theTestApp.InitInstance());
    ASSERT_NE(g_mainFrame, nullptr);
    Pump();
  }
  // The options in force stay the frame's for the whole suite.
  void SetUp() override {}
  void TearDown() override { Pump(); }
};

TEST_F(OptionBar, MadeBesideTheFrameInLineWithTheStoredOptions) {
  COptionBar& bar = g_mainFrame->m_wndOptionBar;
  ASSERT_TRUE(ui::IsWindow(bar.m_hWnd));
  EXPECT_EQ(ui::GetClassName(bar.m_hWnd), "AfxControlBar");
  EXPECT_EQ(ui::GetOwner(bar.m_hWnd), g_mainFrame->m_hWnd);
  EXPECT_EQ(ui::GetStyle(bar.m_hWnd) & (ui::WS_CAPTION | ui::WS_BORDER | ui::WS_CHILD), 0u);
  ui::Rect frame = ui::GetWindowRect(g_mainFrame->m_hWnd), r = ui::GetWindowRect(bar.m_hWnd);
  EXPECT_EQ(r.left, frame.left + frame.Width() * 7 / 8 + 50);
  EXPECT_EQ(r.top, frame.top + frame.Height() / 2 - 30);
  EXPECT_EQ(r.Width(), 91);
  EXPECT_EQ(r.Height(), 155);
  EXPECT_EQ(bar.ButtonCount(), 15);

  EXPECT_EQ(g_optionFlags.FloatingOptionBar, 0);
  EXPECT_FALSE(ui::IsWindowVisible(bar.m_hWnd));
  EXPECT_EQ(ui::GetMenuState(ui::GetMenu(g_mainFrame->m_hWnd), kCmdFloatingOptionBar, ui::MF_BYCOMMAND) & ui::MF_CHECKED, 0u);
  for (unsigned c : {1008u, 1010u, 1011u, 1013u, 1017u, 1019u}) EXPECT_TRUE(bar.IsPressed(IndexOf(c))) << c;
  ExpectInLine();

  // Every real button is enabled; the blank 32780 is greyed. Tips are the second halves.
  g_mainFrame->RecalcLayout();
  std::vector<ui::ToolBarButton> buttons = ui::ToolBarButtons(bar.m_hWnd);
  ASSERT_EQ(buttons.size(), 15u);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(buttons[i].enabled, kButtonCommands[i] != 32780) << i;
  EXPECT_EQ(buttons[IndexOf(1019)].tip, "Delete ");
  EXPECT_EQ(buttons[IndexOf(1009)].tip, "No pause");
  EXPECT_EQ(plat::fw::CToolBar::Prompt(1012), "Check contents of archive files for viruses");
}

TEST_F(OptionBar, GeometryOfTheCells) {
  COptionBar& bar = g_mainFrame->m_wndOptionBar;
  struct Case {
    int x, y, index;
  } cases[] = {
      {3, 11, 0},     {31, 20, 1},    // the shared pixel column belongs to the right-hand button
      {30, 20, 0},    {87, 20, 2},    // the last column keeps its own right edge
      {88, 20, -1},   {2, 20, -1},    // the borders hit nothing
      {10, 10, -1},   {10, 39, 3},    // above the grid; the shared row belongs to the lower one
      {45, 150, 13},  {87, 151, 14},  // the last row keeps its lower edge
      {10, 152, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(bar.HitTest({c.x, c.y}), c.index) << c.x << "," << c.y;
  ui::Rect r = bar.GetItemRect(7);
  EXPECT_EQ(r.left, 31);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.top, 67);
  EXPECT_EQ(r.bottom, 96);
}

// The groups: pressing one releases the other pressed one; releasing leaves none pressed.
TEST_F(OptionBar, ClicksSwitchOptionsAndKeepTheGroups) {
  struct Step {
    unsigned command;
    std::vector<unsigned> wantOn, wantOff;
  } steps[] = {
      {1016, {1016}, {1015, 1017}},        // directories while scanned files is pressed
      {1016, {}, {1015, 1016, 1017}},      // pressed again: all three detail options off
      {1015, {1015}, {1016, 1017}},
      {1017, {1017}, {1015, 1016}},
      {1015, {1015}, {1016, 1017}},        // log infected while scanned files: only the first
      {1021, {1021}, {1018, 1019}},        // move while delete
      {1018, {1018}, {1019, 1021}},
      {1012, {1012}, {}},                  // a plain switch
      {1012, {}, {1012}},
  };
  for (const Step& s : steps) {
    ClickButton(IndexOf(s.command));
    for (unsigned c : s.wantOn) EXPECT_EQ(*OptionOfCommand(c, &g_optionFlags), 1) << s.command << ": " << c;
    for (unsigned c : s.wantOff) EXPECT_EQ(*OptionOfCommand(c, &g_optionFlags), 0) << s.command << ": " << c;
    ExpectInLine();
  }
  // The blank buttons change nothing.
  OptionFlags before = g_optionFlags;
  ClickButton(11);
  ClickButton(14);
  EXPECT_EQ(std::memcmp(&before, &g_optionFlags, sizeof before), 0);
  EXPECT_FALSE(g_mainFrame->m_wndOptionBar.IsPressed(11));
  // A press on one button released over another is no click.
  COptionBar& bar = g_mainFrame->m_wndOptionBar;
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, At(17, 25));
  bar.SendMessage(ui::WM_LBUTTONUP, 0, At(45, 25));
  EXPECT_EQ(std::memcmp(&before, &g_optionFlags, sizeof before), 0);
}

// The option pages change the options while the bar is hidden; the hidden buttons follow and
// show right when the bar is shown.
TEST_F(OptionBar, FollowsTheOptionPagesWhileHidden) {
  ASSERT_FALSE(ui::IsWindowVisible(g_mainFrame->m_wndOptionBar.m_hWnd));
  int archives = g_optionFlags.ScanArchives;
  ui::Hwnd frame = g_mainFrame->m_hWnd;
  WhileDriving(
      "Scanning options",
      [&](Hwnd sheet) {
        Settle(sheet);
        Hwnd page = 0;
        for (Hwnd c : ui::Children(sheet))
          if (ui::DialogTemplateId(c) == static_cast<int>(kIddScanOptions)) page = c;
        at::Click(page, 1012);
        Settle(sheet);
        at::Click(sheet, ui::IDOK);
      },
      [&] {
        g_mainFrame->SendMessage(ui::WM_COMMAND, kCmdScanOptions);
        return 0;
      });
  EXPECT_EQ(g_optionFlags.ScanArchives, !archives);
  ExpectInLine();
  ASSERT_TRUE(at::PickMenu(frame, kCmdFloatingOptionBar));
  Pump();
  EXPECT_EQ(g_optionFlags.FloatingOptionBar, 1);
  EXPECT_TRUE(ui::IsWindowVisible(g_mainFrame->m_wndOptionBar.m_hWnd));
  // Showing the bar leaves the main window active.
  EXPECT_EQ(ui::GetActiveWindow(), frame);
  ExpectInLine();
}

// What a second start does: the running frame comes to the front with its open dialog.
TEST_F(OptionBar, ASecondStartBringsTheFrameAndItsOpenDialogForward) {
  ui::Hwnd frame = g_mainFrame->m_hWnd;
  int found = -1;
  ui::Hwnd foreground = 0, shown = 0;
  OptionFlags before = g_optionFlags;
  WhileDriving(
      "Scanning options",
      [&](Hwnd sheet) {
        shown = sheet;
        ui::SetForegroundWindow(frame);
        ASSERT_EQ(ui::GetForegroundWindow(), frame);
        found = CQtxntApp::ActivatePreviousInstance();
        foreground = ui::GetForegroundWindow();
        at::Click(sheet, ui::IDCANCEL);
      },
      [&] {
        g_mainFrame->SendMessage(ui::WM_COMMAND, kCmdScanOptions);
        return 0;
      });
  EXPECT_EQ(found, 0);  // an instance runs: the second one ends
  EXPECT_EQ(foreground, shown);
  EXPECT_EQ(std::memcmp(&before, &g_optionFlags, sizeof before), 0);  // Cancel stores nothing
  // Without a dialog the frame itself comes forward, not the floating bar (never active).
  ASSERT_TRUE(ui::IsWindowVisible(g_mainFrame->m_wndOptionBar.m_hWnd));
  EXPECT_EQ(CQtxntApp::ActivatePreviousInstance(), 0);
  EXPECT_EQ(ui::GetForegroundWindow(), frame);
}

TEST_F(OptionBar, DraggedByItsStrip) {
  COptionBar& bar = g_mainFrame->m_wndOptionBar;
  ui::Rect start = ui::GetWindowRect(bar.m_hWnd);
  OptionFlags before = g_optionFlags;
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, At(40, 5));
  EXPECT_TRUE(bar.m_dragging);
  bar.SendMessage(ui::WM_MOUSEMOVE, 0, At(60, 30));
  bar.SendMessage(ui::WM_LBUTTONUP, 0, At(140, 105));
  EXPECT_FALSE(bar.m_dragging);
  ui::Rect moved = ui::GetWindowRect(bar.m_hWnd);
  EXPECT_EQ(moved.left, start.left + 100);
  EXPECT_EQ(moved.top, start.top + 100);
  EXPECT_EQ(moved.Width(), 91);
  EXPECT_EQ(moved.Height(), 155);
  // Pressing and releasing without moving moves it by nothing and leaves it shown.
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, At(10, 11));
  bar.SendMessage(ui::WM_LBUTTONUP, 0, At(10, 11));
  ui::Rect still = ui::GetWindowRect(bar.m_hWnd);
  EXPECT_EQ(still.left, moved.left);
  EXPECT_EQ(still.top, moved.top);
  EXPECT_TRUE(ui::IsWindowVisible(bar.m_hWnd));
  EXPECT_EQ(std::memcmp(&before, &g_optionFlags, sizeof before), 0);
  EXPECT_EQ(bar.SendMessage(0x0021 /* WM_MOUSEACTIVATE */), 3 /* MA_NOACTIVATE */);
}

TEST_F(OptionBar, PaintsItsStripAndButtons) {
  COptionBar& bar = g_mainFrame->m_wndOptionBar;
  ui::ClearDrawnOps(bar.m_hWnd);
  bar.SendMessage(ui::WM_PAINT);
  std::vector<ui::DrawOp> ops = ui::DrawnOps(bar.m_hWnd);
  int images = 0;
  bool strip = false;
  for (const ui::DrawOp& op : ops) {
    if (op.kind == ui::DrawOp::kBitmap && op.text == "qtx95_optionbar.bmp") ++images;
    if (op.kind == ui::DrawOp::kFillRect && op.rect.top == 1 && op.rect.bottom == 8 && op.color == ui::GetSysColor(ui::COLOR_ACTIVECAPTION))
      strip = true;
  }
  EXPECT_EQ(images, 15);
  EXPECT_TRUE(strip);
}

}  // namespace
}  // namespace qtx::testing
