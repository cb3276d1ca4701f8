#pragma once
// Canonical prefix codes read from a ZipBits stream (deflate, and implode with its bits
// inverted): a direct table for short codes, a walk by code counts for the long ones.
#include <cstdint>

#include "extract/zip_bits.h"

namespace extract {

class ZipHuffman {
 public:
  static constexpr int kMaxSymbols = 288;
  static constexpr int kMaxLength = 16;
  static constexpr int kFastBits = 10;

  enum class Need { kAnyPrefix, kComplete };
  // False when the lengths over-subscribe the code, or are incomplete where kComplete is asked.
  // inverted: every bit of the stream is sent inverted (implode's trees).
  bool Build(const uint8_t* lengths, int symbols, Need need, bool inverted);
  // The next symbol, or -1 for a code that stands for none.
  int Decode(ZipBits& in) const {
    uint32_t bits = in.Peek(kFastBits);
    const uint16_t e = fast_[bits];
    if (e) {
      in.Drop(e & 0x1F);
      return e >> 5;
    }
    return DecodeSlow(in);
  }

 private:
  int DecodeSlow(ZipBits& in) const;
  uint16_t fast_[1 << kFastBits] = {};  // (symbol << 5) | length; 0: longer code
  uint16_t count_[kMaxLength + 1] = {};
  uint16_t sorted_[kMaxSymbols] = {};
  bool inverted_ = false;
};

}  // namespace extract
