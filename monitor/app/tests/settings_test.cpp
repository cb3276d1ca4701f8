// The settings pages: what the user sets reaches the driver and the settings files, and the
// next start shows it again.
#include <functional>

#include "monitor/app/tests/app_fixture.h"

namespace vantumx::test {
namespace {

// Texts of the driver's copy of a user list, by target index and function.
std::vector<std::string> DriverList(int target, uint32_t function) {
  std::vector<std::string> out;
  plat::devices::UmxDriverState state = plat::devices::UmxMonitorState();
  for (const auto& entry : state.lists[{target, function}])
    if (entry.size() >= 8) out.emplace_back(reinterpret_cast<const char*>(entry.data() + 4));
  return out;
}

std::vector<uint8_t> DriverMonOpt() { return plat::devices::UmxMonitorState().targets[3].monOpt; }
std::vector<uint8_t> DriverAlrOpt() { return plat::devices::UmxMonitorState().targets[3].alrOpt; }

using SettingsPages = AppTest;

TEST_F(SettingsPages, GoToTheDriverAndTheFilesAndComeBackAtTheNextStart) {
  struct Case {
    const char* what;
    std::function<void(SettingsPages*)> act;     // on the pages
    std::function<bool()> sent;                  // what the driver holds after Apply
    const char* saved;                           // a line of the saved settings
    std::function<bool(SettingsPages*)> shown;   // on the pages of the next start
  };
  const Case cases[] = {
      {"lists switched on", [](SettingsPages* t) { t->ShowTab(0); t->Click(kPageAlarm, kIdAlarmLists); },
       [] { return DriverMonOpt()[5] == 1; }, "UsrIncExc       = 1",
       [](SettingsPages* t) { return t->Checked(kPageAlarm, kIdAlarmLists); }},
      {"strict level", [](SettingsPages* t) { t->ShowTab(4); t->Click(kPageProtection, kIdProtStrict); },
       [] { return DriverMonOpt()[0] == 2; }, "ProtLevel       = 2",
       [](SettingsPages* t) { return t->Checked(kPageProtection, kIdProtStrict) && !t->Checked(kPageProtection, kIdProtNormal); }},
      {"file protection off", [](SettingsPages* t) { t->Click(kPageProtection, kIdProtFile); },
       [] { return DriverMonOpt()[1] == 0; }, "FileIoAcc       = 0",
       [](SettingsPages* t) { return !t->Checked(kPageProtection, kIdProtFile); }},
      {"port protection on", [](SettingsPages* t) { t->Click(kPageProtection, kIdProtPort); },
       [] { return DriverMonOpt()[3] == 1; }, "IoPortAcc       = 1",
       [](SettingsPages* t) { return t->Checked(kPageProtection, kIdProtPort); }},
      {"not interactive forces the action", [](SettingsPages* t) { t->ShowTab(0); t->Click(kPageAlarm, kIdAlarmInteractive); },
       [] { return DriverAlrOpt()[0] == 0 && DriverAlrOpt()[1] == 0; }, "Interactive     = 0",
       [](SettingsPages* t) {
         return !t->Checked(kPageAlarm, kIdAlarmInteractive) && t->Checked(kPageAlarm, kIdAlarmContinue) &&
                !ui::IsWindowEnabled(ui::GetDlgItem(g_pages.pages[kPageAlarm], kIdAlarmContinue));
       }},
      {"no sound", [](SettingsPages* t) { t->Click(kPageAlarm, kIdAlarmSound); },
       [] { return DriverAlrOpt()[2] == 0; }, "SoundAlarm      = 0",
       [](SettingsPages* t) { return !t->Checked(kPageAlarm, kIdAlarmSound); }},
      {"log name", [](SettingsPages* t) { t->Enter(kPageAlarm, kIdAlarmLogName, "MYLOG.TXT"); },
       [] { return std::string(reinterpret_cast<const char*>(&DriverAlrOpt()[5])) == "MYLOG.TXT"; },
       "LogFilename     = MYLOG.TXT                       ",
       [](SettingsPages* t) { return t->TextOf(kPageAlarm, kIdAlarmLogName) == "MYLOG.TXT"; }},
      {"file name excluded", [](SettingsPages* t) {
         t->ShowTab(1);
         t->Enter(kPageFileExc, kIdListEdit, "SETUP.EXE");
         t->Click(kPageFileExc, kIdListAdd);
       },
       [] { return DriverList(1, umx::kFnUsrFileExc) == std::vector<std::string>{"SETUP.EXE"}; },
       "[USR|Ifs|FileExc]\r\nSID = SETUP.EXE\r\n",
       [](SettingsPages* t) { return t->Entries(kPageFileExc) == std::vector<std::string>{"SETUP.EXE"}; }},
      {"boot pattern removed", [](SettingsPages* t) {
         t->ShowTab(2);
         au::Select(ui::GetDlgItem(g_pages.pages[kPageBootExc], kIdListBox), 0);
         t->Idle();
         t->Click(kPageBootExc, kIdListRemove);
       },
       [] { return DriverList(0, umx::kFnUsrBootExc).empty(); }, "[USR|Ios|BootExc]\r\n\r\n",
       [](SettingsPages* t) { return t->Entries(kPageBootExc).empty(); }},
  };

  ui::Hwnd dlg = StartShown();
  ASSERT_NE(dlg, 0u);
  // The user list of the boot page reached the driver when the page loaded.
  EXPECT_EQ(DriverList(0, umx::kFnUsrBootExc), std::vector<std::string>{"33 C0 8E D0 BC 00 7C"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act(this);
  }
  ASSERT_TRUE(au::Click(dlg, kIdApplyButton));
  Idle();
  std::string tmp = umx::test::ReadHostFile(Folder() + "/UMXMON.TMP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.sent());
    EXPECT_NE(tmp.find(c.saved), std::string::npos) << tmp;
  }
  Unload();

  ASSERT_NE(StartShown(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.shown(this));
  }
  // The driver got the saved records at the start.
  EXPECT_EQ(DriverMonOpt(), (std::vector<uint8_t>{2, 0, 1, 1, 1, 1}));
  Unload();
}

TEST_F(SettingsPages, EntriesAreCheckedAndCountedBeforeTheyAreTaken) {
  ASSERT_NE(StartShown(), 0u);
  ShowTab(0);
  Click(kPageAlarm, kIdAlarmLists);
  struct Case {
    int tab, page;
    std::string entry;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {2, kPageBootExc, "EB 3C 90 4D 53", "Error: Syntax error in this string"},
      {2, kPageBootExc, "EB 3C 90 4D 53 44", nullptr},
      {1, kPageFileExc, "C:COMMAND", "Error: Syntax error in this string"},
      {1, kPageFileExc, "COMMAND", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ShowTab(c.tab);
    size_t before = Entries(c.page).size();
    Enter(c.page, kIdListEdit, c.entry);
    ASSERT_TRUE(Click(c.page, kIdListAdd));
    if (c.refusal) {
      EXPECT_EQ(Answer(ui::IDOK), c.refusal);
      EXPECT_EQ(TextOf(c.page, kIdListEdit), c.entry);  // the refused text stays
      EXPECT_EQ(Entries(c.page).size(), before);
    } else {
      EXPECT_EQ(Entries(c.page).size(), before + 1);
      EXPECT_EQ(TextOf(c.page, kIdListEdit), "");
    }
  }
  // Sixteen file names, then no more.
  for (int i = static_cast<int>(Entries(kPageFileExc).size()); i < 16; ++i) {
    Enter(kPageFileExc, kIdListEdit, "NAME" + std::to_string(i) + ".EXE");
    Click(kPageFileExc, kIdListAdd);
  }
  EXPECT_EQ(Entries(kPageFileExc).size(), 16u);
  Enter(kPageFileExc, kIdListEdit, "ONEMORE.EXE");
  Click(kPageFileExc, kIdListAdd);
  EXPECT_EQ(Answer(ui::IDOK), "Error: Too many items in this configuration");
  EXPECT_EQ(Entries(kPageFileExc).size(), 16u);
  // The extension page, reached from the include page, takes three characters.
  Click(kPageFileExc, kIdListSwitch1);
  Click(kPageFileInc, kIdListSwitch2);
  EXPECT_TRUE(ui::IsWindowVisible(g_pages.pages[kPageFileExt]));
  EXPECT_EQ(g_pages.filesState, 3);
  Enter(kPageFileExt, kIdListEdit, "EXEC");
  EXPECT_EQ(TextOf(kPageFileExt, kIdListEdit), "EXE");
  // The Files tab shows the page last chosen on it.
  ShowTab(0);
  ShowTab(1);
  EXPECT_TRUE(ui::IsWindowVisible(g_pages.pages[kPageFileExt]));
  EXPECT_FALSE(ui::IsWindowVisible(g_pages.pages[kPageFileExc]));
  // "Reset" brings the factory list back and sends it at once; nothing is saved.
  ShowTab(2);
  ASSERT_EQ(Entries(kPageBootExc).size(), 2u);
  Click(kPageBootExc, kIdListReset);
  EXPECT_EQ(Entries(kPageBootExc), std::vector<std::string>{"33 C0 8E D0 BC 00 7C"});
  EXPECT_EQ(DriverList(0, umx::kFnUsrBootExc), std::vector<std::string>{"33 C0 8E D0 BC 00 7C"});
  EXPECT_EQ(umx::test::ReadHostFile(Folder() + "/UMXMON.TMP"), "");
  Unload();
}

TEST_F(SettingsPages, TheListsSwitchDisablesTheListPagesAndMarksTheirTitles) {
  ASSERT_NE(StartShown(), 0u);
  // Off at the start (the factory settings): every list page starts disabled.
  for (int page : {kPageFileExc, kPageBootExc, kPageMemExc, kPageFileInc, kPageFileExt, kPageBootInc, kPageMemInc}) {
    EXPECT_NE(TextOf(page, kIdListGroup).find(" (Disabled)"), std::string::npos) << page;
    EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(g_pages.pages[page], kIdListBox)));
  }
  ShowTab(0);
  for (int round = 0; round < 2; ++round) {
    Click(kPageAlarm, kIdAlarmLists);
    Idle();
    EXPECT_EQ(TextOf(kPageMemInc, kIdListGroup), "Include list - Memory");
    EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(g_pages.pages[kPageMemInc], kIdListEdit)));
    Click(kPageAlarm, kIdAlarmLists);
    Idle();
    EXPECT_EQ(TextOf(kPageMemInc, kIdListGroup), "Include list - Memory (Disabled)");
  }
  // A gathering takes the switch from the box; "&Reset all" shows the factory values.
  Click(kPageAlarm, kIdAlarmSound);
  ASSERT_FALSE(Checked(kPageAlarm, kIdAlarmSound));
  ASSERT_TRUE(au::Click(g_mainWindow, kIdResetAllButton));
  Idle();
  EXPECT_TRUE(Checked(kPageAlarm, kIdAlarmSound));
  EXPECT_EQ(DriverAlrOpt()[2], 1);
  // A name that can be neither opened nor made stops the gathering.
  Enter(kPageAlarm, kIdAlarmLogName, "NO\\SUCH\\DIR.LOG");
  ASSERT_TRUE(au::Click(g_mainWindow, kIdApplyButton));
  EXPECT_EQ(Answer(ui::IDOK), "Invalid Log Filename, please re-enter");
  Enter(kPageAlarm, kIdAlarmLogName, "INCIDENT.LOG");
  Unload();
}

