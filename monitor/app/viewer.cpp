/*
 * Hands a command line to the platform's viewer, and reports whether the scanner process started.
 */
#include "monitor/app/viewer.h"

#include "platform/proc/process.h"
#include "platform/ui/shell.h"

namespace vantumx {

void StartViewerProgram(std::string_view commandLine) { plat::ui::StartViewer(commandLine); }

bool StartScanner() { return plat::proc::StartProcess("qtx95.exe").Valid(); }

}  // namespace vantumx
