// COMMAND: the command interpreter that programs start as "command.com /C FILE.BAT".
#include "platform/proc/command_interpreter.h"
#include "platform/proc/program_main.h"

namespace {

int Entry(const char* commandLine) {
  const auto show = plat::proc::StartShowCommand();
  return plat::proc::RunCommandInterpreter(plat::proc::ArgumentsOf(commandLine), show && *show == 0);
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &Entry); }