// Settings that could not be read back would keep the program from starting: an empty report
// name is refused like any unusable one, and saved options that cannot be read give way to the
// factory defaults with a warning.
TEST_F(SettingsPages, AnEmptyReportNameIsRefusedAndUnreadableOptionsGiveWayToTheDefaults) {
  ASSERT_NE(StartShown(), 0u);
  ShowTab(0);
  for (int id : {kIdAlarmLogName, kIdAlarmDumpName}) {
    Enter(kPageAlarm, id, "");
    ASSERT_TRUE(au::Click(g_mainWindow, kIdApplyButton));
    EXPECT_EQ(Answer(ui::IDOK), id == kIdAlarmLogName ? "Invalid Log Filename, please re-enter"
                                                      : "Invalid Dump Filename, please re-enter");
    Enter(kPageAlarm, id, id == kIdAlarmLogName ? "MY.LOG" : "");
  }
  // The end of the program gathers once more and refuses the empty dump name again.
  ui::ChoosePopupCommand(kCmdUnload);
  ASSERT_TRUE(ui::TrayClick(g_mainWindow, 1, ui::WM_RBUTTONDOWN));
  EXPECT_EQ(Answer(ui::IDYES), "Unload Ulbrek QTX from memory?");
  EXPECT_EQ(Answer(ui::IDOK), "Invalid Dump Filename, please re-enter");
  ui_.join();
  std::string ini = umx::test::ReadHostFile(Folder() + "/UMXMON.INI");
  EXPECT_NE(ini.find("LogFilename     = MY.LOG "), std::string::npos) << ini;
  EXPECT_NE(ini.find("DumpFilename    = BOOTDUMP.TXT "), std::string::npos) << ini;

  // The next start reads them back.
  ASSERT_NE(StartShown(), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&DriverAlrOpt()[5])), "MY.LOG");
  EXPECT_EQ(TextOf(kPageAlarm, kIdAlarmDumpName), "BOOTDUMP.TXT");
  Unload();

  // Sections spoiled by hand: the program still starts, with the factory options.
  umx::test::WriteHostFile(Folder() + "/UMXMON.INI",
                           "[USR|Opt|UmxMonitor]\nProtLevel=3\nFileIoAcc=0\nDiskIoAcc=0\nIoPortAcc=1\nDosKrnAcc=0\n"
                           "UsrIncExc=1\n[USR|Opt|UmxOnAlarm]\nInteractive=0\nContinue=1\nSoundAlarm=0\n"
                           "LogIncident=0\nDumpBootSect=0\nLogFilename=\nDumpFilename=D.TXT\n");
  Start();
  EXPECT_EQ(Answer(ui::IDOK), "Warning: Unable to retrieve monitor options, the defaults are used");
  EXPECT_EQ(Answer(ui::IDOK), "Warning: Unable to retrieve alert options, the defaults are used");
  ASSERT_NE(MainDialog(), 0u);
  EXPECT_EQ(DriverMonOpt(), (std::vector<uint8_t>{1, 1, 1, 0, 1, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&DriverAlrOpt()[5])), "INCIDENT.LOG");
  EXPECT_EQ(DriverAlrOpt()[0], 1);
  Unload();
  EXPECT_EQ(started_, 1);
}

