#pragma once
// Encoders of the early ZIP methods, written for the tests of our extractors: their output is
// checked against the system's unzip (shrink, implode) and against hand-checked vectors (reduce).
#include <cstdint>
#include <string>
#include <vector>

namespace zipenc {

using Bytes = std::vector<uint8_t>;

// Method 1. clearEvery > 0 also sends a partial clear after every clearEvery codes (besides the
// one the full table forces), so small inputs exercise it.
Bytes Shrink(const Bytes& data, int clearEvery = 0);
// Methods 2 to 5: factor 1 to 4.
Bytes Reduce(const Bytes& data, int factor);
// Method 6: flag bit 1 (eightK) and flag bit 2 (literalTree).
Bytes Implode(const Bytes& data, bool eightK, bool literalTree);

struct Member {
  std::string name;
  uint16_t method = 0;
  uint16_t flags = 0;
  Bytes packed;
  uint32_t crc = 0;
  uint32_t size = 0;
};

// method: "store", "shrink", "shrink-clear", "reduce1".."reduce4", "implode4k2", "implode4k3",
// "implode8k2", "implode8k3". False for an unknown name.
bool Encode(const std::string& method, const std::string& name, const Bytes& data, Member& out);
// A whole archive: local headers and data, central directory, end record.
Bytes WriteZip(const std::vector<Member>& members);

}  // namespace zipenc
