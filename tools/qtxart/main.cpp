// Draws every picture the suite's programs load, into the programs' folder, at build time:
//
//   qtxart OUTDIR
//
// Bitmaps are 24-bit BMP files, icons 32-bit ICO files; each name is the one the program's
// resources give.
#include <cstdio>
#include <string>

#include "pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: qtxart OUTDIR\n", stderr);
    return 2;
  }
  std::string dir = argv[1];
  int failed = 0;
  for (auto* set : {&art::ScannerPictures, &art::MonitorPictures, &art::GuardPictures, &art::PlatformPictures}) {
    for (const art::Picture& p : set()) {
      bool icon = p.file.size() > 4 && p.file.compare(p.file.size() - 4, 4, ".ico") == 0;
      std::string path = dir + "/" + p.file;
      if (!art::WriteFile(path, icon ? art::Ico(p.canvas, art::kClear) : art::Bmp(p.canvas))) {
        std::fprintf(stderr, "qtxart: cannot write %s\n", path.c_str());
        ++failed;
      }
    }
  }
  return failed ? 1 : 0;
}
