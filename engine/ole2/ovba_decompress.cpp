// Decompression of the compressed containers of VBA projects (the published VBA file format):
// chunks of flag bytes, literals and copy tokens whose offset width grows with the position.
#include <cstring>

#include "engine/ole2/ole2_reader.h"
#include "platform/core/le.h"

namespace engine::ole2 {

namespace {

constexpr uint32_t kChunkSize = 4096;

uint32_t OffsetBits(uint32_t difference) {
  uint32_t bits = 4;
  while ((1u << bits) < difference) ++bits;
  return bits > 12 ? 12 : bits;
}

}  // namespace

uint32_t DecompressContainer(const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap) {
  if (n < 1 || in[0] != 1) return 0;
  uint32_t ip = 1, op = 0;
  while (n - ip >= 2) {
    uint16_t header = plat::core::Le16(in + ip);
    if (((header >> 12) & 7) != 3) break;
    uint32_t chunkEnd = ip + (header & 0x0FFF) + 3;
    if (chunkEnd > n) chunkEnd = n;
    ip += 2;
    uint32_t chunkStart = op;
    if (!(header & 0x8000)) {
      // A raw chunk: 4096 bytes as they stand.
      if (cap - op < kChunkSize || n - ip < kChunkSize) return 0;
      memcpy(out + op, in + ip, kChunkSize);
      op += kChunkSize;
      ip += kChunkSize;
      continue;
    }
    while (ip < chunkEnd) {
      uint8_t flags = in[ip++];
      for (int bit = 0; bit < 8 && ip < chunkEnd; ++bit) {
        if (!(flags & (1u << bit))) {
          if (op >= cap) return 0;
          out[op++] = in[ip++];
          continue;
        }
        if (chunkEnd - ip < 2) return 0;
        uint16_t token = plat::core::Le16(in + ip);
        ip += 2;
        uint32_t difference = op - chunkStart;
        uint32_t bits = OffsetBits(difference);
        uint32_t lengthMask = 0xFFFFu >> bits;
        uint32_t length = (token & lengthMask) + 3;
        uint32_t offset = (token >> (16 - bits)) + 1;
        if (offset > difference) return 0;
        if (cap - op < length) return 0;
        for (uint32_t i = 0; i < length; ++i, ++op) out[op] = out[op - offset];
      }
    }
  }
  return op;
}

}  // namespace engine::ole2
