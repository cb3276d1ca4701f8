// Deflate (RFC 1951) with a 32 KB window.
#include <cstring>

#include "extract/archive_io.h"
#include "extract/zip_bits.h"
#include "extract/zip_decoders.h"
#include "extract/zip_huffman.h"

namespace extract {

namespace {

// Indexed by symbol minus 257; the extra bits are added to the base. Symbol 265 is index 8: base
// 11 with one extra bit, so lengths 11 and 12.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Code 4 has base 5 and one extra bit, so distances 5 and 6. The last code reaches 24577 + 8191 =
// 32768, the whole window.
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,    7,    9,    13,   17,    25,
                                        33,  49,  65,  97,  129,  193,  257,  385,  513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code-length code. Those at the end
// may be left out and then count as 0.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct FixedTables {
  ZipHuffman literals;
  ZipHuffman distances;
  FixedTables() {
    // The fixed code of the standard: 144 + 112 + 24 + 8 = 288 symbols. Symbols 286 and 287 take
    // up codes although CodedBlock refuses them.
    uint8_t len[288];
    memset(len, 8, 144);
    memset(len + 144, 9, 112);
    memset(len + 256, 7, 24);
    memset(len + 280, 8, 8);
    literals.Build(len, 288, ZipHuffman::Need::kAnyPrefix, false);
    memset(len, 5, 30);
    distances.Build(len, 30, ZipHuffman::Need::kAnyPrefix, false);
  }
};

// Built once; they serve every later member.
const FixedTables& Fixed() {
  static const FixedTables tables;
  return tables;
}

// Decodes one member. The window is both the history for matches and the output buffer: pos_ is
// the next place to write and also the count of bytes not yet handed to WriteMemberData. Whoever
// moves pos_ to kZipWindow must flush before the next byte.
class Inflater {
 public:
  explicit Inflater(uint8_t* window) : window_(window) {}

  int Run() {
    int result = 0;
    bool last = false;
    while (!last && result == 0) {
      last = in_.Get(1) != 0;
      switch (in_.Get(2)) {
        case 0: result = StoredBlock(); break;
        case 1: result = CodedBlock(Fixed().literals, Fixed().distances); break;
        case 2: result = DynamicBlock(); break;
        default: result = Fail(Failure::kBadBlockType); break;
      }
      if (result == 0 && in_.RanDry()) result = Fail(Failure::kInputEnded);
    }
    if (result == 0) result = Flush();
    const bool overrun = in_.Overrun();
    // This runs after a failure too. Overrun is asked first, while the bit reader still holds its
    // state.
    in_.ReturnUnreadBytes();
    return result == 0 && overrun ? Fail(Failure::kOverread) : result;
  }

 private:
  int Put(uint8_t b) {
    window_[pos_++] = b;
    return pos_ == kZipWindow ? Flush() : 0;
  }
  int Flush() {
    const int r = WriteMemberData(window_, pos_);
    // The old bytes stay in the window after a flush, so once it has been full, matches may reach
    // back a whole window from any position.
    if (pos_ == kZipWindow) wrapped_ = true;
    pos_ = 0;
    return r;
  }
  int Copy(uint32_t distance, uint32_t length) {
    // Before the first byte of the member there is nothing to copy from.
    if (distance > (wrapped_ ? kZipWindow : pos_)) return Fail(Failure::kBadDistance);
    // The short way is for a match that neither wraps nor fills the window; filling it exactly
    // needs the flush in Put. Bytes go one at a time because source and target may overlap:
    // distance 1 and length 5 repeat the last byte five times.
    if (distance <= pos_ && pos_ + length < kZipWindow) {
      uint8_t* to = window_ + pos_;
      const uint8_t* from = to - distance;
      pos_ += length;
      while (length--) *to++ = *from++;
      return 0;
    }
    while (length--) {
      // The mask wraps the source round the window, whose size must be a power of two. At position
      // 10 with distance 20 it reads index 32758.
      if (int r = Put(window_[(pos_ - distance) & (kZipWindow - 1)])) return r;
    }
    return 0;
  }

  int StoredBlock() {
    in_.AlignToByte();
    const uint32_t len = in_.Get(16);
    const uint32_t complement = in_.Get(16);
    // A length of 5 must be followed by 0xFFFA. A length of 0 is valid and gives an empty block.
    if ((len ^ 0xFFFF) != complement) return Fail(Failure::kStoredLength);
    for (uint32_t i = 0; i < len; ++i) {
      if (int r = Put(static_cast<uint8_t>(in_.Get(8)))) return r;
      if (in_.RanDry()) return Fail(Failure::kInputEnded);
    }
    return 0;
  }

