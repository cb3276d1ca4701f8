// QTX95: the on-demand scanner.
#include "platform/fw/fw.h"
#include "platform/proc/program_main.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "scanner/app/app.h"
#include "scanner/options/start_options.h"
#include "scanner/run/unattended_run.h"

namespace {

qtx::CQtxntApp theApp;
int g_argc;
char** g_argv;

int ScannerMain(const char*) {
  // Installed before AfxWinMain so that registry damage met during start-up is reported too. An
  // unattended run gets the message through EndUnattendedRun before any box could wait for a user.
  plat::registry::SetDamageReporter([](const std::string& message) {
    if (qtx::IsUnattendedRun()) qtx::EndUnattendedRun(message + " This unattended scan stops here.");
    plat::ui::MessageBox(0, message, qtx::kApplicationTitle, plat::ui::MB_OK | plat::ui::MB_ICONEXCLAMATION);
  });
  return plat::fw::AfxWinMain(g_argc, g_argv);
}

}  // namespace

int main(int argc, char** argv) {
  // ScannerMain has no parameters for these, so they must be stored before ProgramMain calls it.
  g_argc = argc;
  g_argv = argv;
  return plat::proc::ProgramMain(argc, argv, &ScannerMain);
}
