#include "platform/core/crc32.h"

#include <mutex>

#include "platform/core/le.h"

namespace plat::core {

namespace {

// Slicing by eight: slice[k][n] is the register step of byte n followed by k zero bytes, so
// eight bytes take eight look-ups and no loop-carried dependency per byte.
struct SlicedTables {
  uint32_t slice[8][256];
  SlicedTables() {
    BuildCrc32Table(slice[0]);
    for (int n = 0; n < 256; ++n) {
      for (int k = 1; k < 8; ++k) slice[k][n] = slice[0][slice[k - 1][n] & 0xFF] ^ (slice[k - 1][n] >> 8);
    }
  }
};

const SlicedTables& Sliced() {
  static const SlicedTables tables;
  return tables;
}

}  // namespace

void BuildCrc32Table(uint32_t table[256]) {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
}

const uint32_t* Crc32Table() { return Sliced().slice[0]; }

uint32_t Crc32Raw(const uint32_t table[256], uint32_t reg, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (size >= 16) {
    const auto& s = Sliced().slice;
    while (size >= 8) {
      const uint32_t low = reg ^ Le32(p);
      const uint32_t high = Le32(p + 4);
      reg = s[7][low & 0xFF] ^ s[6][(low >> 8) & 0xFF] ^ s[5][(low >> 16) & 0xFF] ^ s[4][low >> 24] ^
            s[3][high & 0xFF] ^ s[2][(high >> 8) & 0xFF] ^ s[1][(high >> 16) & 0xFF] ^ s[0][high >> 24];
      p += 8;
      size -= 8;
    }
  }
  for (size_t i = 0; i < size; ++i) reg = table[(reg ^ p[i]) & 0xFF] ^ (reg >> 8);
  return reg;
}

uint32_t Crc32Update(uint32_t crc, const void* data, size_t size) {
  return ~Crc32Raw(Crc32Table(), ~crc, data, size);
}

}  // namespace plat::core
