// A program that links the base module: its attach runs before the entry, its detach at exit.
#include "platform/proc/program_main.h"
#include "platform/proc/tests/modules/module_log.h"

extern "C" int BaseValue();

namespace {

int Entry(const char*) {
  LogEvent("entry");
  return BaseValue() == 40 ? 5 : 6;
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &Entry); }
