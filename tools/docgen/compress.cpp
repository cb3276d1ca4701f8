// Compression of VBA containers: each 4096-byte piece becomes a chunk of flag bytes, literals
// and copy tokens found by a plain search of the piece's earlier bytes.
#include "platform/core/le.h"
#include "tools/docgen/docgen.h"

namespace docgen {

namespace {

uint32_t OffsetBits(uint32_t difference) {
  uint32_t bits = 4;
  while ((1u << bits) < difference) ++bits;
  return bits;
}

}  // namespace

Bytes Compress(const Bytes& in) {
  Bytes out{1};
  for (size_t chunk = 0; chunk < in.size() || (chunk == 0 && in.empty()); chunk += 4096) {
    if (in.empty()) break;
    const uint8_t* src = in.data() + chunk;
    uint32_t len = static_cast<uint32_t>(in.size() - chunk < 4096 ? in.size() - chunk : 4096);
    Bytes c;
    uint32_t pos = 0;
    while (pos < len) {
      size_t flagAt = c.size();
      c.push_back(0);
      for (int bit = 0; bit < 8 && pos < len; ++bit) {
        uint32_t bits = OffsetBits(pos);
        uint32_t maxLength = (0xFFFFu >> bits) + 3;
        uint32_t bestLen = 0, bestOff = 0;
        for (uint32_t off = 1; off <= pos && off <= (1u << bits); ++off) {
          uint32_t l = 0;
          while (l < maxLength && pos + l < len && src[pos + l] == src[pos + l - off]) ++l;
          if (l > bestLen) {
            bestLen = l;
            bestOff = off;
          }
        }
        if (bestLen >= 3) {
          uint16_t token = static_cast<uint16_t>(((bestOff - 1) << (16 - bits)) | (bestLen - 3));
          c.push_back(static_cast<uint8_t>(token));
          c.push_back(static_cast<uint8_t>(token >> 8));
          c[flagAt] |= static_cast<uint8_t>(1u << bit);
          pos += bestLen;
        } else {
          c.push_back(src[pos++]);
        }
      }
    }
    uint16_t header = 0xB000 | static_cast<uint16_t>(c.size() + 2 - 3);
    if (c.size() + 2 > 4098) {  // raw chunk: the piece as it stands, padded to 4096
      header = 0x3FFF;
      c.assign(src, src + len);
      c.resize(4096, 0);
    }
    out.push_back(static_cast<uint8_t>(header));
    out.push_back(static_cast<uint8_t>(header >> 8));
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

}  // namespace docgen
