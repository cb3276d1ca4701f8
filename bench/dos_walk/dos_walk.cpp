// How long a scanner-style walk through the DOS namespace takes (find-first/next, each file
// opened by its 8.3 path and its first 4 KiB read) against the same walk done directly on the
// host (nftw, open, read), and what `find` counts.
//   bench_dos_walk [HOSTDIR]   without a folder, a tree of long mixed-case names is made
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "platform/fs/find.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace {

char g_buf[4096];
long g_hostFiles = 0;

long WalkDos(const std::string& dir) {
  using namespace plat::fs;
  long files = 0;
  FindData d;
  FindHandle h = FindFirst(dir + "\\*.*", kFindAll, &d);
  if (h == kInvalidFind) return 0;
  do {
    if (d.name == "." || d.name == "..") continue;
    std::string path = dir + "\\" + d.shortName;
    if (d.attributes & kAttrDirectory) {
      files += WalkDos(path);
      continue;
    }
    FileHandle f = OpenFile(path, kAccessRead, kShareRead, Disposition::kOpenExisting);
    if (f == kInvalidFile) continue;
    uint32_t done = 0;
    ReadFile(f, g_buf, sizeof g_buf, &done);
    CloseFile(f);
    ++files;
  } while (FindNext(h, &d));
  FindClose(h);
  return files;
}

int HostVisit(const char* path, const struct stat* st, int type, struct FTW*) {
  if (type != FTW_F || !S_ISREG(st->st_mode)) return 0;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t n = read(fd, g_buf, sizeof g_buf);
  (void)n;
  close(fd);
  ++g_hostFiles;
  return 0;
}

void MakeTree(const std::string& top) {
  char name[256];
  for (int d = 0; d < 40; ++d) {
    snprintf(name, sizeof name, "%s/Project Folder %02d", top.c_str(), d);
    mkdir(name, 0755);
    for (int f = 0; f < 250; ++f) {
      char file[512];
      snprintf(file, sizeof file, "%s/Source File Number %03d.Document", name, f);
      FILE* out = fopen(file, "wb");
      if (!out) continue;
      fprintf(out, "contents of file %d/%d\n", d, f);
      fclose(out);
    }
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = plat::root::MakeTestRoot();
  std::string tree;
  if (argc > 1) {
    tree = argv[1];
  } else {
    tree = root + "/tree";
    mkdir(tree.c_str(), 0755);
    MakeTree(tree);
  }
  if (!plat::fs::MapDrive('W', tree)) return 1;
  // Listings of folders changed in the last moments are not cached; let the new tree settle.
  if (argc <= 1) sleep(2);

  auto t0 = std::chrono::steady_clock::now();
  long dosFiles = WalkDos("W:");
  double dosTime = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  nftw(tree.c_str(), HostVisit, 64, FTW_PHYS);
  double hostTime = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  std::string cmd = "find '" + tree + "' -type f | wc -l";
  FILE* p = popen(cmd.c_str(), "r");
  long findCount = -1;
  if (p) {
    if (fscanf(p, "%ld", &findCount) != 1) findCount = -1;
    pclose(p);
  }
  double findTime = Seconds(t0);

  printf("DOS walk (find-first/next, open by 8.3 path, read 4 KiB): %ld files in %.3f s\n", dosFiles, dosTime);
  printf("host walk (nftw, open, read 4 KiB):                       %ld files in %.3f s\n", g_hostFiles, hostTime);
  printf("find -type f (names only):                                %ld files in %.3f s\n", findCount, findTime);
  std::string clean = "rm -rf '" + root + "'";
  return system(clean.c_str()) == 0 ? 0 : 1;
}
