// The child the process tests start. First argument:
//   report CODE ...   writes what it was given to $ULBREK_ROOT/child-report.txt, exits with CODE
//   hang              waits until it is killed
//   loadexit          loads the counted module and exits without freeing it
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/proc/module.h"
#include "platform/proc/program_main.h"

namespace {

int g_argc;
char** g_argv;

int Report(int code) {
  std::string path = std::string(getenv("ULBREK_ROOT")) + "/child-report.txt";
  FILE* f = fopen(path.c_str(), "w");
  if (!f) return 99;
  fprintf(f, "cmdline=%s\n", plat::proc::CommandLine().c_str());
  for (int i = 1; i < g_argc; ++i) fprintf(f, "arg=%s\n", g_argv[i]);
  char cwd[PATH_MAX];
  fprintf(f, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  fprintf(f, "root=%s\n", getenv("ULBREK_ROOT"));
  auto show = plat::proc::StartShowCommand();
  fprintf(f, "show=%s\n", show ? std::to_string(*show).c_str() : "none");
  fprintf(f, "program=%s\n", plat::proc::ProgramPath().c_str());
  fclose(f);
  return code;
}

int Entry(const char*) {
  std::string mode = g_argc > 1 ? g_argv[1] : "";
  if (mode == "report") return Report(g_argc > 2 ? atoi(g_argv[2]) : 0);
  if (mode == "hang") {
    for (;;) pause();
  }
  if (mode == "loadexit") return plat::proc::LoadModule("COUNTMOD") ? 0 : 1;
  return 100;
}

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return plat::proc::ProgramMain(argc, argv, &Entry);
}
