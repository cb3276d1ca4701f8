// ARJ's compressed methods: 1 to 3 (Huffman-coded LZ77 in blocks) and 4 (fast, Elias-style
// codes), both over a 26624-byte window with bits read from the most significant end.
#include <cstring>
#include <new>

#include "extract/archive_io.h"
#include "extract/arj_internal.h"

namespace extract {

namespace {

constexpr int kLiteralCodes = 510;   // 256 bytes and match lengths 3 to 256
constexpr int kLengthCodes = 19;     // the pre-codes of the literal code lengths
constexpr int kPositionCodes = 17;
constexpr int kMaxCodeLength = 16;
constexpr int kMaxPadBytes = 8;

// Bits from the member's packed bytes, the first bit being the most significant of the first
// byte; past the packed bytes zero bytes come in (a few: more means the data is broken).
class ArjBits {
 public:
  uint32_t Peek16() {
    Need(16);
    return static_cast<uint32_t>(acc_ >> (count_ - 16)) & 0xFFFF;
  }
  uint32_t Get(unsigned n) {
    if (n == 0) return 0;
    Need(n);
    count_ -= n;
    return static_cast<uint32_t>(acc_ >> count_) & ((1u << n) - 1);
  }
  void Drop(unsigned n) { count_ -= n; }
  bool RanDry() const { return padBytes_ > kMaxPadBytes; }

 private:
  void Need(unsigned n) {
    while (count_ < n) {
      int b = ReadPackedByte();
      if (b < 0) {
        b = 0;
        ++padBytes_;
      }
      acc_ = (acc_ << 8) | static_cast<uint64_t>(b);
      count_ += 8;
    }
  }
  uint64_t acc_ = 0;
  unsigned count_ = 0;
  unsigned padBytes_ = 0;
};

// A canonical prefix code with a direct table of tableBits for the short codes; a table of one
// symbol and no bits stands for ARJ's "count 0" form.
template <int kSymbols, int kTableBits>
class ArjCode {
 public:
  void SetSingle(int symbol) { single_ = symbol; }
  // False unless the lengths form a complete code.
  bool Build(const uint8_t* lengths) {
    single_ = -1;
    memset(count_, 0, sizeof count_);
    memset(table_, 0, sizeof table_);
    memcpy(lengths_, lengths, kSymbols);
    for (int s = 0; s < kSymbols; ++s) {
      if (lengths[s] > kMaxCodeLength) return false;
      ++count_[lengths[s]];
    }
    count_[0] = 0;
    uint32_t room = 1u << kMaxCodeLength;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      const uint32_t used = static_cast<uint32_t>(count_[len]) << (kMaxCodeLength - len);
      if (used > room) return false;
      room -= used;
    }
    if (room != 0) return false;
    uint16_t offset[kMaxCodeLength + 2] = {};
    for (int len = 1; len <= kMaxCodeLength; ++len) offset[len + 1] = offset[len] + count_[len];
    uint32_t next[kMaxCodeLength + 1] = {};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code = (code + count_[len - 1]) << 1;
      next[len] = code;
    }
    for (int s = 0; s < kSymbols; ++s) {
      const int len = lengths[s];
      if (!len) continue;
      sorted_[offset[len]++] = static_cast<uint16_t>(s);
      const uint32_t c = next[len]++;
      if (len > kTableBits) continue;
      const uint32_t from = c << (kTableBits - len);
      for (uint32_t i = 0; i < (1u << (kTableBits - len)); ++i) table_[from + i] = static_cast<uint16_t>(s + 1);
    }
    return true;
  }
  int Decode(ArjBits& in) const {
    if (single_ >= 0) return single_;
    const uint32_t bits = in.Peek16();
    const int entry = table_[bits >> (16 - kTableBits)];
    if (entry) {
      in.Drop(lengths_[entry - 1]);
      return entry - 1;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code |= static_cast<int>((bits >> (16 - len)) & 1);
      const int n = count_[len];
      if (code - first < n) {
        in.Drop(static_cast<unsigned>(len));
        return sorted_[index + code - first];
      }
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  int single_ = -1;
  uint8_t lengths_[kSymbols] = {};
  uint16_t count_[kMaxCodeLength + 1] = {};
  uint16_t sorted_[kSymbols] = {};
  uint16_t table_[1 << kTableBits] = {};  // symbol + 1 of a short code; 0 under a long one
};

}  // namespace

struct ArjTables {
  ArjCode<kLiteralCodes, 12> literals;
  ArjCode<kLengthCodes, 8> lengths;
  ArjCode<kPositionCodes, 8> positions;
};

ArjTables* NewArjTables() {
  static_assert(sizeof(ArjTables) <= 0xFFFF);
  void* block = ExtractorAlloc(sizeof(ArjTables));
  return block ? new (block) ArjTables : nullptr;
}

void FreeArjTables(ArjTables* tables) { ExtractorFree(tables); }

namespace {

// The window of one member, written out each time it fills.
class ArjWindow {
 public:
  ArjWindow() : buffer_(static_cast<uint8_t*>(HostBlock(kArjWindow))) {}
  ~ArjWindow() { FreeHostBlock(buffer_); }
  bool Ok() const { return buffer_ != nullptr; }
  bool Put(uint8_t b) {
    buffer_[pos_++] = b;
    ++produced_;
    if (pos_ < kArjWindow) return true;
    pos_ = 0;
    return WriteMemberRaw(buffer_, kArjWindow) != 0;
  }
  // A match from distance + 1 bytes back; never beyond the window or before the first byte.
  bool Copy(uint32_t distance, uint32_t length) {
    if (distance >= kArjWindow || distance + 1 > produced_) return ArjFail(Failure::kBadDistance);
    uint32_t from = pos_ >= distance + 1 ? pos_ - distance - 1 : pos_ + kArjWindow - distance - 1;
    while (length--) {
      const uint8_t b = buffer_[from];
      if (++from == kArjWindow) from = 0;
      if (!Put(b)) return false;
    }
    return true;
  }
  bool Finish() { return WriteMemberRaw(buffer_, pos_) != 0; }
  uint64_t Produced() const { return produced_; }

