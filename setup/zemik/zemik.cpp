// The uninstaller's two calls.
#include <string>

#include "platform/fs/ops.h"
#include "platform/fs/windirs.h"
#include "platform/ini/ini.h"
#include "platform/proc/module.h"
#include "platform/sync/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "setup/zemik/zemik.h"

namespace zemik {
namespace {

namespace ui = plat::ui;

constexpr const char* kMonitorTitle = "Ulbrek Drevix";
constexpr const char* kGuardClass = "PELLIX95";
// ZEMIK starts no timer: the id only travels in a WM_TIMER message that serves as the request to
// quit.
constexpr uintptr_t kMonitorQuitTimer = 13;
// A program that keeps its window is not waited for longer than this.
constexpr int kWindowWaitMs = 10000;
constexpr int kPollMs = 50;

const char* const kCreatedFiles[] = {"WIN95\\ULBREK.RPT", "WORD6\\ULBREK.RPT", "WORD7\\ULBREK.RPT",
                                     "WIN95\\PELX95.INI",  "WIN95\\QTX95.GID",  "WIN95\\QTXBOOK.GID",
                                     "WIN95\\PELX95.GID"};

// Looks for the window at most 200 times (10000 / 50) and returns early once it is gone. The
// caller is not told which of the two happened.
void WaitUntilGone(std::string_view cls, std::string_view title) {
  for (int waited = 0; waited < kWindowWaitMs && ui::FindWindow(cls, title); waited += kPollMs) {
    plat::sync::Clock::Sleep(kPollMs);
  }
}

}  // namespace

// The windows are dealt with before the files, but a window that outlives its wait does not stop
// the deletion. The result is 0 in every case.
extern "C" PLAT_STDCALL int32_t UninstInitialize(uint32_t, uint32_t, uint32_t) {
  if (ui::Hwnd monitor = ui::FindWindow("", kMonitorTitle)) {
    ui::Send(monitor, ui::WM_TIMER, kMonitorQuitTimer);
    WaitUntilGone("", kMonitorTitle);
  }
  if (ui::Hwnd guard = ui::FindWindow(kGuardClass, "")) {
    ui::Send(guard, ui::WM_CLOSE);
    WaitUntilGone(kGuardClass, "");
  }
  std::string directory = GetInstallDirectory();
  // The directory found by "-c" already ends in a backslash. Results are not looked at, so a file
  // that was never made is no failure.
  for (const char* file : kCreatedFiles) plat::fs::DeleteFile(directory + file);
  if (auto setupIni = plat::fs::ProfilePath(directory + "SETUP.INI")) {
    plat::ini::DeleteKey(*setupIni, "QTX|WIN95", "UninstLog");
  }
  return 0;
}

// There is nothing to undo, but the export has to exist: the test host gives up when either name
// is missing.
extern "C" PLAT_STDCALL int32_t UninstUnInitialize(uint32_t, uint32_t, uint32_t) { return 0; }

PLAT_MODULE_EXPORT_NAME("ZEMIK.DLL")
PLAT_EXPORTS({"UninstInitialize", 1, PLAT_FN(UninstInitialize)}, {"UninstUnInitialize", 2, PLAT_FN(UninstUnInitialize)})

}  // namespace zemik
