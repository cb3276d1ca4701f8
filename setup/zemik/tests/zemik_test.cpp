// ZEMIK run by an uninstaller while the monitor program and the guard agent are up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/proc/process.h"
#include "platform/root/root.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "setup/zemik/zemik.h"

namespace {

namespace ui = plat::ui;

// In the second case no "-c" is found, so the search falls back to "-C"; the text after it,
// D:\SUITE\BIN\ZEMIK.DLL, is then cut behind its last backslash.
TEST(Zemik, InstallDirectoryComesAfterDashC) {
  struct Case {
    const char* commandLine;
    const char* directory;
  } cases[] = {
      {"UNINST.EXE -f\"C:\\QTX\\DeIsL1.isu\" -c\"C:\\QTX\\ZEMIK.DLL\"", "C:\\QTX\\"},
      {"UNINST.EXE -CD:\\SUITE\\BIN\\ZEMIK.DLL", "D:\\SUITE\\BIN\\"},
      {"UNINST.EXE -a -b", ""},
      {"UNINST.EXE -c\"C:\\PROGRAM FILES\\QTX\\ZEMIK.DLL\"", "C:\\"},  // cut at the blank
      {"UNINST.EXE -cZEMIK.DLL", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zemik::InstallDirectoryFrom(c.commandLine), c.directory) << c.commandLine;
  // Only 79 characters after "-c" count: the folder that does not fit is dropped.
  std::string deep = "X -cC:\\" + std::string(90, 'A') + "\\B\\ZEMIK.DLL";
  EXPECT_EQ(zemik::InstallDirectoryFrom(deep), "C:\\");
}

bool Exists(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0;
}

// Plays the monitor program: a WM_TIMER with id 13, the value of kMonitorQuitTimer in zemik.cpp,
// makes it destroy its window.
ui::Lresult MonitorProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  if (msg == ui::WM_TIMER && wp == 13) {
    ui::DestroyWindow(h);
    return 0;
  }
  return ui::DefWindowProc(h, msg, wp, lp);
}

TEST(Zemik, EndsTheResidentProgramsAndRemovesWhatTheSuiteMade) {
  std::string root = plat::root::MakeTestRoot();
  std::string qtx = plat::fs::HostFromDos("C:\\QTX").value();
  // No WORD7 folder is made, so the run also covers a listed file whose folder does not exist.
  ASSERT_EQ(system(("mkdir -p '" + qtx + "/WIN95' '" + qtx + "/WORD6'").c_str()), 0);
  for (const char* f : {"/WIN95/ULBREK.RPT", "/WORD6/ULBREK.RPT", "/WIN95/PELX95.INI", "/WIN95/QTX95.GID",
                        "/WIN95/KEEP.TXT"}) {
    FILE* out = fopen((qtx + f).c_str(), "w");
    ASSERT_NE(out, nullptr) << f;
    fclose(out);
  }
  std::string setupIni = qtx + "/SETUP.INI";
  plat::ini::WriteString(setupIni, "QTX|WIN95", "UninstLog", "C:\\QTX\\DeIsL1.isu");
  plat::ini::WriteString(setupIni, "QTX|WIN95", "Version", "4.35");

  ui::WindowClass guardClass;
  guardClass.name = "PELLIX95";
  // DefWindowProc answers WM_CLOSE by destroying the window, so the guard needs no procedure of
  // its own.
  guardClass.proc = &ui::DefWindowProc;
  ui::WindowClass monitorClass;
  monitorClass.name = "DrevixWindow";
  monitorClass.proc = &MonitorProc;
  ASSERT_TRUE(ui::RegisterClass(guardClass));
  ASSERT_TRUE(ui::RegisterClass(monitorClass));
  // ZEMIK looks for the guard by class and for the monitor by title, so these strings must equal
  // the constants in zemik.cpp.
  ui::Hwnd guard = ui::CreateWindow({"PELLIX95", "Guard", ui::WS_POPUP});
  ui::Hwnd monitor = ui::CreateWindow({"DrevixWindow", "Ulbrek Drevix", ui::WS_POPUP});
  ASSERT_TRUE(guard && monitor);

  std::string host = plat::fs::DosFromHost(std::string(getenv("ULBREK_TOOLS")) + "/zemik-host").value();
  // ZEMIK takes its folder from the new process's command line; the host program ignores the
  // arguments and loads the library from ULBREK_BIN.
  plat::proc::Process p = plat::proc::StartProcess(host + " -f\"C:\\QTX\\DeIsL1.isu\" -c\"C:\\QTX\\ZEMIK.DLL\"");
  ASSERT_TRUE(p.Valid());
  // Serve the uninstaller's messages until it has ended.
  for (int i = 0; i < 2000 && p.Wait(10) != plat::proc::kWaitObject0; ++i) {
    // Both windows belong to this process, so they can close only while it dispatches here. The
    // 2000 waits of 10 ms allow about 20 seconds, as much as ZEMIK's two window waits together.
    ui::Msg m;
    while (ui::PeekMessage(&m)) ui::DispatchMessage(m);
  }
  // Zero means that both exports returned 0; the host gives 100 or 101 when loading or a lookup
  // fails.
  EXPECT_EQ(p.ExitCode(), 0u);
  EXPECT_FALSE(ui::IsWindow(monitor));
  EXPECT_FALSE(ui::IsWindow(guard));
  for (const char* f : {"/WIN95/ULBREK.RPT", "/WORD6/ULBREK.RPT", "/WIN95/PELX95.INI", "/WIN95/QTX95.GID"}) {
    EXPECT_FALSE(Exists(qtx + f)) << f;
  }
  EXPECT_TRUE(Exists(qtx + "/WIN95/KEEP.TXT"));
  // The default "gone" comes back when the key is missing, while Version shows that the rest of
  // the section stays.
  EXPECT_EQ(plat::ini::GetString(setupIni, "QTX|WIN95", "UninstLog", "gone"), "gone");
  EXPECT_EQ(plat::ini::GetString(setupIni, "QTX|WIN95", "Version", ""), "4.35");
}

}  // namespace
