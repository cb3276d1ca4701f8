// The emulator in the file-check path: the whole file check over the files given (each a host
// file, read through the posix host), with the bundled database, and the emulated instructions
// it ran. Prints files, emulated instructions, seconds and millions of emulated instructions per
// second; under callgrind, its instruction count over the emulated ones gives the host
// instructions per emulated step of the file check.
//
// usage: filecheck_bench DBDIR FILE...
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/emulation_run.h"
#include "engine/file_check.h"
#include "engine/signature_db.h"
#include "tools/enginecheck/posix_host.h"

using namespace engine;

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: filecheck_bench DBDIR FILE...\n");
    return 2;
  }
  enginecheck::DatabasePaths paths;
  EngineInfo info{};
  if (!enginecheck::LoadDatabases(argv[1], paths, info)) {
    fprintf(stderr, "filecheck_bench: cannot load the databases in %s\n", argv[1]);
    return 2;
  }
  uint64_t steps = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 2; i < argc; ++i) {
    FileCheckRecord request{};
    request.path = argv[i];
    request.requestOptions = 0x0001;  // as QTX95 asks
    VirusResult result{};
    EmuResetStepBudget();  // as the check does when it emulates; not all files get there
    ScanFileRecord(&request, &result);
    steps += kEmuStepsPerFile - EmuStepsLeft();
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  UnloadDatabase(&info);
  printf("files %d steps %llu seconds %.4f M/s %.1f\n", argc - 2, static_cast<unsigned long long>(steps), secs,
         steps / secs / 1e6);
  return 0;
}
