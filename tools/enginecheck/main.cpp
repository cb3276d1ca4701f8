// enginecheck [--db DIR] PATH...
// Loads QTXBIN.DEF and QTXMACRO.DEF from DIR (default: the folder of the programs), runs the
// file check on every file of the host paths given (folders recursively) and prints a line per
// file: path, status, virus name, result flags; then a summary. Exit 0 nothing found, 1 a virus
// found, 2 an error (usage, database, a path or file that could not be opened or read).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_check.h"
#include "engine/signature_db.h"
#include "tools/enginecheck/posix_host.h"

#ifndef ULBREK_BIN_DIR
#define ULBREK_BIN_DIR "."
#endif

namespace {

using namespace engine;

// What QTX95 asks of every file.
constexpr uint16_t kRequestOptions = 0x0001;

struct Summary {
  uint32_t files = 0, infected = 0, cannotOpen = 0, unreadable = 0, missingPaths = 0;
};

void CheckFile(const std::string& path, Summary* sum) {
  FileCheckRecord request{};
  request.path = path.c_str();
  request.requestOptions = kRequestOptions;
  VirusResult result{};
  enginecheck::ResetReadErrors();
  ScanFileRecord(&request, &result);
  ++sum->files;
  const char* name = "-";
  const char* note = "";
  if (request.status == kStatusVirusFound) {
    ++sum->infected;
    name = result.name;
  } else if (request.status == kStatusCannotOpen) {
    ++sum->cannotOpen;
    note = "\tcannot open";
  } else if (enginecheck::ReadErrors() != 0) {
    ++sum->unreadable;
    note = "\tunreadable";
  }
  printf("%s\tstatus %u\t%.31s\tflags 0x%08X%s\n", path.c_str(), request.status, name, result.resultFlags, note);
}

void Walk(const std::string& path, Summary* sum) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    fprintf(stderr, "enginecheck: %s: no such file or folder\n", path.c_str());
    ++sum->missingPaths;
    return;
  }
  if (S_ISLNK(st.st_mode) && (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) return;  // no loops
  if (S_ISREG(st.st_mode)) {
    CheckFile(path, sum);
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    ++sum->cannotOpen;
    fprintf(stderr, "enginecheck: %s: cannot open the folder\n", path.c_str());
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  std::string base = path.back() == '/' ? path : path + "/";
  for (const std::string& n : names) Walk(base + n, sum);
}

int Usage() {
  fprintf(stderr, "usage: enginecheck [--db DIR] PATH...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = getenv("ULBREK_BIN");
  std::string dbDir = env && *env ? env : ULBREK_BIN_DIR;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--db")) {
      if (++i >= argc) return Usage();
      dbDir = argv[i];
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      return Usage();
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  if (paths.empty()) return Usage();

  enginecheck::DatabasePaths dbPaths;
  EngineInfo info{};
  if (!enginecheck::LoadDatabases(dbDir, dbPaths, info)) {
    fprintf(stderr, "enginecheck: cannot load the databases in %s: status %u\n", dbDir.c_str(), info.status);
    return 2;
  }
  NameSegmentControl('B');

  Summary sum;
  for (const std::string& p : paths) Walk(p, &sum);
  UnloadDatabase(&info);

  printf("files %u, infected %u, clean %u, cannot open %u, unreadable %u\n", sum.files, sum.infected,
         sum.files - sum.infected - sum.cannotOpen, sum.cannotOpen, sum.unreadable);
  if (sum.cannotOpen || sum.unreadable || sum.missingPaths) return 2;
  return sum.infected ? 1 : 0;
}
