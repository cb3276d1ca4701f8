// The compound-file writer: header, FAT (with DIFAT sectors past 109 FAT sectors), directory,
// mini FAT and mini stream for streams below 4096 bytes, then the large streams.
#include <cstring>

#include "platform/core/le.h"
#include "tools/docgen/docgen.h"

namespace docgen {

using plat::core::PutLe16;
using plat::core::PutLe32;

namespace {

// Changing a sector size also means changing the shifts in the header and the 128 entries per
// sector assumed below.
constexpr uint32_t kSector = 512;
constexpr uint32_t kMini = 64;
constexpr uint32_t kCutoff = 4096;
// Special FAT values: unused sector, end of a chain, sector holding FAT, sector holding DIFAT.
constexpr uint32_t kFree = 0xFFFFFFFFu, kEnd = 0xFFFFFFFEu, kFatMark = 0xFFFFFFFDu, kDifatMark = 0xFFFFFFFCu;

// Rounds up to whole units: 513 bytes need 2 sectors of 512, and 0 bytes need none.
uint32_t Sectors(size_t bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

// Links a run of adjacent sectors. Chain(fat, 10, 3) sets entry 10 to 11, 11 to 12 and 12 to kEnd;
// a count of 0 writes nothing. The table must already cover the run.
void Chain(std::vector<uint32_t>& fat, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) fat[first + i] = i + 1 < count ? first + i + 1 : kEnd;
}

}  // namespace

// Sizes everything first, then assigns sectors in the order FAT, DIFAT, directory, mini FAT, mini
// stream, large streams, and finally fills them in.
Bytes BuildCompound(const std::vector<Entry>& entries) {
  const uint32_t n = static_cast<uint32_t>(entries.size()) + 1;  // with the root
  // Mini stream and large streams.
  Bytes mini;
  std::vector<uint32_t> miniFat;
  // Indexed by directory id, which is the entry's index + 1. Empty streams keep kEnd.
  std::vector<uint32_t> start(n, kEnd);
  uint32_t bigSectors = 0;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.storage || e.data.empty()) continue;
    if (e.data.size() < kCutoff) {
      uint32_t first = static_cast<uint32_t>(miniFat.size()), count = Sectors(e.data.size(), kMini);
      miniFat.resize(first + count);
      Chain(miniFat, first, count);
      start[i + 1] = first;
      mini.insert(mini.end(), e.data.begin(), e.data.end());
      // Padding to whole mini sectors keeps position and number in step: a 100-byte stream takes 2
      // mini sectors, so the next starts at byte 128.
      mini.resize(static_cast<size_t>(first + count) * kMini, 0);
    } else {
      bigSectors += Sectors(e.data.size(), kSector);
    }
  }
  uint32_t dirSectors = Sectors(static_cast<size_t>(n) * 128, kSector);
  uint32_t miniFatSectors = Sectors(miniFat.size() * 4, kSector);
  uint32_t miniSectors = Sectors(mini.size(), kSector);
  uint32_t content = dirSectors + miniFatSectors + miniSectors + bigSectors;
  uint32_t fatCount = 1, difatCount = 0;
  // The FAT must also describe its own sectors and the DIFAT's, so the counts are raised until
  // they suffice. With 128 content sectors, one FAT sector makes 129 entries, which need two; two
  // make 130, which still fit.
  for (;;) {
    uint32_t total = fatCount + difatCount + content;
    uint32_t needFat = Sectors(total * 4, kSector);
    // The header lists 109 FAT sectors and a DIFAT sector 127 more, its last slot being the link.
    // So 110 to 236 FAT sectors need one DIFAT sector and 237 need two.
    uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
    if (needFat <= fatCount && needDifat <= difatCount) break;
    fatCount = needFat > fatCount ? needFat : fatCount;
    difatCount = needDifat > difatCount ? needDifat : difatCount;
  }
  uint32_t total = fatCount + difatCount + content;
  std::vector<uint32_t> fat(static_cast<size_t>(fatCount) * 128, kFree);
  uint32_t next = 0;
  // The FAT occupies sectors 0 upward, which is why the DIFAT lists and the FAT writing below use
  // the index as the sector number.
  for (uint32_t i = 0; i < fatCount; ++i) fat[next++] = kFatMark;
  uint32_t difatFirst = next;
  for (uint32_t i = 0; i < difatCount; ++i) fat[next++] = kDifatMark;
  uint32_t dirFirst = next;
  Chain(fat, next, dirSectors);
  next += dirSectors;
  uint32_t miniFatFirst = miniFatSectors ? next : kEnd;
  Chain(fat, next, miniFatSectors);
  next += miniFatSectors;
  uint32_t miniFirst = miniSectors ? next : kEnd;
  Chain(fat, next, miniSectors);
  next += miniSectors;
  // Records each large stream's first sector for both the copying and the directory.
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.storage || e.data.size() < kCutoff) continue;
    uint32_t count = Sectors(e.data.size(), kSector);
    start[i + 1] = next;
    Chain(fat, next, count);
    next += count;
  }

  Bytes file(static_cast<size_t>(total + 1) * kSector, 0);
  // The header fills the first 512 bytes, so sector 0 starts at offset 512.
  auto sector = [&](uint32_t s) { return file.data() + static_cast<size_t>(s + 1) * kSector; };
  uint8_t* h = file.data();
  const uint8_t magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  memcpy(h, magic, 8);
  PutLe16(h + 24, 0x3E);
  PutLe16(h + 26, 3);
  PutLe16(h + 28, 0xFFFE);
  // Sizes as powers of two: 2^9 is kSector and, in the next field, 2^6 is kMini.
  PutLe16(h + 30, 9);
  PutLe16(h + 32, 6);
  PutLe32(h + 44, fatCount);
  PutLe32(h + 48, dirFirst);
  PutLe32(h + 56, kCutoff);
  PutLe32(h + 60, miniFatFirst);
  PutLe32(h + 64, miniFatSectors);
  PutLe32(h + 68, difatCount ? difatFirst : kEnd);
  PutLe32(h + 72, difatCount);
  for (uint32_t i = 0; i < 109; ++i) PutLe32(h + 76 + i * 4, i < fatCount ? i : kFree);
  for (uint32_t d = 0; d < difatCount; ++d) {
    uint8_t* p = sector(difatFirst + d);
    for (uint32_t k = 0; k < 127; ++k) {
      uint32_t f = 109 + d * 127 + k;
      PutLe32(p + k * 4, f < fatCount ? f : kFree);
    }
    PutLe32(p + 127 * 4, d + 1 < difatCount ? difatFirst + d + 1 : kEnd);
  }
  // Entry 130 lands in sector 1 at byte 8.
  for (uint32_t i = 0; i < fat.size(); ++i) PutLe32(sector(i / 128) + (i % 128) * 4, fat[i]);
  for (uint32_t i = 0; i < miniFat.size(); ++i) PutLe32(sector(miniFatFirst + i / 128) + (i % 128) * 4, miniFat[i]);
  for (uint32_t i = miniFat.size(); i < miniFatSectors * 128; ++i)
    PutLe32(sector(miniFatFirst + i / 128) + (i % 128) * 4, kFree);
  for (uint32_t i = 0; i < miniSectors; ++i) {
    // The mini stream is a multiple of 64 bytes, not of 512, so the last piece may be short; the
    // rest of its sector stays zero.
    size_t from = static_cast<size_t>(i) * kSector, piece = mini.size() - from < kSector ? mini.size() - from : kSector;
    memcpy(sector(miniFirst + i), mini.data() + from, piece);
  }
  for (uint32_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.storage || e.data.size() < kCutoff) continue;
    for (size_t off = 0; off < e.data.size(); off += kSector) {
      size_t piece = e.data.size() - off < kSector ? e.data.size() - off : kSector;
      memcpy(sector(start[i + 1] + static_cast<uint32_t>(off / kSector)), e.data.data() + off, piece);
    }
  }

  // Directory: each storage's children hang as a right-sibling chain from its child link.
  std::vector<uint32_t> child(n, kFree), right(n, kFree), last(n, kFree);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    uint32_t id = i + 1, parent = static_cast<uint32_t>(entries[i].parent);
    // Children 1, 2 and 3 of the root give child[0] = 1, right[1] = 2, right[2] = 3. Each parent
    // must be a valid id, as it is used as an index.
    if (last[parent] == kFree) child[parent] = id;
    else right[last[parent]] = id;
    last[parent] = id;
  }
  for (uint32_t id = 0; id < n; ++id) {
    uint8_t* d = sector(dirFirst + id / 4) + (id % 4) * 128;
    std::string name = id == 0 ? "Root Entry" : entries[id - 1].name;
    for (size_t k = 0; k < name.size() && k < 31; ++k) PutLe16(d + k * 2, static_cast<uint8_t>(name[k]));
    // The length is in bytes and counts the terminating zero: "Root Entry" gives 22.
    PutLe16(d + 64, static_cast<uint16_t>((name.size() < 31 ? name.size() : 31) * 2 + 2));
    d[66] = id == 0 ? 5 : (entries[id - 1].storage ? 1 : 2);
    d[67] = 1;
    PutLe32(d + 68, kFree);
    PutLe32(d + 72, right[id]);
    PutLe32(d + 76, child[id]);
    // The root entry's start and size locate the mini stream.
    if (id == 0) {
      PutLe32(d + 116, miniFirst);
      PutLe32(d + 120, static_cast<uint32_t>(mini.size()));
    } else if (!entries[id - 1].storage) {
      // A mini sector number below kCutoff bytes, an ordinary sector number otherwise; readers
      // tell them apart by the size.
      PutLe32(d + 116, start[id]);
      PutLe32(d + 120, static_cast<uint32_t>(entries[id - 1].data.size()));
    }
  }
  // Unused slots of the last directory sector need explicit empty links, since a zero would name
  // the root.
  for (uint32_t id = n; id < dirSectors * 4; ++id) {
    uint8_t* d = sector(dirFirst + id / 4) + (id % 4) * 128;
    PutLe32(d + 68, kFree);
    PutLe32(d + 72, kFree);
    PutLe32(d + 76, kFree);
  }
  return file;
}

}  // namespace docgen
