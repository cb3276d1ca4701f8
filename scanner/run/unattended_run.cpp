#include "scanner/run/unattended_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/ui/automation.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/app_values.h"
#include "scanner/options/command_line.h"
#include "scanner/options/start_options.h"

namespace qtx {
namespace {

std::mutex g_tellMutex;
bool g_progressShown = false;
std::chrono::steady_clock::time_point g_lastProgress;

void ClearProgressLocked() {
  if (!g_progressShown) return;
  std::fputs("\r\033[K", stderr);
  g_progressShown = false;
}

}  // namespace

// The command line itself counts too: settings are read before the frame has settled the mode.
bool IsUnattendedRun() {
  return (g_commandLineMode || IsCommandLineMode(g_commandLine)) && plat::ui::automation::ResponderAnswers();
}

void EndUnattendedRun(const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(g_tellMutex);
    ClearProgressLocked();
    std::fprintf(stderr, "QTX95: %s\n", message.c_str());
    std::fflush(stderr);
  }
  // Other threads may be anywhere: nothing of the process is torn down, the host closes its files.
  std::fflush(stdout);
  _exit(2);
}

void TellInfection(const std::string& logLine) {
  if (!IsUnattendedRun()) return;
  std::lock_guard<std::mutex> lock(g_tellMutex);
  ClearProgressLocked();
  std::fprintf(stderr, "*** %s\n", logLine.c_str());
  std::fflush(stderr);
}

void TellProgress(const ScanCounters& counters, const std::string& folder) {
  if (!IsUnattendedRun() || !isatty(STDERR_FILENO)) return;
  std::lock_guard<std::mutex> lock(g_tellMutex);
  const auto now = std::chrono::steady_clock::now();
  if (g_progressShown && now - g_lastProgress < std::chrono::milliseconds(250)) return;
  g_lastProgress = now;
  // One terminal line: the start of a long folder name is what gets cut.
  std::string shown = folder.size() > 56 ? "..." + folder.substr(folder.size() - 53) : folder;
  std::fprintf(stderr, "\r\033[K%d files, %s", static_cast<int>(counters.filesScanned), shown.c_str());
  std::fflush(stderr);
  g_progressShown = true;
}

void TellProgressDone() {
  std::lock_guard<std::mutex> lock(g_tellMutex);
  ClearProgressLocked();
}

}  // namespace qtx
