// The agent's start: the Run key, the settings import, the link to the driver in its order, the
// handling values, the tray icon, and the end by WM_CLOSE that unlinks the driver.
#include <cstring>

#include "guard/agent/tests/agent_fixture.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/ui/gdi.h"

namespace pelx::test {
namespace {

TEST_F(AgentTest, LinksInOrderKeepsValuesInStepAndUnlinksOnClose) {
  SetDword(kPellixKey, "Handling of macro viruses", 1);
  SetDword(kPellixKey, "Handling of uncertified macros", 3);  // out of range: 0
  SetDword(kPellixKey, "Handling of unscannable files", 1);
  SetDword(kPellixKey, "Show Taskbar Icon", 1);
  ASSERT_TRUE(StartGuarding(0xFF));
  EXPECT_EQ(Agent().logOptions, 0x3Fu);

  // ATTACH with the area's address, then START; the message WM_CREATE posted sends one RELOAD.
  ASSERT_TRUE(Eventually([] { return dev::PelxState().reloads == 1; }));
  std::vector<dev::LoggedRequest> log = dev::RequestLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].device, "PELX95.VXD");
  EXPECT_EQ(log[0].code, guard::kIoctlPelxAttach);
  uintptr_t address = 0;
  ASSERT_EQ(log[0].input.size(), sizeof address);
  memcpy(&address, log[0].input.data(), sizeof address);
  EXPECT_EQ(address, reinterpret_cast<uintptr_t>(Agent().link.area));
  EXPECT_EQ(log[1].code, guard::kIoctlPelxStart);
  EXPECT_EQ(log[2].code, guard::kIoctlPelxReload);
  dev::PelxDriverState s = dev::PelxState();
  EXPECT_EQ(s.virusHandling, 1u);
  EXPECT_EQ(s.uncertifiedHandling, 0u);
  EXPECT_EQ(s.unscannableHandling, 1u);
  // No database in the program's folder: the paths name the parent folder.
  std::string parent = plat::fs::ShortPath(plat::proc::ProgramFolder()).value_or("");
  parent.resize(parent.rfind('\\'));
  EXPECT_EQ(s.definitionsPath, parent + "\\QTXMACRO.DEF");
  EXPECT_EQ(s.certificatesPath, parent + "\\QTXMACRO.CRT");

  // First start: the agent wrote itself into the Run key.
  reg::Key run = 0;
  ASSERT_EQ(reg::OpenKey(reg::kLocalMachine, kRunKey, reg::kRead, &run), reg::kOk);
  char value[260] = {};
  uint32_t type = 0, size = sizeof value;
  EXPECT_EQ(reg::QueryValue(run, "Pellix", &type, value, &size), reg::kOk);
  reg::CloseKey(run);
  EXPECT_EQ(std::string(value), plat::proc::ProgramPath());

  // The hidden main window with its tray icon and the caption as tip.
  ui::Hwnd main = ui::FindWindow(kAgentClass, "Pellix v4.35");
  ASSERT_NE(main, 0u);
  EXPECT_FALSE(ui::IsWindowVisible(main));
  ASSERT_EQ(ui::TrayIcons().size(), 1u);
  EXPECT_EQ(ui::TrayIcons()[0].tip, "Pellix v4.35");

  // New settings, then the refresh pelxcfg sends: the driver is told, the icon goes away.
  SetDword(kPellixKey, "Handling of uncertified macros", 2);
  SetDword(kPellixKey, "Show Taskbar Icon", 0);
  ui::Send(main, WM_PELLIX_UPDATE);
  EXPECT_EQ(dev::PelxState().reloads, 2);
  EXPECT_EQ(dev::PelxState().uncertifiedHandling, 2u);
  EXPECT_TRUE(ui::TrayIcons().empty());

