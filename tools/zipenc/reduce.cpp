// Reduce: matches written as DLE sequences into a byte stream, which is then sent through
// follower sets built from that stream's own byte pairs.
#include <algorithm>
#include <array>

#include "tools/zipenc/bit_writer.h"
#include "tools/zipenc/lz_matcher.h"
#include "tools/zipenc/zipenc.h"

namespace zipenc {

namespace {

constexpr uint8_t kDle = 144;

unsigned IndexBits(size_t n) {
  unsigned bits = 1;
  while ((size_t{1} << bits) < n) ++bits;
  return bits;
}

}  // namespace

Bytes Reduce(const Bytes& data, int factor) {
  const uint32_t mask = 0xFFu >> factor;
  const size_t maxDistance = size_t{256} << factor;
  LzMatcher matcher(data, maxDistance, mask + 255 + 3);
  Bytes stream;
  for (size_t pos = 0; pos < data.size();) {
    size_t distance = 0;
    size_t len = matcher.Find(pos, distance);
    // V = 0 would read as a DLE byte: a 3-byte match needs a distance above 256.
    if (len == 3 && distance <= 256) len = 0;
    if (len == 0) {
      stream.push_back(data[pos]);
      if (data[pos] == kDle) stream.push_back(0);
      ++pos;
      continue;
    }
    const uint32_t d = static_cast<uint32_t>(distance - 1);
    const uint32_t l = static_cast<uint32_t>(len - 3);
    const uint32_t high = (d >> 8) << (8 - factor);
    stream.push_back(kDle);
    if (l < mask) {
      stream.push_back(static_cast<uint8_t>(high | l));
    } else {
      stream.push_back(static_cast<uint8_t>(high | mask));
      stream.push_back(static_cast<uint8_t>(l - mask));
    }
    stream.push_back(static_cast<uint8_t>(d & 0xFF));
    for (size_t i = 1; i < len; ++i) matcher.Insert(pos + i);
    pos += len;
  }

  // Follower sets: the most frequent successors of each byte, up to 32 of them.
  std::vector<std::array<uint32_t, 256>> pairs(256);
  for (auto& p : pairs) p.fill(0);
  uint8_t last = 0;
  for (uint8_t c : stream) {
    ++pairs[last][c];
    last = c;
  }
  std::vector<std::vector<uint8_t>> sets(256);
  for (int j = 0; j < 256; ++j) {
    std::vector<int> order;
    for (int c = 0; c < 256; ++c) {
      if (pairs[j][c] > 1) order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pairs[j][a] > pairs[j][b]; });
    if (order.size() > 32) order.resize(32);
    for (int c : order) sets[j].push_back(static_cast<uint8_t>(c));
  }

  BitWriter out;
  for (int j = 255; j >= 0; --j) {
    out.Put(static_cast<uint32_t>(sets[j].size()), 6);
    for (uint8_t c : sets[j]) out.Put(c, 8);
  }
  last = 0;
  for (uint8_t c : stream) {
    const auto& set = sets[last];
    if (set.empty()) {
      out.Put(c, 8);
    } else {
      const auto it = std::find(set.begin(), set.end(), c);
      if (it == set.end()) {
        out.Put(1, 1);
        out.Put(c, 8);
      } else {
        out.Put(0, 1);
        out.Put(static_cast<uint32_t>(it - set.begin()), IndexBits(set.size()));
      }
    }
    last = c;
  }
  return out.Finish();
}

}  // namespace zipenc
