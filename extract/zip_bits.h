#pragma once
// The bit reader of the ZIP decoders: bits in order from the least significant bit of each
// packed byte. Past the member's packed bytes zero bytes come in, counted, so a decoder can tell
// that it has used bits that are not there.
#include <cstdint>

#include "extract/archive_io.h"

namespace extract {

class ZipBits {
 public:
  // n is at most 24; the buffer is filled to more than 24 bits at once.
  void Need(unsigned n) {
    if (count_ >= n) return;
    do {
      int b = ReadPackedByte();
      if (b < 0) {
        b = 0;
        ++padBytes_;
      }
      bits_ |= static_cast<uint32_t>(b) << count_;
      count_ += 8;
    } while (count_ <= 24);
  }
  uint32_t Peek(unsigned n) {
    Need(n);
    return bits_ & ((1u << n) - 1);
  }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
  }
  uint32_t Get(unsigned n) {
    const uint32_t v = Peek(n);
    Drop(n);
    return v;
  }
  void AlignToByte() { Drop(count_ % 8); }
  // More than a few zero bytes past the end: the data is broken, stop decoding.
  bool RanDry() const { return padBytes_ > 8; }
  // True when bits past the member's packed bytes were used.
  bool Overrun() const { return padBytes_ * 8 > count_; }
  // Gives the whole bytes still unread back to the archive, so that the read position is where
  // the decoder really stopped (a data descriptor may follow).
  void ReturnUnreadBytes() {
    const unsigned whole = count_ / 8;
    const unsigned real = whole > padBytes_ ? whole - padBytes_ : 0;
    SetReadPosition(ReadPosition() - real);
    g_archive.packedLeft += real;
    bits_ = 0;
    count_ = 0;
    padBytes_ = 0;
  }

 private:
  uint32_t bits_ = 0;
  unsigned count_ = 0;
  unsigned padBytes_ = 0;
};

}  // namespace extract
