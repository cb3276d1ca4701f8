// QTX95: the on-demand scanner.
#include "platform/fw/fw.h"
#include "platform/proc/program_main.h"
#include "scanner/app.h"

namespace {

qtx::CQtxntApp theApp;
int g_argc;
char** g_argv;

// Gets no argument vector of its own, so main must fill g_argc and g_argv before it hands this
// function to ProgramMain.
int ScannerMain(const char*) { return plat::fw::AfxWinMain(g_argc, g_argv); }

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return plat::proc::ProgramMain(argc, argv, &ScannerMain);
}
