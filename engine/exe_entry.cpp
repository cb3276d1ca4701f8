// The entry code of NE, PE and LE programs: where it lies in the file, and the entry records
// searched there.
#include "engine/byte_pairs.h"
#include "engine/db_format.h"
#include "engine/engine_state.h"
#include "engine/file_check.h"
#include "engine/signature_db.h"
#include "platform/core/le.h"

namespace engine {

namespace {

using plat::core::Le16;
using plat::core::Le32;

uint32_t NewHeaderOffset(const FileScanContext* ctx) { return Le32(ctx->mzHeader + 60); }

bool SeekTo(const FileScanContext* ctx, uint64_t offset) {
  if (offset > 0x7FFFFFFF) return false;
  return g_host.host.HostSeek(ctx->handle, static_cast<int32_t>(offset), kSeekStart) == offset;
}

bool ReadAt(const FileScanContext* ctx, uint64_t offset, void* out, uint32_t count) {
  return SeekTo(ctx, offset) && HostReadExact(ctx->handle, out, count);
}

// NE header fields.
constexpr uint32_t kNeIp = 20;
constexpr uint32_t kNeCs = 22;
constexpr uint32_t kNeSegmentCount = 28;
constexpr uint32_t kNeSegmentTable = 34;
constexpr uint32_t kNeAlignShift = 50;
// Segment-table entry: sector offset, length (0 is 64 KiB), flags, minimum allocation.
constexpr uint16_t kNeSegmentRelocations = 0x0100;
constexpr uint32_t kNeRelocationSize = 8;
constexpr uint8_t kNeFarPointer = 3;
constexpr uint8_t kNeInternalReference = 0;

// A segment's start in the file: sector offset << alignment shift; beyond any file when it does
// not fit 32 bits.
uint64_t SegmentStart(uint16_t sector, uint16_t shift) {
  if (shift >= 32) return kNoEntry;
  uint64_t at = uint64_t{sector} << shift;
  return at > 0xFFFFFFFFu ? kNoEntry : at;
}

uint32_t Clamp32(uint64_t v) { return v > 0xFFFFFFFFu ? kNoEntry : static_cast<uint32_t>(v); }

// A far pointer from the entry segment into the last (code) segment, as a program whose entry
// segment only jumps on leaves it in its relocations. 0 when none, kNoEntry on a short read.
uint64_t NeRelocatedEntry(FileScanContext* ctx, const uint8_t entrySeg[8], uint16_t count, uint16_t shift) {
  uint8_t last[8];
  if (!ReadNeSegmentEntry(ctx, count, last) || (Le16(last + 4) & 3) != 0) return 0;
  uint32_t length = Le16(entrySeg + 2) ? Le16(entrySeg + 2) : 0x10000u;
  uint64_t at = SegmentStart(Le16(entrySeg), shift) + length;
  uint8_t countBytes[2];
  if (!ReadAt(ctx, at, countBytes, 2)) return kNoEntry;
  uint16_t relocations = Le16(countBytes);
  for (uint16_t i = 0; i < relocations; ++i) {
    uint8_t rec[kNeRelocationSize];
    if (!HostReadExact(ctx->handle, rec, sizeof rec)) return kNoEntry;
    if (rec[0] == kNeFarPointer && (rec[1] & 3) == kNeInternalReference && rec[4] == count) {
      return SegmentStart(Le16(last), shift) + Le16(rec + 6);
    }
  }
  return 0;
}

}  // namespace

int ReadNeSegmentEntry(FileScanContext* ctx, uint16_t segment, uint8_t out[8]) {
  if (segment == 0) return 0;
  uint64_t at = uint64_t{NewHeaderOffset(ctx)} + Le16(ctx->newHeader + kNeSegmentTable) + (segment - 1u) * 8u;
  return ReadAt(ctx, at, out, 8) ? 1 : 0;
}

uint32_t LocateNeEntry(FileScanContext* ctx) {
  const uint8_t* ne = ctx->newHeader;
  uint16_t cs = Le16(ne + kNeCs);
  if (cs == 0) return 0;
  uint8_t seg[8];
  if (!ReadNeSegmentEntry(ctx, cs, seg)) return 0;
  uint16_t shift = Le16(ne + kNeAlignShift);
  uint64_t entry = SegmentStart(Le16(seg), shift) + Le16(ne + kNeIp);
  uint16_t count = Le16(ne + kNeSegmentCount);
  if (cs != count && (Le16(seg + 4) & kNeSegmentRelocations)) {
    uint64_t relocated = NeRelocatedEntry(ctx, seg, count, shift);
    if (relocated) entry = relocated;
  }
  return Clamp32(entry);
}

uint32_t LocatePeEntry(FileScanContext* ctx) {
  const uint8_t* pe = ctx->newHeader;
  uint16_t sections = Le16(pe + 6);
  uint32_t entry = Le32(pe + 40);
  // The section table is taken to follow a 224-byte optional header, whatever its stated size.
  if (sections == 0 || !SeekTo(ctx, uint64_t{NewHeaderOffset(ctx)} + kNewHeaderBytes)) return 0;
  for (uint16_t i = 0; i < sections; ++i) {
    uint8_t s[40];
    if (!HostReadExact(ctx->handle, s, sizeof s)) return 0;
    uint32_t virtualSize = Le32(s + 8), virtualAddress = Le32(s + 12), raw = Le32(s + 20);
    if (virtualAddress <= entry && entry <= uint64_t{virtualAddress} + virtualSize) {
      return Clamp32(uint64_t{entry} - virtualAddress + raw);
    }
  }
  return 0;
}

uint32_t LocateLeEntry(FileScanContext* ctx) {
  const uint8_t* le = ctx->newHeader;
  uint32_t object = Le32(le + 24);
  uint32_t offset = Le32(le + 28);
  uint32_t pageSize = Le32(le + 40);
  uint32_t objectTable = Le32(le + 64);
  uint32_t dataPages = Le32(le + 128);
  if (object == 0) object = 1;
  uint8_t entry[24];
  uint64_t at = uint64_t{NewHeaderOffset(ctx)} + objectTable + (uint64_t{object} - 1) * sizeof entry;
  if (!ReadAt(ctx, at, entry, sizeof entry)) return 0;
  uint32_t page = Le32(entry + 12);
  if (page == 0) page = 1;
  return Clamp32(uint64_t{dataPages} + uint64_t{pageSize} * (page - 1u) + offset);
}

int ScanAtEntry(FileScanContext* ctx, uint32_t offset) {
  if (offset == 0 || !SeekTo(ctx, offset)) return 0;
  uint8_t* code = g_database.work.pageArea + kEntryOffset;
  int32_t got = HostReadUpTo(ctx->handle, code, kEntryBytes);
  if (got <= 0) return 0;
  // Only the bytes read are searched: the rest of the area holds an earlier file's bytes.
  ctx->buffer2 = ScanBuffer{code, code + got, 1};
  static BytePairs pairs;
  const bool filter = BytePairs::Worth(g_database.last);
  if (filter) pairs.Build(ctx->buffer2);
  for (int32_t i = 0; i < g_database.last; ++i) {
    const uint8_t* r = g_database.recordIndex[i];
    if (FileRecordTakesPart(r, kSecondMz23) && (!filter || pairs.MayHold(BytePairs::FirstPair(r))) &&
        MatchFileRecord(r, ctx->buffer2)) {
      ctx->hit = ctx->buffer2;
      g_currentRecord = static_cast<uint32_t>(i);
      return 1;
    }
  }
  return 0;
}

}  // namespace engine
