// The compound-file reader: one cached sector, FAT and mini-FAT chains kept as 16-bit sector
// numbers (32-bit ones for files too large for that), stream transfers through the data
// buffer, and the directory table.
#include <cstring>

#include "engine/ole2/ole2_reader.h"
#include "engine/ole2_entry.h"
#include "platform/core/le.h"

namespace engine::ole2 {

using plat::core::Le16;
using plat::core::Le32;

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kHighestNarrowSector = 0xFFFD;  // the 16-bit lists hold no larger number
// Wide lists: the host's seek takes a signed 32-bit offset, so (s + 1) x 512 must stay below 2 GiB.
constexpr uint32_t kHighestWideSector = 0x7FFFFFFFu / 512 - 2;
// Up to this size every sector number fits 16 bits, and so does every 64-byte unit that a mini
// stream's sector is reached by; larger files get the wide lists.
constexpr uint32_t kNarrowFileLimit = 8192u * 512u;
constexpr uint32_t kMiniChainBase = 80;      // the mini stream's chain sits from this entry on
constexpr uint32_t kMaxMiniSectors = 66;
constexpr uint32_t kMiniStreamLimit = 4096;
constexpr uint32_t kDirEntrySize = 128;
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kDifatPerSector = 127;  // the last entry links the next DIFAT sector

// A sector number from the file: end markers map to kEndOfChain, numbers beyond what the
// lists hold fail.
bool SectorNumber(const Run& r, uint32_t v, uint32_t* out) {
  if (v == 0xFFFFFFFEu || v == 0xFFFFFFFFu) {
    *out = kEndOfChain;
    return true;
  }
  if (v > r.highestSector) return false;
  *out = v;
  return true;
}

bool Transfer(Run& r, uint32_t fileOffset, uint32_t size, bool write) {
  Ole2Context& c = r.ctx;
  if (c.seek(c.handle, static_cast<int32_t>(fileOffset), 0) == 0xFFFFFFFFu) return false;
  uint32_t n = write ? c.write(c.handle, c.sectorBuffer, size) : c.read(c.handle, c.sectorBuffer, size);
  if (n != size) {
    r.cached = false;
    return false;
  }
  r.cached = true;
  r.cachedOffset = fileOffset;
  r.cachedSize = size;
  return true;
}

bool ReadBlock(Run& r, uint32_t fileOffset, uint32_t size) {
  if (r.cached && r.cachedOffset == fileOffset && r.cachedSize == size) return true;
  return Transfer(r, fileOffset, size, false);
}

// Next sector after s through the FAT.
bool NextSector(Run& r, uint32_t s, uint32_t* next) {
  uint32_t fatIndex = s / 128;
  if (fatIndex >= r.fatCount) return false;
  if (!ReadBlock(r, (r.fat.At(fatIndex) + 1u) * 512u, 512)) return false;
  return SectorNumber(r, Le32(r.ctx.sectorBuffer + (s % 128) * 4), next);
}

bool NextMiniSector(Run& r, uint32_t m, uint32_t* next) {
  uint32_t index = m / 128;
  if (index >= r.miniFatCount) return false;
  if (!ReadBlock(r, (r.miniFat.At(index) + 1u) * 512u, 512)) return false;
  return SectorNumber(r, Le32(r.ctx.sectorBuffer + (m % 128) * 4), next);
}

bool ReadMiniChain(Run& r, uint32_t start, uint32_t* count) {
  if (r.chainCapacity <= kMiniChainBase) return false;
  uint32_t miniSectors = 0;
  if (!ReadChain(r, r.miniStreamStart, r.chain, kMiniChainBase, r.chainCapacity - kMiniChainBase, &miniSectors))
    return false;
  uint32_t m = 0;
  if (!SectorNumber(r, start, &m)) return false;
  uint32_t n = 0;
  while (m != kEndOfChain) {
    if (n >= kMaxMiniSectors || m / 8 >= miniSectors) return false;
    // The 64-byte unit whose offset (unit + 1) * 64 lies inside the mini stream's sector; it
    // fits the list's entries because the sector number does.
    uint32_t unit = (r.chain.At(kMiniChainBase + m / 8) + 1u) * 8u + (m % 8) - 1u;
    r.chain.Put(n++, unit);
    if (!NextMiniSector(r, m, &m)) return false;
  }
  *count = n;
  return true;
}

bool StreamTransfer(Run& r, uint32_t offset, uint32_t length, bool write) {
  uint8_t* data = r.ctx.dataBuffer;
  uint32_t done = 0;
  r.offset = offset + length;
  if (length > kDataBufferSize) return false;
  while (done < length) {
    uint32_t pos = offset + done;
    uint32_t index = pos / r.sectorSize;
    uint32_t within = pos % r.sectorSize;
    if (pos < offset || index >= r.chainLength) return false;
    uint32_t piece = r.sectorSize - within;
    if (piece > length - done) piece = length - done;
    uint32_t fileOffset = (r.chain.At(index) + 1u) * r.sectorSize;
    if (!ReadBlock(r, fileOffset, r.sectorSize)) return false;
    if (write) {
      memcpy(r.ctx.sectorBuffer + within, data + done, piece);
      if (!Transfer(r, fileOffset, r.sectorSize, true)) return false;
    } else {
      memcpy(data + done, r.ctx.sectorBuffer + within, piece);
    }
    done += piece;
  }
  return true;
}

// The FAT sector list: the header's entries, then those of the DIFAT sectors. The 16-bit form
// reads the one DIFAT sector it has room for; the wide form follows the DIFAT chain as far as the
// list (sized for the file) reaches.
bool ReadFatList(Run& r, const uint8_t* header) {
  uint32_t difatSector = Le32(header + 68);
  uint32_t difatCount = r.fat.wide ? Le32(header + 72) : Le16(header + 72) != 0;
  r.fatCount = 0;
  for (uint32_t i = 0; i < kHeaderDifat && r.fatCount < r.fatSlots; ++i) {
    uint32_t s = 0;
    if (!SectorNumber(r, Le32(header + 76 + i * 4), &s)) return false;
    if (s == kEndOfChain) break;
    r.fat.Put(r.fatCount++, s);
  }
  uint32_t d = 0;
  if (difatCount == 0) return true;
  if (!SectorNumber(r, difatSector, &d) || d == kEndOfChain) return false;
  if (difatCount > r.fatSlots / kDifatPerSector + 1) difatCount = r.fatSlots / kDifatPerSector + 1;
  for (uint32_t k = 0; k < difatCount && d != kEndOfChain && r.fatCount < r.fatSlots; ++k) {
    if (!ReadBlock(r, (d + 1) * 512, 512)) return false;
    for (uint32_t i = 0; i < kDifatPerSector && r.fatCount < r.fatSlots; ++i) {
      uint32_t s = 0;
      if (!SectorNumber(r, Le32(r.ctx.sectorBuffer + i * 4), &s)) return false;
      if (s == kEndOfChain) return true;
      r.fat.Put(r.fatCount++, s);
    }
    if (k + 1 < difatCount && !SectorNumber(r, Le32(r.ctx.sectorBuffer + kDifatPerSector * 4), &d)) return false;
  }
  return true;
}

// The sector lists of one file: the work area's 16-bit ones, or 32-bit ones carved from the
// chain buffer (the FAT list sized for the file, the mini-FAT list, then the chain).
bool LayOutLists(Run& r, uint32_t fileSize) {
  Ole2Context& c = r.ctx;
  bool wide = fileSize != 0xFFFFFFFFu && fileSize > kNarrowFileLimit;
  if (!wide) {
    r.fat = {reinterpret_cast<uint8_t*>(c.fatSectors), false};
    r.miniFat = {reinterpret_cast<uint8_t*>(c.miniFatSectors), false};
    r.chain = {reinterpret_cast<uint8_t*>(c.chain), false};
    r.fatSlots = kFatSlots;
    r.chainCapacity = c.chainCapacity;
    r.highestSector = kHighestNarrowSector;
    return true;
  }
  uint32_t bytes = c.chainCapacity * 2;
  r.fatSlots = fileSize / 512 / 128 + 1;
  uint32_t lists = (r.fatSlots + kMiniFatSlots) * 4;
  if (lists >= bytes) return false;  // a work area too small for such a file
  uint8_t* base = reinterpret_cast<uint8_t*>(c.chain);
  r.fat = {base, true};
  r.miniFat = {base + r.fatSlots * 4, true};
  r.chain = {base + lists, true};
  r.chainCapacity = (bytes - lists) / 4;
  r.highestSector = kHighestWideSector;
  return true;
}

}  // namespace

