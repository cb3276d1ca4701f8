/*
 * Allocates zero-filled memory in whole units, from the heap or as an anonymous mapping, and wipes
 * it before giving it back. When the allocation fails, the pointer stays null and the size 0, so
 * callers check the status after construction.
 */
#include "monitor/lib/helpers/buffers.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace umx {
namespace {
constexpr size_t kUnit = 4096;
size_t RoundUp(size_t size) {
  // Sizes 0 and 1 both give 4096; 4097 gives 8192.
  if (size == 0) return kUnit;
  // Rounding up could wrap here, so 0 tells the constructors to allocate nothing.
  if (size > SIZE_MAX - kUnit) return 0;
  return (size + kUnit - 1) / kUnit * kUnit;
}
}  // namespace

HeapBuffer::HeapBuffer(size_t size) {
  size_t rounded = RoundUp(size);
  if (rounded) data_ = static_cast<uint8_t*>(calloc(1, rounded));
  if (data_) size_ = rounded;
}

HeapBuffer::~HeapBuffer() {
  if (data_) {
    std::memset(data_, 0, size_);
    free(data_);
  }
}

int MemoryBuffer::Fill(uint8_t value) {
  if (!data_) return -1;
  std::memset(data_, value, size_);
  return 0;
}

VirtualBuffer::VirtualBuffer(size_t size) {
  size_t rounded = RoundUp(size);
  if (!rounded) return;
  void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  data_ = static_cast<uint8_t*>(p);
  size_ = rounded;
}

VirtualBuffer::~VirtualBuffer() {
  if (data_) {
    std::memset(data_, 0, size_);
    munmap(data_, size_);
  }
}

}  // namespace umx
