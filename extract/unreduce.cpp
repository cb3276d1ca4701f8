// Reduce: follower sets for each byte value, then a DLE-escaped stream of bytes and matches.
#include "extract/archive_io.h"
#include "extract/zip_bits.h"
#include "extract/zip_decoders.h"

namespace extract {

namespace {

constexpr int kDle = 144;
constexpr uint32_t kMaxFollowers = 32;

struct FollowerSets {
  uint8_t length[256];
  uint8_t value[256][kMaxFollowers];
};

// Bits of a follower index for a set of n.
unsigned IndexBits(unsigned n) {
  unsigned bits = 1;
  while ((1u << bits) < n) ++bits;
  return bits;
}

}  // namespace

int Unreduce(int factor, uint8_t* window) {
  auto* sets = static_cast<FollowerSets*>(ExtractorAlloc(sizeof(FollowerSets)));
  if (!sets) return Fail(Failure::kNoMemory);
  ZipBits in;
  int result = 0;
  // The sets come in the stream from byte value 255 down to 0.
  for (int j = 255; j >= 0 && result == 0; --j) {
    const uint32_t n = in.Get(6);
    if (n > kMaxFollowers) result = Fail(Failure::kBadFollowers);
    sets->length[j] = static_cast<uint8_t>(n);
    for (uint32_t k = 0; k < n && result == 0; ++k) sets->value[j][k] = static_cast<uint8_t>(in.Get(8));
  }
  if (result == 0 && in.Overrun()) result = Fail(Failure::kInputEnded);

  const uint32_t expected = g_archive.expectedSize;
  const uint32_t lengthMask = 0xFFu >> factor;
  uint32_t produced = 0, fill = 0;
  auto put = [&](uint8_t b) {
    // The full window is written before fill wraps, and its bytes stay in place as history for
    // later matches.
    window[fill++] = b;
    ++produced;
    if (fill < kZipWindow) return 0;
    fill = 0;
    return WriteMemberData(window, kZipWindow);
  };
  uint8_t last = 0;
  int state = 0;
  uint32_t v = 0, length = 0;
  while (result == 0 && produced < expected) {
    uint32_t c;
    const uint32_t n = sets->length[last];
    if (n == 0 || in.Get(1)) {
      c = in.Get(8);
    } else {
      const uint32_t index = in.Get(IndexBits(n));
      if (index >= n) {
        result = Fail(Failure::kBadFollowers);
        break;
      }
      c = sets->value[last][index];
    }
    // Padding bits must not become output; what was decoded before them is still written after the
    // loop.
    if (in.Overrun()) break;
    // The context is the last byte of the coded stream, escapes and match fields included, not the
    // last byte put out.
    last = static_cast<uint8_t>(c);
    switch (state) {
      case 0:
        if (c == kDle) state = 1;
        else result = put(static_cast<uint8_t>(c));
        break;
      case 1:
        if (c == 0) {
          result = put(kDle);
          state = 0;
        } else {
          v = c;
          length = v & lengthMask;
          // A length field of all ones means that another length byte follows.
          state = length == lengthMask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        // With factor 2, v = 0xC5 and c = 10, the length is 5 and the distance 3 * 256 + 10 + 1 =
        // 779, so 8 bytes are copied.
        const uint32_t distance = ((v >> (8 - factor)) << 8) + c + 1;
        for (uint32_t i = 0; i < length + 3 && produced < expected && result == 0; ++i) {
          // Before the start of the member the window counts as zeros.
          const uint8_t b = distance > produced ? 0 : window[(fill - distance) & (kZipWindow - 1)];
          result = put(b);
        }
        state = 0;
        break;
      }
    }
  }
  if (result == 0) result = WriteMemberData(window, fill);
  ExtractorFree(sets);
  return result;
}

}  // namespace extract
