// Menus, accelerators, tray icons and the help calls.
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ini/ini.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

// Registers a menu and an accelerator table, both under id 128, and checks what the menu, tray,
// help, viewer and common dialog calls do with them and with other input. FrameProc collects the
// commands that reach a frame window, while TrayIcons, HelpCalls and ViewerLaunches give back what
// those calls recorded. Most of it runs on the test's thread; only the save dialog, which blocks
// its caller, is driven from a second one.
const ResourceRegistrar kResources(
    "MENUTEST",
    Resources{.menus = {{128, MenuTemplate{{{"&File", 0, 0, {{"&Scan", 32771, 0, {}}, {"", 0, 0, {}}, {"E&xit", 57665, 0, {}}}},
                                            {"&Options", 0, 0, {{"&Repair", 32772, MF_CHECKED, {}}, {"&Network", 32773, MF_GRAYED, {}}}}}}}},
              .accelerators = {{128, {{FVIRTKEY | FCONTROL, 'S', 32771}, {FVIRTKEY, VK_F1, 57667}}}}},
    true);

// Keeps the whole wParam, so the high word still tells an accelerator (1) from a menu pick (0).
std::vector<uint32_t> g_commands;
int g_initPopups = 0;
// Records, then passes every message on, so the frame keeps its default behaviour.
Lresult FrameProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_COMMAND) g_commands.push_back(static_cast<uint32_t>(wp));
  if (msg == WM_INITMENUPOPUP) ++g_initPopups;
  return DefWindowProc(h, msg, wp, lp);
}

class MenuTest : public UiTest {};

// The parts share one menu and one frame and run in order: the states set on the items at the top
// decide what the picks and pop-ups further down return.
TEST_F(MenuTest, MenuStatesAndCommands) {
  Menu bar = LoadMenu(0, 128);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  Menu file = GetSubMenu(bar, 0);
  // Positions count the separator, so Exit is at 2.
  EXPECT_EQ(GetMenuItemID(file, 2), 57665u);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
  // For a pop-up the bits above the low byte hold the number of its items: Scan, the separator and
  // Exit make 3.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 3u);
  // By command, the search goes down from the bar into its pop-ups.
  EXPECT_EQ(GetMenuState(bar, 32772, MF_BYCOMMAND), MF_CHECKED);
  // Returns the state before the call, hence MF_CHECKED here and 0 on the next read.
  EXPECT_EQ(CheckMenuItem(bar, 32772, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(bar, 32772, MF_BYCOMMAND), 0u);
  EXPECT_EQ(EnableMenuItem(bar, 32773, MF_ENABLED), MF_GRAYED);
  // Greys the item again; the grey picks from the frame and the pop-up below depend on it.
  EXPECT_EQ(EnableMenuItem(bar, 32773, MF_GRAYED), 0u);
  EXPECT_EQ(GetMenuState(bar, 9999, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuString(bar, 57665, MF_BYCOMMAND), "E&xit");

  RegisterClass(WindowClass{.name = "MenuFrame", .proc = FrameProc});
  Hwnd frame = CreateWindow(CreateParams{.cls = "MenuFrame", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .menu = bar});
  g_commands.clear();
  g_initPopups = 0;
  EXPECT_TRUE(automation::PickMenu(frame, 32771));
  EXPECT_TRUE(automation::PickMenu(frame, 32773));  // grey: prepared, then nothing
  // Dispatches what the picks left in this thread's queue, so that FrameProc has seen it before
  // the lists are compared.
  Msg m;
  while (PeekMessage(&m)) DispatchMessage(m);
  EXPECT_EQ(g_commands, std::vector<uint32_t>{32771});
  // Both picks open a pop-up, the grey one too, but only 32771 becomes a command.
  EXPECT_EQ(g_initPopups, 2);

  // Accelerators turn keys into commands with high word 1.
  Accel acc = LoadAccelerators(0, 128);
  g_commands.clear();
  // Ctrl is read from the key state, not from the message: the same 'S' message is refused once
  // the key is up.
  SetKeyDown(VK_CONTROL, true);
  EXPECT_TRUE(TranslateAccelerator(frame, acc, Msg{frame, WM_KEYDOWN, 'S', 0, 0}));
  SetKeyDown(VK_CONTROL, false);
  EXPECT_FALSE(TranslateAccelerator(frame, acc, Msg{frame, WM_KEYDOWN, 'S', 0, 0}));
  EXPECT_TRUE(TranslateAccelerator(frame, acc, Msg{frame, WM_KEYDOWN, VK_F1, 0, 0}));
  // No message loop runs after the translations, so the commands must have gone straight to
  // FrameProc.
  EXPECT_EQ(g_commands, (std::vector<uint32_t>{MakeLong(32771, 1), MakeLong(57667, 1)}));

  // A pop-up menu returns the command chosen, unless it is grey.
  Menu popup = GetSubMenu(bar, 1);
  // Sets the choice beforehand, so TrackPopupMenu returns without a user.
  ChoosePopupCommand(32772);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, frame), 32772u);
  ChoosePopupCommand(32773);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, frame), 0u);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, frame), 0u);  // dismissed

  // Tray icons report mouse messages through the owner's callback message.
  EXPECT_TRUE(TrayAdd(TrayIcon{frame, 1, WM_USER + 5, LoadIcon(0, 1), std::string(80, 't')}));
  // The window already has an icon with id 1, so a second is refused and the count stays 1.
  EXPECT_FALSE(TrayAdd(TrayIcon{frame, 1, WM_USER + 5, 0, "again"}));
  EXPECT_EQ(TrayIcons().size(), 1u);
  // The tip of 80 characters is cut to 63.
  EXPECT_EQ(TrayIcons()[0].tip.size(), 63u);
  EXPECT_TRUE(TrayClick(frame, 1, WM_LBUTTONDBLCLK));
  // The click waits in the queue as the callback message, with the mouse message in lParam.
  ASSERT_TRUE(PeekMessage(&m));
  EXPECT_EQ(m.message, WM_USER + 5);
  EXPECT_EQ(m.lParam, static_cast<Lparam>(WM_LBUTTONDBLCLK));
  // An icon goes with the window that owns it.
  DestroyWindow(frame);
  EXPECT_TRUE(TrayIcons().empty());

  WinHelp(0, "QTX95.HLP", HELP_KEY, 0, "Options");
  ASSERT_EQ(HelpCalls().size(), 1u);
  EXPECT_EQ(HelpCalls()[0].keyword, "Options");
}