  // A failed RELOAD closes the agent.
  dev::ClearRequestLog();
  dev::InjectFault("PELX95.VXD", 1);
  ui::Post(main, WM_PELLIX_UPDATE);
  EXPECT_EQ(Join(), 0);
  log = dev::RequestLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].ok);
  EXPECT_EQ(log[1].code, guard::kIoctlPelxStop);
  EXPECT_FALSE(dev::PelxState().loaded);
  EXPECT_EQ(dev::OpenDeviceCount(), 0);
  EXPECT_FALSE(ui::IsWindow(main));
}

TEST_F(AgentTest, ClosedByWmCloseUnloadsTheDriver) {
  ASSERT_TRUE(StartGuarding());
  // Even with an alarm dialog on screen.
  Raise(guard::kAlarmVirusWriteDenied);
  ASSERT_NE(Dialog(kAlarmDialogs[2]), 0u);
  dev::ClearRequestLog();
  EXPECT_EQ(Close(), 0);
  std::vector<dev::LoggedRequest> log = dev::RequestLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].code, guard::kIoctlPelxStop);
  EXPECT_FALSE(dev::PelxState().loaded);
  EXPECT_EQ(dev::OpenDeviceCount(), 0);
  EXPECT_EQ(Agent().link.area, nullptr);
  EXPECT_EQ(ui::FindWindow(kAgentClass, ""), 0u);
}

TEST_F(AgentTest, FailedLinkSaysUnableToLoadAndReleasesAll) {
  struct Case {
    const char* what;
    int fault;  // -1: no driver file; 0: the open fails; n: the nth request fails
    size_t requests;
  } cases[] = {{"no driver file", -1, 0}, {"open refused", 0, 0}, {"attach", 1, 2}, {"start", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dev::ClearRequestLog();
    if (c.fault < 0) unlink((Folder() + "/PELX95.VXD").c_str());
    else dev::InjectFault("PELX95.VXD", c.fault);
    Start();
    au::WindowQuery q;
    q.cls = ui::kMessageBoxClass;
    q.modal = true;
    ui::Hwnd box = au::WaitForWindow(q);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(au::ItemText(box, ui::kMessageBoxTextId), "Unable to load PELX95.VXD");
    EXPECT_EQ(ui::GetWindowText(box), "Pellix v4.35");
    ASSERT_TRUE(au::Click(box, ui::IDOK));
    EXPECT_EQ(Join(), 0);
    std::vector<dev::LoggedRequest> log = dev::RequestLog();
    // After a failed START the unlinking still sends STOP.
    EXPECT_EQ(log.size(), c.requests);
    EXPECT_FALSE(dev::PelxState().loaded);
    EXPECT_EQ(dev::OpenDeviceCount(), 0);
    EXPECT_FALSE(Agent().linked);
    TearDown();
    SetUp();
  }
}

TEST_F(AgentTest, InstallWithAutostartOffImportsAndEnds) {
  SetString(kRunKey, "Pellix", "");
  WriteHostFile(Folder() + "/PELX95.REG",
                "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Ulbrek\\Pellix]\r\n"
                "\"Handling of macro viruses\"=dword:00000001\r\n");
  Start("/install");
  EXPECT_EQ(Join(), 0);
  EXPECT_TRUE(dev::RequestLog().empty());
  EXPECT_FALSE(dev::PelxState().loaded);
  reg::Key k = 0;
  ASSERT_EQ(reg::OpenKey(reg::kLocalMachine, kPellixKey, reg::kRead, &k), reg::kOk);
  uint32_t value = 0, type = 0, size = 4;
  EXPECT_EQ(reg::QueryValue(k, "Handling of macro viruses", &type, &value, &size), reg::kOk);
  reg::CloseKey(k);
  EXPECT_EQ(value, 1u);
}

TEST_F(AgentTest, SplashFromTheTrayOnceAndClosedByAClick) {
  SetDword(kPellixKey, "Show Taskbar Icon", 1);
  ASSERT_TRUE(StartGuarding());
  ui::Hwnd main = Agent().mainWindow;
  ASSERT_TRUE(ui::TrayClick(main, 0, ui::WM_RBUTTONDOWN));
  Idle();
  ui::Hwnd splash = ui::FindWindow(kSplashClass, "");
  ASSERT_NE(splash, 0u);
  EXPECT_EQ(ui::GetWindowRect(splash).Width(), kSplashWidth);
  // A second right click while it shows makes no second splash.
  ASSERT_TRUE(ui::TrayClick(main, 0, ui::WM_RBUTTONDOWN));
  Idle();
  au::WindowQuery q;
  q.cls = kSplashClass;
  EXPECT_EQ(au::Windows(q).size(), 1u);
  ui::Post(splash, ui::WM_LBUTTONDOWN);
  EXPECT_TRUE(au::WaitGone(splash));
  // The next one ends by its timer after three seconds.
  ASSERT_TRUE(ui::TrayClick(main, 0, ui::WM_RBUTTONDOWN));
  Idle();
  splash = ui::FindWindow(kSplashClass, "");
  ASSERT_NE(splash, 0u);
  plat::sync::Clock::Advance(2900);
  Idle();
  EXPECT_TRUE(ui::IsWindow(splash));
  plat::sync::Clock::Advance(200);
  EXPECT_TRUE(au::WaitGone(splash));
  EXPECT_EQ(Close(), 0);
}

}  // namespace
}  // namespace pelx::test

