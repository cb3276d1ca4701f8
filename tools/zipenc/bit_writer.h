#pragma once
// Bits into bytes from the least significant bit up, as the ZIP methods send them.
#include <cstdint>
#include <vector>

namespace zipenc {

class BitWriter {
 public:
  void Put(uint32_t value, unsigned bits);
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> out_;
  uint64_t acc_ = 0;
  unsigned count_ = 0;
};

}  // namespace zipenc
