// Which files the installer's drive scan checks.
#include <cstring>

#include "platform/core/ascii.h"
#include "setup/keldra/keldra.h"

namespace keldra {

int HasScannableExtension(const char* path) {
  size_t n = path ? strlen(path) : 0;
  // The dot must stand fourth from the end: A.EXE goes on, README and X.C do not. A null path
  // counts as empty.
  if (n < 4 || path[n - 4] != '.') return 0;
  char ext[5] = {};
  for (int i = 0; i < 4; ++i) ext[i] = plat::core::AsciiUpper(path[n - 4 + i]);
  static const char* const kExact[] = {".EXE", ".COM", ".APP", ".SYS", ".DLL", ".VBX",
                                       ".BIN", ".BAT", ".DRV", ".DOT", ".DOC"};
  for (const char* e : kExact) {
    if (memcmp(ext, e, 4) == 0) return 1;
  }
  // Three characters decide here, so .OVL and .OVR pass, as do .XLS and .XLT.
  return memcmp(ext, ".OV", 3) == 0 || memcmp(ext, ".XL", 3) == 0 ? 1 : 0;
}

}  // namespace keldra
