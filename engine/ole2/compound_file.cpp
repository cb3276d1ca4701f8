// The compound-file reader: one cached sector, FAT and mini-FAT chains kept as 16-bit sector
// numbers, stream transfers through the data buffer, and the directory table.
#include <cstring>

#include "engine/ole2/ole2_reader.h"
#include "engine/ole2_entry.h"
#include "platform/core/le.h"

namespace engine::ole2 {

using plat::core::Le16;
using plat::core::Le32;

namespace {

constexpr uint32_t kEndOfChain = 0xFFFE;
constexpr uint32_t kHighestSector = 0xFFFD;  // larger numbers do not fit the 16-bit tables
constexpr uint32_t kMiniChainBase = 80;      // the mini stream's chain sits from this entry on
constexpr uint32_t kMaxMiniSectors = 66;
constexpr uint32_t kMiniStreamLimit = 4096;
constexpr uint32_t kDirEntrySize = 128;

// A 32-bit sector number from the file as a 16-bit table value: end markers map to 0xFFFE,
// numbers that do not fit fail.
bool SectorNumber(uint32_t v, uint32_t* out) {
  if (v == 0xFFFFFFFEu || v == 0xFFFFFFFFu) {
    *out = kEndOfChain;
    return true;
  }
  if (v > kHighestSector) return false;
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
  if (!ReadBlock(r, (r.ctx.fatSectors[fatIndex] + 1u) * 512u, 512)) return false;
  return SectorNumber(Le32(r.ctx.sectorBuffer + (s % 128) * 4), next);
}

bool NextMiniSector(Run& r, uint32_t m, uint32_t* next) {
  uint32_t index = m / 128;
  if (index >= r.miniFatCount) return false;
  if (!ReadBlock(r, (r.ctx.miniFatSectors[index] + 1u) * 512u, 512)) return false;
  return SectorNumber(Le32(r.ctx.sectorBuffer + (m % 128) * 4), next);
}

bool ReadMiniChain(Run& r, uint32_t start, uint32_t* count) {
  Ole2Context& c = r.ctx;
  if (c.chainCapacity <= kMiniChainBase) return false;
  uint32_t miniSectors = 0;
  if (!ReadChain(r, r.miniStreamStart, c.chain + kMiniChainBase, c.chainCapacity - kMiniChainBase, &miniSectors))
    return false;
  uint32_t m = 0;
  if (!SectorNumber(start, &m)) return false;
  uint32_t n = 0;
  while (m != kEndOfChain) {
    if (n >= kMaxMiniSectors || m / 8 >= miniSectors) return false;
    // The 64-byte unit whose offset (unit + 1) * 64 lies inside the mini stream's sector.
    uint32_t unit = (c.chain[kMiniChainBase + m / 8] + 1u) * 8u + (m % 8) - 1u;
    if (unit > 0xFFFF) return false;
    c.chain[n++] = static_cast<uint16_t>(unit);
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
    uint32_t fileOffset = (r.ctx.chain[index] + 1u) * r.sectorSize;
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

}  // namespace

bool ReadChain(Run& r, uint32_t start, uint16_t* out, uint32_t max, uint32_t* count) {
  uint32_t s = 0;
  if (!SectorNumber(start, &s)) return false;
  uint32_t n = 0;
  while (s != kEndOfChain) {
    if (n >= max) return false;
    out[n++] = static_cast<uint16_t>(s);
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
  return ReadChain(r, e.start, r.ctx.chain, r.ctx.chainCapacity, &r.chainLength);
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
  if (!ReadBlock(r, 0, 512)) return false;
  const uint8_t* h = c.sectorBuffer;
  if (Le32(h) != 0xE011CFD0u) return false;
  // Only 512-byte sectors with 64-byte mini sectors: other shifts would address wrong sectors.
  if (Le16(h + 30) != 9 || Le16(h + 32) != 6) return false;
  uint32_t firstDir = Le32(h + 48);
  uint32_t firstMiniFat = Le32(h + 60);
  uint32_t difatSector = Le32(h + 68);
  bool hasDifat = Le16(h + 72) != 0;

  r.fatCount = 0;
  for (uint32_t i = 0; i < 109; ++i) {
    uint32_t v = Le32(h + 76 + i * 4), s = 0;
    if (!SectorNumber(v, &s)) return false;
    if (s == kEndOfChain) break;
    c.fatSectors[r.fatCount++] = static_cast<uint16_t>(s);
  }
  if (hasDifat) {
    uint32_t d = 0;
    if (!SectorNumber(difatSector, &d) || d == kEndOfChain || !ReadBlock(r, (d + 1) * 512, 512)) return false;
    // The last entry links to the next DIFAT sector; it names no FAT sector.
    for (uint32_t i = 0; i < 127 && r.fatCount < kFatSlots; ++i) {
      uint32_t v = Le32(c.sectorBuffer + i * 4), s = 0;
      if (!SectorNumber(v, &s)) return false;
      if (s == kEndOfChain) break;
      c.fatSectors[r.fatCount++] = static_cast<uint16_t>(s);
    }
  }
  if (!ReadChain(r, firstMiniFat, c.miniFatSectors, kMiniFatSlots, &r.miniFatCount)) return false;
  r.sectorSize = 512;
  r.chainLength = 0;
  if (!ReadChain(r, firstDir, c.chain, c.chainCapacity, &r.chainLength)) return false;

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
