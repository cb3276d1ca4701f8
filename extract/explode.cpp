// Implode: Shannon-Fano trees for lengths and distances (and literals with three trees) over a
// 4 KB or 8 KB window.
#include "extract/archive_io.h"
#include "extract/zip_bits.h"
#include "extract/zip_decoders.h"
#include "extract/zip_huffman.h"

namespace extract {

namespace {

// A tree: a byte giving the count of bytes that follow less one; each stands for (high nibble +
// 1) codes of (low nibble + 1) bits. The codes must come to the tree's size exactly.
bool ReadTree(ZipHuffman& tree, int size) {
  uint8_t lengths[256];
  const int bytes = ReadPackedByte();
  if (bytes < 0) return false;
  int n = 0;
  for (int i = 0; i <= bytes; ++i) {
    const int b = ReadPackedByte();
    if (b < 0) return false;
    const int count = (b >> 4) + 1;
    if (n + count > size) return false;
    for (int k = 0; k < count; ++k) lengths[n++] = static_cast<uint8_t>((b & 15) + 1);
  }
  return n == size && tree.Build(lengths, size, ZipHuffman::Need::kComplete, true);
}

struct Trees {
  ZipHuffman literals, lengths, distances;
};

}  // namespace

int Explode(uint8_t* window, bool eightKWindow, bool literalTree) {
  auto* trees = static_cast<Trees*>(ExtractorAlloc(sizeof(Trees)));
  if (!trees) return Fail(Failure::kNoMemory);
  int result = 0;
  if ((literalTree && !ReadTree(trees->literals, 256)) || !ReadTree(trees->lengths, 64) ||
      !ReadTree(trees->distances, 64)) {
    result = Fail(Failure::kBadCodeLengths);
  }
  const unsigned lowBits = eightKWindow ? 7 : 6;
  const uint32_t minMatch = literalTree ? 3 : 2;
  const uint32_t expected = g_archive.expectedSize;
  uint32_t produced = 0, fill = 0;
  auto put = [&](uint8_t b) {
    window[fill++] = b;
    ++produced;
    if (fill < kZipWindow) return 0;
    fill = 0;
    return WriteMemberData(window, kZipWindow);
  };
  ZipBits in;
  while (result == 0 && produced < expected && !in.RanDry()) {
    if (in.Get(1)) {
      const int literal = literalTree ? trees->literals.Decode(in) : static_cast<int>(in.Get(8));
      if (literal < 0) result = Fail(Failure::kBadCode);
      else result = put(static_cast<uint8_t>(literal));
      continue;
    }
    const uint32_t low = in.Get(lowBits);
    const int high = trees->distances.Decode(in);
    int code = trees->lengths.Decode(in);
    if (high < 0 || code < 0) {
      result = Fail(Failure::kBadCode);
      break;
    }
    const uint32_t distance = ((static_cast<uint32_t>(high) << lowBits) | low) + 1;
    uint32_t length = static_cast<uint32_t>(code) + minMatch;
    if (code == 63) length += in.Get(8);
    for (uint32_t i = 0; i < length && produced < expected && result == 0; ++i) {
      // Before the start of the member the window counts as zeros.
      const uint8_t b = distance > produced ? 0 : window[(fill - distance) & (kZipWindow - 1)];
      result = put(b);
    }
  }
  if (result == 0) result = WriteMemberData(window, fill);
  // The member must not have needed more bits than its packed bytes hold.
  const bool overrun = in.Overrun();
  in.ReturnUnreadBytes();
  if (result == 0 && overrun) result = Fail(Failure::kOverread);
  ExtractorFree(trees);
  return result;
}

}  // namespace extract
