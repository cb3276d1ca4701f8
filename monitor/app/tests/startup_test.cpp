// The start of VANTUMX, its tray icon and its end.
#include <algorithm>

#include "monitor/app/command_line.h"
#include "monitor/lib/umx_ipc32.h"
#include "monitor/app/tests/app_fixture.h"

namespace vantumx::test {
namespace {

using plat::sync::Clock;

TEST(CommandLine, SwitchesAreFoundAnywhereAndCaseSensitive) {
  struct Case {
    const char* line;
    uint32_t delay;
    bool noLogo;
  } cases[] = {
      {"", 0, false},
      {"/DELAY:", 5000, false},
      {"/NOLOGO /DELAY:", 5000, true},
      {"/DELAY:10", 10000, false},
      {"/DELAY:  7 /NOLOGO", 7000, true},
      {"/DELAY:3x", 3000, false},
      {"/DELAY:x", 0, false},
      {"/DELAY:0", 0, false},
      {"/DELAY:-4", 0, false},
      {"/delay:10 /nologo", 0, false},
      {"x/NOLOGOx", 0, true},
      {"/DELAY:99999999999", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(StartDelayMs(c.line), c.delay);
    EXPECT_EQ(HasNoLogo(c.line), c.noLogo);
  }
}

TEST_F(AppTest, StartsTheMonitorShowsTheTrayIconAndEndsOnUnload) {
  Start();
  ui::Hwnd dlg = MainDialog();
  ASSERT_NE(dlg, 0u);
  ASSERT_TRUE(au::WaitUntil([] { return !ui::TrayIcons().empty(); }));
  ui::TrayIcon tray = ui::TrayIcons().back();
  EXPECT_EQ(tray.owner, dlg);
  EXPECT_EQ(tray.id, 1u);
  EXPECT_EQ(tray.callbackMessage, ui::WM_USER + 10);
  EXPECT_EQ(tray.tip, "Ulbrek Drevix loaded");
  EXPECT_EQ(ui::IconResourceName(tray.icon), "vantumx_tray.ico");
  EXPECT_EQ(ui::GetWindowText(dlg), "Ulbrek Drevix");

  // The driver was opened and started, then got the user's records (the factory ones here).
  auto state = plat::devices::UmxMonitorState();
  EXPECT_TRUE(state.loaded);
  EXPECT_TRUE(state.started);
  for (const auto& target : state.targets) {
    EXPECT_EQ(target.monOpt, (std::vector<uint8_t>{1, 1, 1, 0, 1, 0}));
    ASSERT_EQ(target.alrOpt.size(), 69u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&target.alrOpt[5])), "INCIDENT.LOG");
  }
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 1);

  // Shown at first, hidden one second later.
  EXPECT_TRUE(ui::IsWindowVisible(dlg));
  Idle();
  Clock::Advance(1000);
  ASSERT_TRUE(au::WaitUntil([&] { return !ui::IsWindowVisible(dlg); }));
  // A double click on the icon shows the settings.
  ASSERT_TRUE(ui::TrayClick(dlg, 1, ui::WM_LBUTTONDBLCLK));
  ASSERT_TRUE(au::WaitUntil([&] { return ui::IsWindowVisible(dlg) && !ui::IsIconic(dlg); }));
  // Cancel only hides.
  ASSERT_TRUE(au::Click(dlg, ui::IDCANCEL));
  ASSERT_TRUE(au::WaitUntil([&] { return !ui::IsWindowVisible(dlg); }));
  EXPECT_TRUE(ui::IsWindow(dlg));

  // The About box from the system menu; the scanner, which is not to be found here.
  ui::Post(dlg, ui::WM_SYSCOMMAND, kCmdAbout);
  au::WindowQuery about;
  about.templateId = kIddAbout;
  about.modal = true;
  ui::Hwnd box = au::WaitForWindow(about);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(ui::GetWindowText(box), "About Ulbrek Drevix");
  EXPECT_EQ(au::ItemText(box, kIdAboutTitle), "Ulbrek Drevix");
  ASSERT_TRUE(au::Click(box, ui::IDOK));
  ASSERT_TRUE(au::WaitGone(box));
  ui::ChoosePopupCommand(kCmdStartScanner);
  ASSERT_TRUE(ui::TrayClick(dlg, 1, ui::WM_RBUTTONDOWN));
  EXPECT_EQ(Answer(ui::IDOK), "Unable to start virus scanner (QTX95)");

