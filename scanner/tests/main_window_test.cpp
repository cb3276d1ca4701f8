#include <gtest/gtest.h>

#include <string>

#include "platform/ui/automation.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui.h"
#include "scanner/app/app.h"
#include "scanner/app/main_frame.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/tests/frame_test_support.h"
#include "scanner/tests/settings_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;

CQtxntApp theTestApp;

// The greying the frame gives an item when its pop-up opens.
bool Grayed(ui::Hwnd frame, unsigned id) {
  ui::Menu bar = ui::GetMenu(frame);
  int pos = 0;
  ui::Menu popup = ui::FindMenuItem(bar, id, &pos);
  for (int i = 0; i < ui::GetMenuItemCount(bar); ++i)
    if (ui::GetSubMenu(bar, i) == popup) ui::Send(frame, ui::WM_INITMENUPOPUP, popup, i);
  return ui::GetMenuState(bar, id, ui::MF_BYCOMMAND) & ui::MF_GRAYED;
}

using MainWindow = SettingsTest;

TEST_F(MainWindow, OpensWithMenusBarsAndVersionAndSavesAtTheEnd) {
  Store({{"ScanOptNBool", "0110000010@CE"}, {"RepOptNBool", "0100000"}});
  ASSERT_TRUE(theTestApp.InitApplication());
  ASSERT_TRUE(theTestApp.InitInstance());
  ASSERT_NE(g_mainFrame, nullptr);
  ui::Hwnd frame = g_mainFrame->m_hWnd;
  Pump();
  EXPECT_EQ(ui::GetClassName(frame), "QtxntClass");
  EXPECT_EQ(ui::GetWindowText(frame), "Ulbrek QTX for Windows 95");
  EXPECT_EQ(ui::GetStyle(frame) & (ui::WS_MAXIMIZEBOX | ui::WS_THICKFRAME), 0u);
  EXPECT_EQ(std::string(g_mainFrame->m_wndStatusBar.GetPaneText(0)), "V.4.35 ");
  EXPECT_EQ(g_mainFrame->m_wndToolBar.GetCount(), 14);
  EXPECT_STREQ(g_selectedDrives.text, "CE");

  ui::Menu bar = ui::GetMenu(frame);
  EXPECT_EQ(ui::GetMenuString(bar, kCmdSaveAsStyle, ui::MF_BYCOMMAND), "S&ave as  style...");
  EXPECT_EQ(ui::GetMenuState(bar, kCmdStartCompanion, ui::MF_BYCOMMAND), 0xFFFFFFFFu);  // no KPB folder
  // Every dialog of the menus is there.
  for (unsigned id : {kCmdScanOptions, kCmdEditStyles, kCmdSaveAsStyle, kCmdHelpTopics, kCmdVirusLibrary,
                      kCmdSchedulerOptions, kCmdDisplayFile, kCmdDisplaySystemArea})
    EXPECT_FALSE(Grayed(frame, id)) << id;
  EXPECT_FALSE(Grayed(frame, kCmdViewReport));  // report to printer is on
  g_optionFlags.ReportToPrinter = 0;
  EXPECT_TRUE(Grayed(frame, kCmdViewReport));

  // Tooltips: the menu item follows the option.
  ASSERT_EQ(g_optionFlags.Tooltips, 1);
  ASSERT_TRUE(ui::automation::PickMenu(frame, kCmdTooltips));
  Pump();
  EXPECT_EQ(g_optionFlags.Tooltips, 0);
  EXPECT_EQ(ui::GetMenuState(bar, kCmdTooltips, ui::MF_BYCOMMAND) & ui::MF_CHECKED, 0u);

  // The help commands go to the program's help file.
  ASSERT_TRUE(ui::automation::PickMenu(frame, kCmdHelpTopics));
  Pump();
  ASSERT_FALSE(ui::HelpCalls().empty());
  EXPECT_NE(ui::HelpCalls().back().file.find("QTX95.HLP"), std::string::npos);

  g_selectedDrives = {"D"};
  // Exit: the help window is closed and the application ends, saving the options.
  ASSERT_TRUE(ui::automation::PickMenu(frame, kCmdExitProgram));
  Pump();
  EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_QUIT);
  EXPECT_EQ(g_mainFrame, nullptr);
  EXPECT_FALSE(ui::IsWindow(frame));
  EXPECT_EQ(Stored("ScanOptNBool"), "0110000000@D");
}

}  // namespace
}  // namespace qtx::testing