uint32_t SectorList::At(uint32_t i) const { return wide ? Le32(base + i * 4) : Le16(base + i * 2); }

void SectorList::Put(uint32_t i, uint32_t sector) {
  if (wide) {
    plat::core::PutLe32(base + i * 4, sector);
  } else {
    plat::core::PutLe16(base + i * 2, static_cast<uint16_t>(sector));
  }
}

bool ReadChain(Run& r, uint32_t start, SectorList& list, uint32_t first, uint32_t max, uint32_t* count) {
  uint32_t s = 0;
  if (!SectorNumber(r, start, &s)) return false;
  uint32_t n = 0;
  while (s != kEndOfChain) {
    if (n >= max) return false;
    list.Put(first + n++, s);
    if (!NextSector(r, s, &s)) return false;
  }
  *count = n;
  return true;
}

bool OpenStream(Run& r, uint32_t i) {
  const DirectoryEntry& e = r.dir[i];
  r.streamSize = e.size;
  r.chainLength = 0;
  r.offset = 0;
  if (e.size < kMiniStreamLimit) {
    r.sectorSize = 64;
    return ReadMiniChain(r, e.start, &r.chainLength);
  }
  r.sectorSize = 512;
  return ReadChain(r, e.start, r.chain, 0, r.chainCapacity, &r.chainLength);
}

