// Implode: greedy matches, then Shannon-Fano trees (every symbol gets a code, all codes
// together complete) sent as runs of (count, bit length), and codes sent with their bits
// inverted, most significant bit first.
#include <algorithm>
#include <queue>

#include "tools/zipenc/bit_writer.h"
#include "tools/zipenc/lz_matcher.h"
#include "tools/zipenc/zipenc.h"

namespace zipenc {

namespace {

// Prefix-code lengths for every symbol (counts raised by one), at most 16 bits.
std::vector<uint8_t> CodeLengths(std::vector<uint64_t> counts) {
  const size_t n = counts.size();
  for (;;) {
    // Nodes 0 to n-1 are the symbols themselves, marked as leaves by -1; joined nodes are appended
    // behind them.
    struct Node {
      uint64_t weight;
      int left, right;
    };
    std::vector<Node> nodes;
    using Item = std::pair<uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (size_t i = 0; i < n; ++i) {
      nodes.push_back({counts[i] + 1, -1, -1});
      heap.push({counts[i] + 1, static_cast<int>(i)});
    }
    // Joins the two lightest nodes until one is left. Counts 2, 0, 0 weigh 3, 1, 1: symbols 1 and
    // 2 join first, then symbol 0, giving lengths 1, 2, 2.
    while (heap.size() > 1) {
      const Item a = heap.top();
      heap.pop();
      const Item b = heap.top();
      heap.pop();
      nodes.push_back({a.first + b.first, a.second, b.second});
      heap.push({a.first + b.first, static_cast<int>(nodes.size() - 1)});
    }
    std::vector<uint8_t> lengths(n, 0);
    std::vector<std::pair<int, int>> stack = {{heap.top().second, 0}};
    bool tooLong = false;
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      if (nodes[static_cast<size_t>(node)].left < 0) {
        lengths[static_cast<size_t>(node)] = static_cast<uint8_t>(depth);
        tooLong |= depth > 16;
        continue;
      }
      stack.push_back({nodes[static_cast<size_t>(node)].left, depth + 1});
      stack.push_back({nodes[static_cast<size_t>(node)].right, depth + 1});
    }
    if (!tooLong) return lengths;
    // Halving evens out the weights and shortens the deepest codes. It must end: once all counts
    // are 0 the tree is balanced, 8 deep for 256 symbols.
    for (uint64_t& c : counts) c >>= 1;
  }
}

struct Tree {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> codes;  // canonical: by length, then symbol

  explicit Tree(const std::vector<uint64_t>& counts) : lengths(CodeLengths(counts)), codes(counts.size()) {
    // Lengths 1, 2, 2 give the codes 0, 10 and 11: the shift after each length makes room for the
    // next bit.
    uint32_t code = 0;
    for (int len = 1; len <= 16; ++len) {
      for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] == len) codes[s] = code++;
      }
      code <<= 1;
    }
  }
  void Send(BitWriter& out, size_t s) const {
    for (int i = lengths[s] - 1; i >= 0; --i) out.Put(((codes[s] >> i) & 1) ^ 1, 1);
  }
  void Describe(Bytes& out) const {
    Bytes runs;
    for (size_t s = 0; s < lengths.size();) {
      size_t k = 1;
      while (s + k < lengths.size() && lengths[s + k] == lengths[s] && k < 16) ++k;
      // The high four bits hold the run less one, the low four the length less one, so runs stop
      // at 16. Eight symbols of length 5 give 0x74.
      runs.push_back(static_cast<uint8_t>(((k - 1) << 4) | (lengths[s] - 1)));
      s += k;
    }
    out.push_back(static_cast<uint8_t>(runs.size() - 1));
    out.insert(out.end(), runs.begin(), runs.end());
  }
};

struct Token {
  uint32_t length;  // 0: literal
  uint32_t value;   // literal byte or distance
};

}  // namespace

Bytes Implode(const Bytes& data, bool eightK, bool literalTree) {
  // Either way the largest distance less one, shifted by this, is 63, which fits the 64 distance
  // symbols.
  const unsigned lowBits = eightK ? 7 : 6;
  const uint32_t minMatch = literalTree ? 3 : 2;
  // The longest match that can be sent: length symbol 63 plus an extra byte of at most 255.
  LzMatcher matcher(data, eightK ? 8192 : 4096, minMatch + 63 + 255);
  std::vector<Token> tokens;
  std::vector<uint64_t> literalCounts(256, 0), lengthCounts(64, 0), distanceCounts(64, 0);
  // The first pass only collects tokens and counts, since the trees must be complete and written
  // before the first code.
  for (size_t pos = 0; pos < data.size();) {
    size_t distance = 0;
    const size_t len = matcher.Find(pos, distance);
    if (len == 0) {
      tokens.push_back({0, data[pos]});
      ++literalCounts[data[pos]];
      ++pos;
      continue;
    }
    tokens.push_back({static_cast<uint32_t>(len), static_cast<uint32_t>(distance)});
    ++lengthCounts[std::min<uint32_t>(static_cast<uint32_t>(len) - minMatch, 63)];
    ++distanceCounts[(distance - 1) >> lowBits];
    // Starts at 1 because Find has already entered pos itself.
    for (size_t i = 1; i < len; ++i) matcher.Insert(pos + i);
    pos += len;
  }
  const Tree literals(literalCounts), lengths(lengthCounts), distances(distanceCounts);
  Bytes out;
  if (literalTree) literals.Describe(out);
  lengths.Describe(out);
  distances.Describe(out);
  BitWriter bits;
  for (const Token& t : tokens) {
    if (t.length == 0) {
      bits.Put(1, 1);
      if (literalTree) literals.Send(bits, t.value);
      else bits.Put(t.value, 8);
      continue;
    }
    bits.Put(0, 1);
    const uint32_t d = t.value - 1;
    // With 6 low bits, distance 300 becomes 299: the low bits are 43 and the tree symbol is 4.
    bits.Put(d & ((1u << lowBits) - 1), lowBits);
    distances.Send(bits, d >> lowBits);
    const uint32_t l = t.length - minMatch;
    lengths.Send(bits, std::min<uint32_t>(l, 63));
    // Symbol 63 is always followed by this byte, even when it is 0. With minMatch 3, length 70
    // sends symbol 63 and then 4.
    if (l >= 63) bits.Put(l - 63, 8);
  }
  const Bytes packed = bits.Finish();
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

}  // namespace zipenc
