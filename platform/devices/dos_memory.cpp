/*
 * Places a block of memory at fixed addresses and fills it from a file, so that a linear address
 * can be used directly as a pointer. The mapping is made once and refilled on every MapDosMemory
 * call; until one succeeds, the lookups fail.
 */
#include "platform/devices/dos_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "platform/root/root.h"

namespace plat::devices {
namespace {

std::mutex g_mutex;
bool g_mapped = false;

}  // namespace

bool MapDosMemory() {
  std::lock_guard<std::mutex> l(g_mutex);
  void* want = reinterpret_cast<void*>(static_cast<uintptr_t>(kDosMemoryStart));
  size_t size = kDosMemoryEnd - kDosMemoryStart;
  if (!g_mapped) {
#ifdef MAP_FIXED_NOREPLACE
    int fixed = MAP_FIXED_NOREPLACE;
#else
    int fixed = MAP_FIXED;
#endif
    void* p = mmap(want, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | fixed, -1, 0);
    if (p == MAP_FAILED) return false;
    // A kernel that does not know the no-replace flag treats the address as a hint and may map
    // elsewhere.
    if (p != want) {
      munmap(p, size);
      return false;
    }
    g_mapped = true;
  }
  // Refill from the image each time: zeros, then whatever part of the range the file holds.
  memset(want, 0, size);
  int fd = open(plat::root::HostPath("dosmem.bin").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    uint8_t* dst = static_cast<uint8_t*>(want);
    size_t done = 0;
    while (done < size) {
      // File offsets equal linear addresses. Reads may come back short, hence the loop; end of
      // file or an error leaves the rest zero.
      ssize_t n = pread(fd, dst + done, size - done, static_cast<off_t>(kDosMemoryStart + done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
  return true;
}

bool DosMemoryMapped(uint32_t linear, uint32_t size) {
  std::lock_guard<std::mutex> l(g_mutex);
  // Compares size with the room left instead of adding, since linear + size could wrap. At 0xAFFF0
  // up to 0x10 bytes fit.
  return g_mapped && linear >= kDosMemoryStart && linear <= kDosMemoryEnd && size <= kDosMemoryEnd - linear;
}

const uint8_t* DosMemoryAt(uint32_t linear, uint32_t size) {
  if (!DosMemoryMapped(linear, size)) return nullptr;
  return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(linear));
}

}  // namespace plat::devices
