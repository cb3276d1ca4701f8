#pragma once
// Greedy longest-match search over a bounded window (hash chains on three bytes), shared by the
// reduce and implode encoders.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zipenc {

class LzMatcher {
 public:
  LzMatcher(const std::vector<uint8_t>& data, size_t maxDistance, size_t maxLength)
      : data_(data), maxDistance_(maxDistance), maxLength_(maxLength), head_(1 << 15, -1), prev_(data.size(), -1) {}

  // The longest match at pos (length 0 when none of at least 3 bytes); then remembers pos.
  size_t Find(size_t pos, size_t& distance) {
    size_t best = 0;
    if (pos + 3 <= data_.size()) {
      const uint32_t h = Hash(pos);
      int chain = 64;
      for (long c = head_[h]; c >= 0 && chain-- > 0; c = prev_[static_cast<size_t>(c)]) {
        const size_t d = pos - static_cast<size_t>(c);
        if (d > maxDistance_) break;
        size_t len = 0;
        while (len < maxLength_ && pos + len < data_.size() && data_[static_cast<size_t>(c) + len] == data_[pos + len]) ++len;
        if (len > best) {
          best = len;
          distance = d;
        }
      }
    }
    Insert(pos);
    return best >= 3 ? best : 0;
  }
  void Insert(size_t pos) {
    if (pos + 3 > data_.size()) return;
    const uint32_t h = Hash(pos);
    prev_[pos] = head_[h];
    head_[h] = static_cast<long>(pos);
  }

 private:
  uint32_t Hash(size_t pos) const {
    return ((data_[pos] << 10) ^ (data_[pos + 1] << 5) ^ data_[pos + 2]) & 0x7FFF;
  }
  const std::vector<uint8_t>& data_;
  size_t maxDistance_, maxLength_;
  std::vector<long> head_, prev_;
};

}  // namespace zipenc
