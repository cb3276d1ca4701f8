/*
 * Builds the tables of a canonical prefix code from its code lengths and decodes the codes too
 * long for the direct table. Build checks the lengths, then fills the direct table along with the
 * counts and sorted symbols. DecodeSlow walks those last two, so a successful Build must come
 * first.
 */
#include "extract/zip_huffman.h"

#include <cstring>

namespace extract {

bool ZipHuffman::Build(const uint8_t* lengths, int symbols, Need need, bool inverted) {
  if (symbols > kMaxSymbols) return false;
  inverted_ = inverted;
  memset(fast_, 0, sizeof fast_);
  memset(count_, 0, sizeof count_);
  for (int s = 0; s < symbols; ++s) {
    if (lengths[s] > kMaxLength) return false;
    ++count_[lengths[s]];
  }
  count_[0] = 0;
  int left = 1;
  for (int len = 1; len <= kMaxLength; ++len) {
    // Codes still free at this length: lengths 1, 2, 2 leave 1, then 0.
    left = left * 2 - count_[len];
    if (left < 0) return false;
  }
  if (need == Need::kComplete && left != 0) return false;

  uint16_t offset[kMaxLength + 2] = {};
  for (int len = 1; len <= kMaxLength; ++len) offset[len + 1] = offset[len] + count_[len];
  uint32_t code = 0;
  uint32_t next[kMaxLength + 1] = {};
  for (int len = 1; len <= kMaxLength; ++len) {
    code = (code + count_[len - 1]) << 1;
    next[len] = code;
  }
  for (int s = 0; s < symbols; ++s) {
    const int len = lengths[s];
    if (!len) continue;
    sorted_[offset[len]++] = static_cast<uint16_t>(s);
    const uint32_t c = next[len]++;
    if (len > kFastBits) continue;
    uint32_t reversed = 0;
    for (int i = 0; i < len; ++i) reversed |= ((c >> i) & 1) << (len - 1 - i);
    if (inverted) reversed = ~reversed & ((1u << len) - 1);
    // The reader delivers the first code bit lowest, hence the reversal; a 3-bit code fills 128
    // slots, one for each value of the seven bits behind it.
    for (uint32_t fill = reversed; fill < (1u << kFastBits); fill += 1u << len) {
      fast_[fill] = static_cast<uint16_t>((s << 5) | len);
    }
  }
  return true;
}

int ZipHuffman::DecodeSlow(ZipBits& in) const {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxLength; ++len) {
    code |= static_cast<int>(in.Get(1) ^ (inverted_ ? 1u : 0u));
    const int count = count_[len];
    // Codes of one length are consecutive from first, so the difference indexes their symbols.
    if (code - first < count) return sorted_[index + code - first];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

}  // namespace extract