  int DynamicBlock() {
    const int literalCount = static_cast<int>(in_.Get(5)) + 257;
    const int distanceCount = static_cast<int>(in_.Get(5)) + 1;
    const int lengthCodes = static_cast<int>(in_.Get(4)) + 4;
    uint8_t codeLengths[19] = {};
    for (int i = 0; i < lengthCodes; ++i) codeLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in_.Get(3));
    ZipHuffman lengthCode;
    if (!lengthCode.Build(codeLengths, 19, ZipHuffman::Need::kAnyPrefix, false)) return Fail(Failure::kBadCodeLengths);
    // Room for the largest counts the header can state, 288 and 32. Literal and distance lengths
    // form one run, so a repeat may cross from the first group into the second.
    uint8_t lengths[288 + 32] = {};
    const int total = literalCount + distanceCount;
    int i = 0;
    while (i < total) {
      const int sym = lengthCode.Decode(in_);
      if (sym < 0) return Fail(Failure::kBadCode);
      if (in_.RanDry()) return Fail(Failure::kInputEnded);
      if (sym < 16) {
        lengths[i++] = static_cast<uint8_t>(sym);
        continue;
      }
      uint8_t value = 0;
      int repeat;
      if (sym == 16) {
        if (i == 0) return Fail(Failure::kBadCodeLengths);  // nothing to repeat
        value = lengths[i - 1];
        repeat = 3 + static_cast<int>(in_.Get(2));
      } else if (sym == 17) {
        repeat = 3 + static_cast<int>(in_.Get(3));
      } else {
        repeat = 11 + static_cast<int>(in_.Get(7));
      }
      // Checked before the fill: at 300 of 310 even the shortest repeat of symbol 18, 11 zeros, is
      // refused.
      if (i + repeat > total) return Fail(Failure::kBadCodeLengths);
      while (repeat--) lengths[i++] = value;
    }
    // literalCount is at least 257, so index 256 lies among the literal lengths.
    if (lengths[256] == 0) return Fail(Failure::kBadCodeLengths);  // no end-of-block code
    ZipHuffman literals, distances;
    if (!literals.Build(lengths, literalCount, ZipHuffman::Need::kAnyPrefix, false) ||
        !distances.Build(lengths + literalCount, distanceCount, ZipHuffman::Need::kAnyPrefix, false)) {
      return Fail(Failure::kBadCodeLengths);
    }
    return CodedBlock(literals, distances);
  }

  int CodedBlock(const ZipHuffman& literals, const ZipHuffman& distances) {
    for (;;) {
      const int sym = literals.Decode(in_);
      // A failed decode is negative, so it falls in this branch and literals and matches are told
      // apart by one test.
      if (sym < 256) {
        if (sym < 0) return Fail(Failure::kBadCode);
        window_[pos_++] = static_cast<uint8_t>(sym);
        if (pos_ == kZipWindow) {
          // Literals are decoded from zero bits once the input is gone: stop at the window's end.
          if (in_.RanDry()) return Fail(Failure::kInputEnded);
          if (int r = Flush()) return r;
        }
        continue;
      }
      if (sym == 256) return 0;
      // 286 and 287 have no length, 30 and 31 no distance.
      const int lc = sym - 257;
      if (lc >= 29) return Fail(Failure::kBadCode);
      // The extra length bits come before the distance code in the stream, so this order of reads
      // is fixed.
      const uint32_t length = kLengthBase[lc] + in_.Get(kLengthExtra[lc]);
      const int dc = distances.Decode(in_);
      if (dc < 0 || dc >= 30) return Fail(Failure::kBadCode);
      const uint32_t distance = kDistanceBase[dc] + in_.Get(kDistanceExtra[dc]);
      // Tested before the copy, so a match made up from bits after the end is not written.
      if (in_.RanDry()) return Fail(Failure::kInputEnded);
      if (int r = Copy(distance, length)) return r;
    }
  }

  ZipBits in_;
  uint8_t* window_;
  uint32_t pos_ = 0;
  bool wrapped_ = false;  // the window has been filled once
};

}  // namespace

// The caller's window must hold kZipWindow bytes. Answers 0 or the failure code.
int Inflate(uint8_t* window) { return Inflater(window).Run(); }

}  // namespace extract
