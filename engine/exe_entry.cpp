// The entry code of NE, PE and LE programs: where it lies in the file, and the entry records
// searched there.
#include "engine/byte_pairs.h"
#include "engine/db_format.h"
#include "engine/engine_state.h"
#include "engine/exe_headers.h"
#include "engine/file_check.h"
#include "engine/signature_db.h"

namespace engine {

namespace {

uint32_t NewHeaderOffset(const FileScanContext* ctx) { return RecordAt<MzHeader>(ctx->mzHeader).newHeaderOffset; }

bool SeekTo(const FileScanContext* ctx, uint64_t offset) {
  if (offset > 0x7FFFFFFF) return false;
  return g_host.host.HostSeek(ctx->handle, static_cast<int32_t>(offset), kSeekStart) == offset;
}

bool ReadAt(const FileScanContext* ctx, uint64_t offset, void* out, uint32_t count) {
  return SeekTo(ctx, offset) && HostReadExact(ctx->handle, out, count);
}

constexpr uint16_t kNeSegmentRelocations = 0x0100;
constexpr uint16_t kNeSegmentKindBits = 3;  // 0: a code segment
constexpr uint8_t kNeFarPointer = 3;
constexpr uint8_t kNeRelocationKindBits = 3;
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
uint64_t NeRelocatedEntry(FileScanContext* ctx, const NeSegmentEntry& entrySeg, uint16_t count, uint16_t shift) {
  uint8_t lastBytes[sizeof(NeSegmentEntry)];
  if (!ReadNeSegmentEntry(ctx, count, lastBytes)) return 0;
  const NeSegmentEntry last = RecordAt<NeSegmentEntry>(lastBytes);
  if ((last.flags & kNeSegmentKindBits) != 0) return 0;
  uint32_t length = entrySeg.length ? entrySeg.length : 0x10000u;
  uint64_t at = SegmentStart(entrySeg.sector, shift) + length;
  uint16_t relocations;
  if (!ReadAt(ctx, at, &relocations, sizeof relocations)) return kNoEntry;
  for (uint16_t i = 0; i < relocations; ++i) {
    NeRelocation rec;
    if (!HostReadExact(ctx->handle, &rec, sizeof rec)) return kNoEntry;
    if (rec.addressType == kNeFarPointer && (rec.relocationType & kNeRelocationKindBits) == kNeInternalReference &&
        rec.segment == count) {
      return SegmentStart(last.sector, shift) + rec.target;
    }
  }
  return 0;
}

}  // namespace

int ReadNeSegmentEntry(FileScanContext* ctx, uint16_t segment, uint8_t out[8]) {
  if (segment == 0) return 0;
  const NeHeader ne = RecordAt<NeHeader>(ctx->newHeader);
  uint64_t at = uint64_t{NewHeaderOffset(ctx)} + ne.segmentTable + (segment - 1u) * sizeof(NeSegmentEntry);
  return ReadAt(ctx, at, out, sizeof(NeSegmentEntry)) ? 1 : 0;
}

uint32_t LocateNeEntry(FileScanContext* ctx) {
  const NeHeader ne = RecordAt<NeHeader>(ctx->newHeader);
  if (ne.cs == 0) return 0;
  uint8_t segBytes[sizeof(NeSegmentEntry)];
  if (!ReadNeSegmentEntry(ctx, ne.cs, segBytes)) return 0;
  const NeSegmentEntry seg = RecordAt<NeSegmentEntry>(segBytes);
  uint64_t entry = SegmentStart(seg.sector, ne.alignmentShift) + ne.ip;
  if (ne.cs != ne.segmentCount && (seg.flags & kNeSegmentRelocations)) {
    uint64_t relocated = NeRelocatedEntry(ctx, seg, ne.segmentCount, ne.alignmentShift);
    if (relocated) entry = relocated;
  }
  return Clamp32(entry);
}

uint32_t LocatePeEntry(FileScanContext* ctx) {
  const PeHeader pe = RecordAt<PeHeader>(ctx->newHeader);
  // The section table is taken to follow a 224-byte optional header, whatever its stated size.
  if (pe.sectionCount == 0 || !SeekTo(ctx, uint64_t{NewHeaderOffset(ctx)} + kNewHeaderBytes)) return 0;
  for (uint16_t i = 0; i < pe.sectionCount; ++i) {
    PeSection s;
    if (!HostReadExact(ctx->handle, &s, sizeof s)) return 0;
    if (s.virtualAddress <= pe.entryPoint && pe.entryPoint <= uint64_t{s.virtualAddress} + s.virtualSize) {
      return Clamp32(uint64_t{pe.entryPoint} - s.virtualAddress + s.rawPointer);
    }
  }
  return 0;
}

uint32_t LocateLeEntry(FileScanContext* ctx) {
  const LeHeader le = RecordAt<LeHeader>(ctx->newHeader);
  uint32_t object = le.entryObject ? le.entryObject : 1;
  LeObjectEntry entry;
  uint64_t at = uint64_t{NewHeaderOffset(ctx)} + le.objectTable + (uint64_t{object} - 1) * sizeof entry;
  if (!ReadAt(ctx, at, &entry, sizeof entry)) return 0;
  uint32_t page = entry.pageTableIndex ? entry.pageTableIndex : 1;
  return Clamp32(uint64_t{le.dataPages} + uint64_t{le.pageSize} * (page - 1u) + le.entryOffset);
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
