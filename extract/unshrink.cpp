// Shrink: LZW with codes of 9 to 13 bits, control code 256 (1: wider codes, 2: free every leaf).
#include "extract/archive_io.h"
#include "extract/zip_bits.h"
#include "extract/zip_decoders.h"

namespace extract {

namespace {

constexpr uint32_t kCodes = 8192;
constexpr uint16_t kRoot = 256;
// A parent word holds the parent code and two flags.
constexpr uint16_t kCodeMask = 0x1FFF;
constexpr uint16_t kFree = 0x2000;
constexpr uint16_t kHasChild = 0x4000;
constexpr uint32_t kValuesAt = 16386;
constexpr uint32_t kStackAt = 24579;
constexpr uint32_t kStackSize = 8193;

class Unshrinker {
 public:
  Unshrinker(uint8_t* work, uint8_t* output)
      : parent_(reinterpret_cast<uint16_t*>(work)), value_(work + kValuesAt), stack_(work + kStackAt), out_(output) {
    for (uint32_t c = 0; c < kCodes; ++c) {
      parent_[c] = c < 256 ? kRoot : kFree;
      value_[c] = static_cast<uint8_t>(c);
    }
  }

  int Run() {
    const uint32_t expected = g_archive.expectedSize;
    uint32_t codeSize = 9;
    uint32_t old = in_.Get(codeSize);
    if (in_.Overrun()) return Flush();
    if (old >= 256) return Fail(Failure::kBadCode);
    uint8_t first = static_cast<uint8_t>(old);
    if (int r = Put(first)) return r;
    uint32_t lastFree = kRoot;
    while (produced_ < expected) {
      uint32_t code = in_.Get(codeSize);
      if (in_.Overrun()) break;
      if (code == kRoot) {
        const uint32_t control = in_.Get(codeSize);
        if (in_.Overrun()) break;
        if (control == 1) {
          if (++codeSize > 13) return Fail(Failure::kBadCodeSize);
        } else if (control == 2) {
          PartialClear(lastFree);
          lastFree = kRoot;
        } else {
          return Fail(Failure::kBadCodeSize);
        }
        continue;
      }
      uint32_t freeCode = lastFree + 1;
      while (freeCode < kCodes && parent_[freeCode] != kFree) ++freeCode;
      const uint32_t current = code;
      uint32_t depth = 0;
      if (parent_[code] == kFree) {
        // The code about to be made: the previous string and its own first byte.
        if (code != freeCode) return Fail(Failure::kBadCode);
        stack_[depth++] = first;
        code = old;
      }
      while (code != kRoot) {
        if (depth >= kStackSize || parent_[code] == kFree) return Fail(Failure::kBadCode);
        stack_[depth++] = value_[code];
        code = parent_[code] & kCodeMask;
      }
      first = stack_[depth - 1];
      while (depth) {
        if (int r = Put(stack_[--depth])) return r;
      }
      if (freeCode >= kCodes) return Fail(Failure::kBadCode);
      parent_[freeCode] = static_cast<uint16_t>(old);
      value_[freeCode] = first;
      lastFree = freeCode;
      old = current;
    }
    return Flush();
  }

 private:
  // Frees the leaves among the codes made since the last clear, up to the last one made; a
  // parent above that range keeps its mark for the next clear. The system's unzip clears so,
  // and the archives it reads must come out the same here.
  void PartialClear(uint32_t lastMade) {
    for (uint32_t c = kRoot + 1; c <= lastMade && c < kCodes; ++c) {
      const uint16_t p = parent_[c] & kCodeMask;
      if (p > kRoot) parent_[p] |= kHasChild;
    }
    for (uint32_t c = kRoot + 1; c <= lastMade && c < kCodes; ++c) {
      if (parent_[c] & kHasChild) parent_[c] &= static_cast<uint16_t>(~kHasChild);
      else parent_[c] = kFree;
    }
  }
  int Put(uint8_t b) {
    out_[fill_++] = b;
    ++produced_;
    return fill_ == kShrinkOutput ? Flush() : 0;
  }
  int Flush() {
    const int r = WriteMemberData(out_, fill_);
    fill_ = 0;
    return r;
  }

  ZipBits in_;
  uint16_t* parent_;
  uint8_t* value_;
  uint8_t* stack_;
  uint8_t* out_;
  uint32_t fill_ = 0;
  uint32_t produced_ = 0;
};

}  // namespace

int Unshrink(uint8_t* work, uint8_t* output) { return Unshrinker(work, output).Run(); }

}  // namespace extract
