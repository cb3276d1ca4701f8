// Shrink: the encoder keeps the decoder's very table (new codes at the lowest free code, one
// code behind the encoder's own view) so that the two never disagree, also across partial
// clears. A clear is sent only right after a one-byte code: that code can never be freed, so
// the entry the decoder adds next has a live parent.
#include <cstring>

#include "tools/zipenc/bit_writer.h"
#include "tools/zipenc/zipenc.h"

namespace zipenc {

namespace {

constexpr int kCodes = 8192;
constexpr uint16_t kNone = 0;
constexpr int kFirstFree = 257;
// The decoder's parent word: parent code and two flags.
constexpr uint16_t kCodeMask = 0x1FFF;
constexpr uint16_t kFree = 0x2000;
constexpr uint16_t kHasChild = 0x4000;

class Shrinker {
 public:
  Shrinker() : child_(static_cast<size_t>(kCodes) * 256, kNone), parent_(kCodes, kFree), value_(kCodes, 0) {
    for (int c = 0; c < 256; ++c) parent_[c] = 256;
  }

  Bytes Run(const Bytes& data, int clearEvery) {
    if (data.empty()) return {};
    Put(data[0]);
    int old = data[0];
    size_t oldPos = 0, oldLen = 1, pos = 1;
    int sinceClear = 1;
    while (pos < data.size()) {
      const int freeCode = NextFree();
      const bool clearAfter = freeCount_ == 1 || (clearEvery > 0 && sinceClear >= clearEvery);
      int code = data[pos];
      size_t len = 1;
      if (!clearAfter) {
        while (pos + len < data.size()) {
          const uint16_t next = child_[static_cast<size_t>(code) * 256 + data[pos + len]];
          if (next == kNone) break;
          code = next;
          ++len;
        }
        // The entry the decoder is about to make: the previous string and its first byte.
        if (pos + oldLen < data.size() && oldLen + 1 > len &&
            memcmp(&data[pos], &data[oldPos], oldLen) == 0 && data[pos + oldLen] == data[oldPos]) {
          code = freeCode;
          len = oldLen + 1;
        }
      }
      Put(code);
      // What the decoder adds on reading this code.
      Add(freeCode, old, data[pos]);
      old = code;
      oldPos = pos;
      oldLen = len;
      pos += len;
      ++sinceClear;
      if (clearAfter) {
        Control(2);
        PartialClear();
        sinceClear = 0;
      }
    }
    return out_.Finish();
  }

 private:
  void Put(int code) {
    if (code >= (1 << codeSize_)) Control(1);
    out_.Put(static_cast<uint32_t>(code), static_cast<unsigned>(codeSize_));
  }
  void Control(int what) {
    out_.Put(256, static_cast<unsigned>(codeSize_));
    out_.Put(static_cast<uint32_t>(what), static_cast<unsigned>(codeSize_));
    if (what == 1) ++codeSize_;
  }
  int NextFree() {
    int c = lastFree_ + 1;
    while (c < kCodes && parent_[c] != kFree) ++c;
    return c;
  }
  void Add(int code, int parent, uint8_t value) {
    parent_[code] = static_cast<uint16_t>(parent);
    value_[code] = value;
    child_[static_cast<size_t>(parent) * 256 + value] = static_cast<uint16_t>(code);
    lastFree_ = code;
    --freeCount_;
  }
  // Exactly the decoder's clear: the leaves among the codes up to the last one made.
  void PartialClear() {
    for (int c = kFirstFree; c <= lastFree_ && c < kCodes; ++c) {
      const int p = parent_[c] & kCodeMask;
      if (p >= kFirstFree) parent_[p] |= kHasChild;
    }
    for (int c = kFirstFree; c <= lastFree_ && c < kCodes; ++c) {
      if (parent_[c] & kHasChild) {
        parent_[c] &= static_cast<uint16_t>(~kHasChild);
        continue;
      }
      if (parent_[c] != kFree) {
        uint16_t& link = child_[static_cast<size_t>(parent_[c] & kCodeMask) * 256 + value_[c]];
        if (link == c) link = kNone;
      }
      parent_[c] = kFree;
    }
    freeCount_ = 0;
    for (int c = kFirstFree; c < kCodes; ++c) freeCount_ += parent_[c] == kFree;
    lastFree_ = 256;
  }

  BitWriter out_;
  std::vector<uint16_t> child_;
  std::vector<uint16_t> parent_;
  std::vector<uint8_t> value_;
  int codeSize_ = 9;
  int lastFree_ = 256;
  int freeCount_ = kCodes - kFirstFree;
};

}  // namespace

Bytes Shrink(const Bytes& data, int clearEvery) { return Shrinker().Run(data, clearEvery); }

}  // namespace zipenc
