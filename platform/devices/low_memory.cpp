/*
 * Gets memory from an anonymous mmap, limited by MAP_32BIT on x86-64, and turns failure into null.
 */
#include "platform/devices/low_memory.h"

#include <sys/mman.h>

namespace plat::devices {

void* AllocLow32(size_t size) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(__x86_64__)
  flags |= MAP_32BIT;
#endif
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

}  // namespace plat::devices