 private:
  uint8_t* buffer_;
  uint32_t pos_ = 0;
  uint64_t produced_ = 0;
};

// The code lengths of the pre-codes or the position codes: a count, then 3-bit lengths that a
// run of one bits lengthens; after the special index a 2-bit count of zero lengths.
template <int kSymbols, int kBits>
bool ReadShortLengths(ArjBits& in, ArjCode<kSymbols, kBits>& code, unsigned countBits, int special) {
  const uint32_t n = in.Get(countBits);
  if (n == 0) {
    const uint32_t symbol = in.Get(countBits);
    if (symbol >= kSymbols) return ArjFail(Failure::kBadCodeLengths);
    code.SetSingle(static_cast<int>(symbol));
    return true;
  }
  if (n > kSymbols) return ArjFail(Failure::kBadCodeLengths);
  uint8_t lengths[kSymbols] = {};
  uint32_t i = 0;
  while (i < n) {
    const uint32_t bits = in.Peek16();
    uint32_t len = bits >> 13;
    if (len == 7) {
      for (uint32_t mask = 1u << 12; mask & bits; mask >>= 1) ++len;
    }
    if (len > kMaxCodeLength) return ArjFail(Failure::kBadCodeLengths);
    in.Drop(len < 7 ? 3 : len - 3);
    lengths[i++] = static_cast<uint8_t>(len);
    if (static_cast<int>(i) == special) {
      uint32_t zeros = in.Get(2);
      if (i + zeros > kSymbols) return ArjFail(Failure::kBadCodeLengths);
      while (zeros--) lengths[i++] = 0;
    }
  }
  return code.Build(lengths) || ArjFail(Failure::kBadCodeLengths);
}

bool ReadLiteralLengths(ArjBits& in, ArjTables& t) {
  const uint32_t n = in.Get(9);
  if (n == 0) {
    const uint32_t symbol = in.Get(9);
    if (symbol >= kLiteralCodes) return ArjFail(Failure::kBadCodeLengths);
    t.literals.SetSingle(static_cast<int>(symbol));
    return true;
  }
  if (n > kLiteralCodes) return ArjFail(Failure::kBadCodeLengths);
  uint8_t lengths[kLiteralCodes] = {};
  uint32_t i = 0;
  while (i < n) {
    const int c = t.lengths.Decode(in);
    if (c < 0) return ArjFail(Failure::kBadCode);
    if (c > 2) {
      lengths[i++] = static_cast<uint8_t>(c - 2);
      continue;
    }
    uint32_t zeros = c == 0 ? 1 : c == 1 ? in.Get(4) + 3 : in.Get(9) + 20;
    if (i + zeros > kLiteralCodes) return ArjFail(Failure::kBadCodeLengths);
    while (zeros--) lengths[i++] = 0;
  }
  return t.literals.Build(lengths) || ArjFail(Failure::kBadCodeLengths);
}

}  // namespace

int DecodeArjLz(ArjTables& t) {
  ArjWindow window;
  if (!window.Ok()) return Fail(Failure::kNoMemory), 0;
  ArjBits in;
  const uint64_t size = g_archive.expectedSize;
  uint16_t blockLeft = 0;
  bool good = true;
  while (good && window.Produced() < size) {
    if (blockLeft == 0) {
      blockLeft = static_cast<uint16_t>(in.Get(16));
      good = ReadShortLengths(in, t.lengths, 5, 3) && ReadLiteralLengths(in, t) &&
             ReadShortLengths(in, t.positions, 5, -1);
      if (!good) break;
    }
    --blockLeft;
    const int c = t.literals.Decode(in);
    if (c < 0) {
      good = ArjFail(Failure::kBadCode);
    } else if (c < 256) {
      good = window.Put(static_cast<uint8_t>(c));
    } else {
      const uint32_t length = static_cast<uint32_t>(c) - 253;
      const int k = t.positions.Decode(in);
      if (k < 0) {
        good = ArjFail(Failure::kBadCode);
        break;
      }
      const uint32_t p = k == 0 ? 0 : (1u << (k - 1)) + in.Get(static_cast<unsigned>(k - 1));
      good = window.Copy(p, length);
    }
    if (in.RanDry()) good = ArjFail(Failure::kInputEnded);
  }
  return window.Finish() && good ? 1 : 0;
}

int DecodeArjFast() {
  ArjWindow window;
  if (!window.Ok()) return Fail(Failure::kNoMemory), 0;
  ArjBits in;
  const uint64_t size = g_archive.expectedSize;
  bool good = true;
  while (good && window.Produced() < size) {
    uint32_t code = 0, width = 0;
    for (; width < 7 && in.Get(1); ++width) code += 1u << width;
    code += in.Get(width);
    if (code == 0) {
      good = window.Put(static_cast<uint8_t>(in.Get(8)));
    } else {
      uint32_t p = 0;
      width = 9;
      for (; width < 13 && in.Get(1); ++width) p += 1u << width;
      p += in.Get(width);
      good = window.Copy(p, code + 2);
    }
    if (in.RanDry()) good = ArjFail(Failure::kInputEnded);
  }
  return window.Finish() && good ? 1 : 0;
}

}  // namespace extract