  Unload();
  EXPECT_EQ(started_, 1);
  EXPECT_FALSE(ui::IsWindow(dlg));
  EXPECT_TRUE(std::none_of(ui::TrayIcons().begin(), ui::TrayIcons().end(),
                           [&](const ui::TrayIcon& t) { return t.owner == dlg; }));
  EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_QUIT);
  // Stopped and unloaded; every setting saved and committed.
  state = plat::devices::UmxMonitorState();
  EXPECT_FALSE(state.started);
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 0);
  EXPECT_EQ(umx::test::RenderLog().back(), "UMXMON 80000006");
  std::string ini = umx::test::ReadHostFile(Folder() + "/UMXMON.INI");
  for (const char* section : {"[USR|Opt|UmxMonitor]", "[USR|Opt|UmxOnAlarm]", "[USR|Ios|BootExc]", "[USR|Ios|BootInc]",
                              "[USR|Ifs|FileExt]", "[USR|Ifs|FileExc]", "[USR|Ifs|FileInc]", "[USR|Dos|MemExc]",
                              "[USR|Dos|MemInc]"})
    EXPECT_NE(ini.find(section), std::string::npos) << section;
  EXPECT_NE(ini.find("SID = 33 C0 8E D0 BC 00 7C"), std::string::npos) << ini;
}

// Settings asked for from the tray before the start-up hide stay on the screen.
TEST_F(AppTest, SettingsAskedForInTheFirstSecondStayShown) {
  Start();
  ui::Hwnd dlg = MainDialog();
  ASSERT_NE(dlg, 0u);
  Idle();
  ASSERT_TRUE(ui::TrayClick(dlg, 1, ui::WM_LBUTTONDBLCLK));
  ASSERT_TRUE(au::WaitUntil([&] { return ui::IsWindowVisible(dlg) && !ui::IsIconic(dlg); }));
  Clock::Advance(1000);
  Idle();
  EXPECT_TRUE(ui::IsWindowVisible(dlg));
  Unload();
}

TEST_F(AppTest, TheSplashShowsForThreeSecondsUnlessNoLogoIsGiven) {
  Start("");
  ASSERT_NE(MainDialog(), 0u);
  au::WindowQuery q;
  q.templateId = kIddSplash;
  ui::Hwnd splash = au::WaitForWindow(q);
  ASSERT_NE(splash, 0u);
  EXPECT_TRUE(ui::GetExStyle(splash) & ui::WS_EX_TOPMOST);
  Clock::Advance(2900);
  Idle();
  EXPECT_TRUE(ui::IsWindowVisible(splash));
  Clock::Advance(100);
  ASSERT_TRUE(au::WaitUntil([&] { return !ui::IsWindowVisible(splash); }));
  Unload();
}

// Windows shutting down: what was saved is committed, the pages are not gathered again.
TEST_F(AppTest, TheEndOfTheSessionCommitsWhatWasSaved) {
  ui::Hwnd dlg = StartShown();
  ASSERT_NE(dlg, 0u);
  ShowTab(4);
  Click(kPageProtection, kIdProtStrict);
  ASSERT_TRUE(au::Click(dlg, kIdApplyButton));
  Idle();
  Click(kPageProtection, kIdProtNormal);  // changed after the last Apply
  EXPECT_EQ(ui::Send(dlg, ui::WM_ENDSESSION, 1), 0);
  std::string ini = umx::test::ReadHostFile(Folder() + "/UMXMON.INI");
  EXPECT_NE(ini.find("ProtLevel       = 2"), std::string::npos) << ini;
  EXPECT_FALSE(plat::devices::UmxMonitorState().started);
  Unload();
  // The session did not really end, so the process lives on: one more start and stop lets the
  // library commit what the end of the dialog saved, as the next run of the program would find.
  ASSERT_EQ(IpcMainInit(0), 0);
  EXPECT_EQ(IpcMainExit(0), 0);
}

