#include "platform/core/crc32.h"

#include <mutex>

namespace plat::core {

void BuildCrc32Table(uint32_t table[256]) {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
}

const uint32_t* Crc32Table() {
  static uint32_t table[256];
  static std::once_flag once;
  std::call_once(once, [] { BuildCrc32Table(table); });
  return table;
}

uint32_t Crc32Raw(const uint32_t table[256], uint32_t reg, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) reg = table[(reg ^ p[i]) & 0xFF] ^ (reg >> 8);
  return reg;
}

uint32_t Crc32Update(uint32_t crc, const void* data, size_t size) {
  return ~Crc32Raw(Crc32Table(), ~crc, data, size);
}

}  // namespace plat::core
