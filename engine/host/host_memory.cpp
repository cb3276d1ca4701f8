#include "engine/host/host_memory.h"

#include <sys/mman.h>

#include <map>
#include <mutex>

namespace engine::host {
namespace {

// What Alloc handed out, for Free. Built on first use, not by a static initialiser: the engine
// library allocates from its own load on, while its initialisers may still be running.
struct Blocks {
  std::mutex mutex;
  std::map<void*, size_t> sizes;
};
Blocks& TheBlocks() {
  static Blocks blocks;
  return blocks;
}

}  // namespace

void* ENGINE_HOSTCALL Alloc(uint32_t size) {
  if (size == 0) size = 1;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  Blocks& b = TheBlocks();
  std::lock_guard<std::mutex> l(b.mutex);
  b.sizes.insert_or_assign(p, size);
  return p;
}

uint16_t ENGINE_HOSTCALL Free(void* block) {
  size_t size = 0;
  {
    Blocks& b = TheBlocks();
    std::lock_guard<std::mutex> l(b.mutex);
    auto it = b.sizes.find(block);
    if (it == b.sizes.end()) return kHostFailure;
    size = it->second;
    b.sizes.erase(it);
  }
  return munmap(block, size) == 0 ? 0 : kHostFailure;
}

}  // namespace engine::host
