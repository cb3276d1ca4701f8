/*
 * Marks each byte pair found at the permitted starts of a buffer in a 65536-bit table.
 */
#include "engine/byte_pairs.h"

#include <cstring>


namespace engine {

void BytePairs::Build(const ScanBuffer& buffer) {
  memset(bits_, 0, sizeof bits_);
  if (!buffer.present || !buffer.data || buffer.end <= buffer.data) return;
  size_t size = static_cast<size_t>(buffer.end - buffer.data);
  size_t starts = size - 1 < kMaxBufferWindow ? size - 1 : kMaxBufferWindow;
  for (size_t p = 0; p < starts; ++p) {
    uint32_t pair = (uint32_t{buffer.data[p]} << 8) | buffer.data[p + 1];
    // Bytes 0x12, 0x34 set bit 52 of word 72.
    bits_[pair >> 6] |= uint64_t{1} << (pair & 63);
  }
}


}  // namespace engine
