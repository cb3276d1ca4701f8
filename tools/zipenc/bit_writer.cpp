/*
 * Put adds bits above those still waiting in a 64-bit accumulator and moves out whole bytes;
 * Finish pads the last byte with zero bits and resets.
 */
#include "tools/zipenc/bit_writer.h"

namespace zipenc {

void BitWriter::Put(uint32_t value, unsigned bits) {
  acc_ |= static_cast<uint64_t>(value & ((uint64_t{1} << bits) - 1)) << count_;
  count_ += bits;
  while (count_ >= 8) {
    out_.push_back(static_cast<uint8_t>(acc_));
    acc_ >>= 8;
    count_ -= 8;
  }
}

std::vector<uint8_t> BitWriter::Finish() {
  if (count_) out_.push_back(static_cast<uint8_t>(acc_));
  acc_ = 0;
  count_ = 0;
  return std::move(out_);
}

}  // namespace zipenc