// The [Programs] section maps the program word of a command line to a host program. A word without
// an entry, like NOTEPAD here, is recorded and reported as a success, but starts no process.
TEST_F(MenuTest, ViewerLaunchesTakeTheProgramThatSystemIniNames) {
  std::string ini = plat::root::HostPath("system.ini");
  ASSERT_TRUE(plat::ini::WriteString(ini, "Programs", "Viewer", "sh"));
  // sh, a host program, gets the host path of the file: these scripts end with their code.
  std::filesystem::create_directories(plat::root::HostPath("c/QTX"));
  std::ofstream(plat::root::HostPath("c/QTX/EXIT3.SH")) << "exit 3\n";
  std::ofstream(plat::root::HostPath("c/QTX/EXIT0.SH")) << "exit 0\n";
  // An entry whose program can't be started: StartViewer returns false, yet the launch is still
  // recorded.
  ASSERT_TRUE(plat::ini::WriteString(ini, "Programs", "Broken", "no-such-viewer-program"));
  struct Case {
    const char* line;
    bool ok;
    const char* program;
    int exitCode;  // -1: not started
  } cases[] = {
      {"NOTEPAD C:\\QTX\\ULBREK.RPT", true, "", -1},
      // The program word may carry a folder and an extension; the rest names the file.
      {"C:\\WINDOWS\\VIEWER.EXE C:\\QTX\\EXIT3.SH", true, "sh", 3},
      {"\"viewer\" \"c:\\qtx\\exit0.sh\"", true, "sh", 0},
      {"BROKEN C:\\QTX\\ULBREK.RPT", false, "no-such-viewer-program", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The list grows from case to case, so each one is measured against the size before it.
    size_t before = ViewerLaunches().size();
    EXPECT_EQ(StartViewer(c.line), c.ok);
    // A copy, which keeps the reference l valid to the end of the pass.
    auto launches = ViewerLaunches();
    ASSERT_EQ(launches.size(), before + 1);
    const ViewerLaunch& l = launches.back();
    EXPECT_EQ(l.commandLine, c.line);
    EXPECT_EQ(l.program, c.program);
    // Stops here on a mismatch, so the wait below is not tried on a process that never started.
    ASSERT_EQ(l.process.Valid(), c.exitCode >= 0);
    if (c.exitCode >= 0) {
      // The exit code is final only after the process has ended, so the wait comes first.
      EXPECT_EQ(l.process.Wait(), plat::proc::kWaitObject0);
      EXPECT_EQ(l.process.ExitCode(), static_cast<uint32_t>(c.exitCode));
    }
  }
}

TEST_F(MenuTest, FileDialogTakesTypedName) {
  std::thread driver([] {
    Hwnd dlg = automation::WaitForWindow({.templateId = kFileDialogId, .modal = true});
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(automation::ItemText(dlg, kFileNameId), "ULBREK.RPT");
    automation::SetText(GetDlgItem(dlg, kFileNameId), "REPORT");
    // Waits until the box shows the new name, so that OK doesn't take the old one.
    automation::WaitUntil([&] { return automation::ItemText(dlg, kFileNameId) == "REPORT"; });
    automation::Click(dlg, IDOK);
  });
  FileDialog d;
  d.file = "ULBREK.RPT";
  d.initialDir = "C:\\QTX";
  // Added because the typed name has no extension: "REPORT" in C:\QTX becomes C:\QTX\REPORT.RPT.
  d.defExt = "RPT";
  EXPECT_TRUE(GetSaveFileName(d));
  driver.join();
  EXPECT_EQ(d.file, "C:\\QTX\\REPORT.RPT");
  PrintDialog p;
  // PD_RETURNDEFAULT answers for the default printer without showing a dialog, so no second thread
  // is needed; PD_RETURNDC asks for the device context checked below.
  p.flags = PD_RETURNDEFAULT | PD_RETURNDC;
  EXPECT_TRUE(PrintDlg(p));
  EXPECT_NE(p.dc, 0u);
}

}  // namespace
}  // namespace plat::ui::test
