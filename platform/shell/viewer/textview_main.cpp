// TEXTVIEW: the platform's text viewer, started as "TEXTVIEW FILE" (the rest of the line is the
// file's DOS path).
#include <cstdio>

#include "platform/proc/command_line.h"
#include "platform/proc/program_main.h"
#include "platform/shell/viewer/text_viewer.h"
#include "platform/ui/shell.h"

namespace {

int Entry(const char* commandLine) {
  std::string file = plat::proc::WholeArgument(plat::proc::ArgumentsOf(commandLine));
  // In an unattended run no one would read the window, and no one could close it.
  if (plat::ui::Unattended()) {
    std::printf("TEXTVIEW: %s\n", file.c_str());
    return 0;
  }
  return plat::shell::RunTextViewer(file);
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &Entry); }