// Another program may switch the protection off and back on through the main dialog.
TEST_F(SettingsPages, ProtectionOffAndBackOnThroughPrivateMessages) {
  ui::Hwnd dlg = StartShown();
  ASSERT_NE(dlg, 0u);
  ASSERT_EQ(DriverMonOpt(), (std::vector<uint8_t>{1, 1, 1, 0, 1, 0}));
  EXPECT_EQ(ui::Send(dlg, ui::WM_USER + 70), 0);
  EXPECT_EQ(DriverMonOpt(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));
  for (int id : {kIdProtFile, kIdProtDisk, kIdProtPort, kIdProtDos}) EXPECT_FALSE(Checked(kPageProtection, id));
  std::string tmp = umx::test::ReadHostFile(Folder() + "/UMXMON.TMP");
  EXPECT_NE(tmp.find("FileIoAcc       = 0"), std::string::npos) << tmp;
  EXPECT_EQ(ui::Send(dlg, ui::WM_USER + 75), 0);
  EXPECT_EQ(DriverMonOpt(), (std::vector<uint8_t>{1, 1, 1, 0, 1, 0}));
  EXPECT_TRUE(Checked(kPageProtection, kIdProtFile));
  tmp = umx::test::ReadHostFile(Folder() + "/UMXMON.TMP");
  EXPECT_NE(tmp.find("FileIoAcc       = 1"), std::string::npos) << tmp;
  Unload();
}

}  // namespace
}  // namespace vantumx::test
