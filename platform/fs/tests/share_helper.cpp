// A second process for the share tests: opens a DOS path on the system root of $ULBREK_ROOT.
//   share_helper open PATH ACCESS SHARE   exit status = the error code of the open (0: opened)
//   share_helper hold PATH ACCESS SHARE   opens, prints "ready", keeps the file open until stdin ends
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fs/error.h"
#include "platform/fs/file.h"

int main(int argc, char** argv) {
  if (argc != 5) return 100;
  using namespace plat::fs;
  auto access = static_cast<uint32_t>(atoi(argv[3]));
  auto share = static_cast<uint32_t>(atoi(argv[4]));
  FileHandle h = OpenFile(argv[2], access, share, Disposition::kOpenExisting);
  if (h == kInvalidFile) return static_cast<int>(LastError());
  if (strcmp(argv[1], "hold") == 0) {
    printf("ready\n");
    fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
  }
  CloseFile(h);
  return 0;
}
