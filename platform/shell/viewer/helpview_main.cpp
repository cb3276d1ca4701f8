// HELPVIEW: the platform's help viewer, started as "HELPVIEW FILE [/CONTEXT n | /KEY keyword |
// /INDEX text]" with the help file's DOS path.
#include <cstdio>

#include "platform/proc/command_line.h"
#include "platform/proc/program_main.h"
#include "platform/shell/viewer/help_viewer.h"
#include "platform/ui/shell.h"

namespace {

int Entry(const char* commandLine) {
  std::string file;
  plat::shell::HelpRequest request;
  if (!plat::shell::ParseHelpArguments(plat::proc::SplitCommandLine(plat::proc::ArgumentsOf(commandLine)), &file,
                                       &request)) {
    std::fputs("usage: HELPVIEW FILE [/CONTEXT n | /KEY keyword | /INDEX text]\n", stderr);
    return 2;
  }
  // In an unattended run no one would read the window, and no one could close it.
  if (plat::ui::Unattended()) {
    std::printf("HELPVIEW: %s\n", file.c_str());
    return 0;
  }
  return plat::shell::RunHelpViewer(file, request);
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &Entry); }
