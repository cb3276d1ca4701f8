// VORLUN32: runs a KJP distribution script.
#include "distrib/startup.h"
#include "platform/proc/program_main.h"

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &vorlun::RunProgram); }