TEST_F(AppTest, ASecondStartEndsSilentlyWithoutTouchingTheMonitor) {
  ui::CreateParams p;
  p.cls = ui::kStaticClass;
  p.title = "Ulbrek Drevix";
  ui::Hwnd first = ui::CreateWindow(p);
  ASSERT_NE(first, 0u);
  Start();
  ui_.join();
  EXPECT_EQ(started_, 0);
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 0);
  EXPECT_TRUE(plat::devices::RequestLog().empty());
  au::WindowQuery q;
  q.modal = true;
  EXPECT_EQ(au::Find(q), 0u);
  ui::DestroyWindow(first);
}

TEST_F(AppTest, WithoutTheDriverTheStartIsTriedAgainFiveSecondsLater) {
  ASSERT_EQ(umx::test::Shell("rm -f '" + Folder() + "/UMXMON32.VXD'"), 0);
  int64_t before = Clock::MonotonicMs();
  Start("/NOLOGO /DELAY:2");
  // The delay, then the wait before the second attempt: sleeps on the clock, which moves on
  // only while the program waits.
  au::WindowQuery box;
  box.cls = ui::kMessageBoxClass;
  box.modal = true;
  ASSERT_TRUE(Eventually([&] {
    if (au::Find(box)) return true;  // no main dialog in this test
    if (Clock::Waiters() > 0) Clock::Advance(250);
    return false;
  }));
  EXPECT_EQ(Answer(ui::IDOK), "Fatal error:Error while init Internal System");
  ui_.join();
  EXPECT_EQ(started_, 0);
  EXPECT_GE(Clock::MonotonicMs() - before, 7000);
  EXPECT_EQ(plat::devices::OpenDeviceCount(), 0);
}

// A driver that refuses the alert routine: the start fails, so the program tries once more five
// seconds later; refused again, it says so and ends instead of running without warnings.
TEST_F(AppTest, ARefusedAlertRegistrationIsTriedAgainAndThenReported) {
  for (int refusals : {1, 2}) {
    SCOPED_TRACE(refusals);
    plat::devices::RefuseUmxAlertRoutines(refusals);
    int64_t before = Clock::MonotonicMs();
    Start();
    au::WindowQuery box;
    box.cls = ui::kMessageBoxClass;
    box.modal = true;
    au::WindowQuery main;
    main.templateId = kIddMonitor;
    main.visible = false;
    ASSERT_TRUE(Eventually([&] {
      if (au::Find(box) || au::Find(main)) return true;
      if (Clock::Waiters() > 0) Clock::Advance(250);
      return false;
    }));
    EXPECT_GE(Clock::MonotonicMs() - before, 5000);
    if (refusals == 2) {
      EXPECT_EQ(Answer(ui::IDOK), "Fatal error:Error while init Internal System");
      ui_.join();
      EXPECT_EQ(started_, 0);
      EXPECT_EQ(plat::devices::OpenDeviceCount(), 0);
      continue;
    }
    // Taken at the second start: an alert reaches the warning.
    ASSERT_NE(MainDialog(), 0u);
    plat::devices::UmxAlert alert;
    alert.lines[0] = "File infection attempt";
    ASSERT_TRUE(plat::devices::RaiseUmxAlert(alert));
    ui::Hwnd warning = VirusWarning();
    ASSERT_NE(warning, 0u);
    EXPECT_EQ(au::ItemText(warning, kIdWarningFirstLine), "File infection attempt");
    ASSERT_TRUE(au::Click(warning, ui::IDOK));
    ASSERT_TRUE(au::WaitGone(warning));
    // The library waits two seconds before its report; let that pass before the end.
    ASSERT_TRUE(Eventually([] {
      Clock::Advance(100);
      return plat::devices::UmxMonitorState().outstandingAlerts == 0 &&
             umx::test::ReadHostFile(plat::root::HostPath("c/INCIDENT.LOG")).find("File infection attempt") !=
                 std::string::npos;
    }));
    Unload();
  }
}

}  // namespace
}  // namespace vantumx::test