bool StreamRead(Run& r, uint32_t offset, uint32_t length) {
  if (StreamTransfer(r, offset, length, false)) return true;
  r.ctx.resultFlags |= kOle2ReadError;
  return false;
}

bool StreamWrite(Run& r, uint32_t offset, uint32_t length) {
  if (StreamTransfer(r, offset, length, true)) return true;
  r.ctx.resultFlags |= kOle2WriteError;
  return false;
}

bool StreamZero(Run& r, uint32_t offset, uint32_t length) {
  memset(r.ctx.dataBuffer, 0, kDataBufferSize);
  while (length > 0) {
    uint32_t piece = length < kDataBufferSize ? length : kDataBufferSize;
    if (!StreamWrite(r, offset, piece)) return false;
    offset += piece;
    length -= piece;
  }
  return true;
}

bool ReadDirectory(Run& r) {
  Ole2Context& c = r.ctx;
  if (!LayOutLists(r, c.seek(c.handle, 0, 2))) return false;
  if (!ReadBlock(r, 0, 512)) return false;
  uint8_t header[512];
  memcpy(header, c.sectorBuffer, sizeof header);  // the sector buffer moves on to the DIFAT
  const uint8_t* h = header;
  if (Le32(h) != 0xE011CFD0u) return false;
  // Only 512-byte sectors with 64-byte mini sectors: other shifts would address wrong sectors.
  if (Le16(h + 30) != 9 || Le16(h + 32) != 6) return false;
  uint32_t firstDir = Le32(h + 48);
  uint32_t firstMiniFat = Le32(h + 60);
  if (!ReadFatList(r, h)) return false;
  if (!ReadChain(r, firstMiniFat, r.miniFat, 0, kMiniFatSlots, &r.miniFatCount)) return false;
  r.sectorSize = 512;
  r.chainLength = 0;
  if (!ReadChain(r, firstDir, r.chain, 0, r.chainCapacity, &r.chainLength)) return false;

  // The root entry, then each entry up to the first unnamed one or a full table.
  if (!StreamRead(r, 0, kDirEntrySize)) return false;
  r.miniStreamStart = Le32(c.dataBuffer + 116);
  r.dirCount = 0;
  for (uint32_t i = 1; r.dirCount < kDirectorySlots; ++i) {
    if (!StreamRead(r, i * kDirEntrySize, kDirEntrySize)) break;
    const uint8_t* e = c.dataBuffer;
    if (Le16(e) == 0) break;
    uint32_t chars = 0;
    while (chars < 32 && Le16(e + chars * 2) != 0) ++chars;
    DirectoryEntry& d = r.dir[r.dirCount++];
    d.nameCrc = CrcUpdate(0xFFFFFFFFu, e, chars * 2, 0) ^ 0xFFFFFFFFu;
    d.size = Le32(e + 120);
    d.start = Le32(e + 116);
    d.type = e[66];
    d.handler = kNoHandler;
  }
  c.resultFlags &= ~kOle2ReadError;  // reading past the directory's end is normal
  return true;
}

}  // namespace engine::ole2