namespace pelx::test {
namespace {

TEST_F(AgentTest, EndsWithoutLinkingOnAnotherSystemOrBesideARunningAgent) {
  // Another platform: the message, and nothing loaded.
  std::string ini = plat::root::HostPath("system.ini");
  plat::ini::WriteString(ini, "Version", "Platform", "2");
  Start();
  au::WindowQuery q;
  q.cls = ui::kMessageBoxClass;
  q.modal = true;
  ui::Hwnd box = au::WaitForWindow(q);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(au::ItemText(box, ui::kMessageBoxTextId), "This version of Pellix can only be started from Windows 95.");
  ASSERT_TRUE(au::Click(box, ui::IDOK));
  EXPECT_EQ(Join(), 0);
  plat::ini::DeleteSection(ini, "Version");
  EXPECT_TRUE(dev::RequestLog().empty());
  TearDown();

  // A second agent (its window class taken by the first) ends silently; the first goes on.
  ASSERT_TRUE(StartGuarding());
  ui::Hwnd first = Agent().mainWindow;
  ui::UnregisterClass(kAgentClass);
  ui::UnregisterClass(kSplashClass);
  std::thread second([] { EXPECT_EQ(InitAgentInstance("/NOLOGO"), false); });
  second.join();
  EXPECT_TRUE(ui::IsWindow(first));
  EXPECT_TRUE(dev::PelxState().started);
  EXPECT_EQ(ui::FindWindow(kAgentClass, ""), first);
}

TEST_F(AgentTest, DebugDelayIsCappedAndThenTheSplashShows) {
  SetDword("Software\\Ulbrek\\Pellix\\Debug", "Delay", 30);
  SetDword("Software\\Ulbrek\\Pellix\\Debug", "Yield", 1000);
  Start("");
  ASSERT_TRUE(Eventually([] { return plat::sync::Clock::Waiters() > 0; }));
  plat::sync::Clock::Advance(9999);
  EXPECT_FALSE(dev::PelxState().loaded);
  plat::sync::Clock::Advance(1);  // ten seconds, not thirty
  ASSERT_TRUE(Eventually([] { return dev::PelxState().started; }));
  ui::Hwnd splash = ui::FindWindow(kSplashClass, "");
  ASSERT_NE(splash, 0u);
  EXPECT_EQ(ui::GetExStyle(splash) & ui::WS_EX_TOPMOST, ui::WS_EX_TOPMOST);
  reg::DeleteTree(reg::kLocalMachine, "Software\\Ulbrek\\Pellix\\Debug");
  EXPECT_EQ(Close(), 0);
}

}  // namespace
}  // namespace pelx::test
