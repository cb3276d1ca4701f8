// LoadSignatureDatabase: QTXBIN.DEF, then QTXMACRO.DEF, then the work memory.
#include <cstddef>
#include <cstring>

#include "engine/db_scramble.h"
#include "engine/engine_state.h"
#include "engine/macro_db.h"
#include "engine/self_tag.h"
#include "engine/signature_db.h"

namespace engine {

LoadedDatabase g_database;

namespace {

LoadedDatabase& db = g_database;

// A segment's end marker: a record head up to and with its name offset.
constexpr uint32_t kEndMarkerSize = offsetof(SignatureRecordHead, nameOffset) + sizeof(uint16_t);

void IdleStep(const EngineInfo* info) {
  if (info->host.HostIdle) info->host.HostIdle(++db.idleStep);
}

// Releases what this load allocated, closes the database file and leaves the engine unloaded.
int FailLoad(EngineInfo* info, uint16_t status) {
  info->status = status;
  ReleaseDatabase();
  return 0;
}

void ResetLoadedState() {
  // The loaded state is plain data; start it from zeros.
  memset(&db, 0, sizeof db);
  db.last = -1;
  db.exclusionLast = -1;
  db.lastCopy = -1;
  db.exclusionLastCopy = -1;
  db.pageStart = -1;
  db.pageEnd = -1;
}

uint8_t* AllocSegment(uint16_t size) {
  // A zero-sized segment still gets a block, so that null always means "out of memory".
  return static_cast<uint8_t*>(g_host.host.HostAlloc(size ? size : 1));
}

// Finds the end of the record at pos within the segment: the offset just past its final u16 0.
// 0 when a part or gap crosses the segment's end or a part length is out of range.
uint32_t RecordEnd(const uint8_t* seg, uint32_t size, uint32_t pos) {
  if (size - pos < sizeof(SignatureRecordHead)) return 0;
  uint32_t len = RecordFirstLength(seg + pos);
  if (len == 0 || len > kMaxPartLength) return 0;
  uint32_t p = pos + sizeof(SignatureRecordHead) + len;
  // Every further part takes at least 4 bytes, so the segment's size bounds the loop.
  for (;;) {
    if (p > size || size - p < 2) return 0;
    uint16_t gap = plat::core::Le16(seg + p);
    p += 2;
    if (gap == 0) return p;
    if (p >= size) return 0;
    len = seg[p];
    if (len == 0 || len > kMaxPartLength) return 0;
    p += 1 + len;
  }
}

// Loads the macro database through its own host slots; 1 loaded.
int LoadMacros(const EngineInfo* info, uint16_t* status) {
  uint32_t handle = g_host.host.HostOpenRead(info->macroDbPath);
  if (handle == kHostBadHandle) {
    *status = kStatusFileMissing;
    return 0;
  }
  MacroDatabase& m = db.macroDb;
  m.HostAlloc = g_host.host.HostAlloc;
  m.HostFree = g_host.host.HostFree;
  m.HostRead = g_host.host.HostRead;
  m.HostSeek = g_host.host.HostSeek;
  int ok = LoadMacroDatabase(&m, handle);
  g_host.host.HostClose(handle);
  if (!ok) {
    *status = kStatusDamaged;
    return 0;
  }
  return 1;
}

// Step 14: indexes, unscrambles and counts the records of every record segment.
int WalkRecords(EngineInfo* info, uint32_t* entries, uint32_t* exclusions) {
  const SignatureDbHeader& h = db.header;
  int recordSegments = h.segmentCount - 2;
  for (int s = 0; s < recordSegments; ++s) {
    uint8_t* seg = db.recordSegment[s];
    uint32_t size = h.segmentSize[s];
    uint32_t pos = 0;
    for (;;) {
      // The end marker needs its flags and name offset; a segment without one is damaged.
      if (size - pos < kEndMarkerSize) return kStatusDamaged;
      uint8_t* r = seg + pos;
      uint16_t flags = RecordFlags(r);
      if (flags == 0 && RecordNameOffset(r) == kEndMarkerNameOffset) break;
      uint32_t end = RecordEnd(seg, size, pos);
      if (end == 0) return kStatusDamaged;
      DescrambleRecord(r + sizeof(SignatureRecordHead), RecordFirstLength(r));

      if (flags & kRecordExclusion) {
        if (*exclusions >= kMaxExclusions) return kStatusTooManyRecords;
        db.exclusionTable[(*exclusions)++] = r;
      } else {
        if (*entries >= h.recordLimit) return kStatusTooManyRecords;
        db.recordIndex[(*entries)++] = r;
        if (flags & kRecordBoot) {
          ++info->bootRecordCount;
          if (g_host.optionWord & kOptionWideBootSearch) {
            plat::core::PutLe16(r, static_cast<uint16_t>(flags | kRecordInfectsCom));
            plat::core::PutLe16(r + 3, 512);
            r[2] |= kSecondCom1;
            flags = RecordFlags(r);
          }
        }
        if (flags & kRecordFileKinds) ++info->fileRecordCount;
        if (!(flags & kRecordNotMemoryOnly) && (flags & kRecordResident)) ++info->memoryRecordCount;
        if (flags & kRecordAlternative) {
          ++info->alternativeCount;
        } else {
          if (RecordFirstLength(r) > 1 && RecordSearchLength(r) != 0) ++info->multiPartCount;
          NameEntry entry;
          if (ReadNameEntry(&entry, RecordNameOffset(r)) != 0) return kStatusDamaged;
          info->variantCount = static_cast<uint16_t>(info->variantCount + entry.variants);
        }
        if (*entries % 500 == 0 && info->host.HostIdle) info->host.HostIdle(db.idleStep);
      }
      pos = end;
    }
  }
  return kStatusOk;
}

}  // namespace

uint32_t ComputeLoadTotal() {
  uint32_t total = 0;
  for (int s = 0; s < db.header.segmentCount - 2; ++s)
    total += ByteSum16(db.recordSegment[s], db.header.segmentSize[s], 0);
  for (int32_t i = 0; i < db.last; ++i)
    total += static_cast<uint32_t>(reinterpret_cast<uintptr_t>(db.recordIndex[i]));
  return total;
}

int LoadSignatureDatabase(EngineInfo* info) {
  if (db.loaded) {
    info->status = kStatusAlreadyLoaded;
    return 0;
  }
  ResetLoadedState();
  CopyHostFields(*info, false);
  info->requiredEngineVersion = 0;
  info->engineVersion = kEngineVersion;
  memset(info->reserved, 0, sizeof info->reserved);
  info->variantCount = info->multiPartCount = info->alternativeCount = 0;
  info->fileRecordCount = info->bootRecordCount = info->memoryRecordCount = 0;
  WriteSelfTag();
  IdleStep(info);

  db.signatureDbPath = info->signatureDbPath;
  uint32_t handle = g_host.host.HostOpenRead(info->signatureDbPath);
  if (handle == kHostBadHandle) {
    info->status = kStatusFileMissing;
    return 0;
  }
  db.fileHandle = handle;
  db.fileOpen = true;

  // Banner: up to and including the first 0x1A; the file's end bounds the walk.
  uint32_t consumed = 0;
  for (;;) {
    uint8_t b;
    if (g_host.host.HostRead(handle, &b, 1) != 1) return FailLoad(info, kStatusDamaged);
    ++consumed;
    if (b == kBannerEnd) break;
  }

  SignatureDbHeader& h = db.header;
  if (!HostReadExact(handle, &h, sizeof h)) return FailLoad(info, kStatusDamaged);
  consumed += sizeof h;
  if (h.marker != kBannerEnd || ByteSum16(&h.marker, kHeaderSummedBytes, 0) != h.headerSum)
    return FailLoad(info, kStatusDamaged);
  if (h.segmentCount < kMinSegments || h.segmentCount > kMaxSegments) return FailLoad(info, kStatusDamaged);

  db.recordIndex = static_cast<const uint8_t**>(
      g_host.host.HostAlloc(static_cast<uint32_t>((uint32_t{h.recordLimit} + 1) * sizeof(uint8_t*))));
  if (!db.recordIndex) return FailLoad(info, kStatusOutOfMemory);

  int recordSegments = h.segmentCount - 2;
  for (int s = 0; s < recordSegments; ++s) {
    db.recordSegment[s] = AllocSegment(h.segmentSize[s]);
    if (!db.recordSegment[s]) return FailLoad(info, kStatusOutOfMemory);
    if (!HostReadExact(handle, db.recordSegment[s], h.segmentSize[s])) return FailLoad(info, kStatusDamaged);
    consumed += h.segmentSize[s];
    DescrambleSegment(db.recordSegment[s], h.segmentSize[s], scramble::kSegmentStartKey);
    if (ByteSum16(db.recordSegment[s], h.segmentSize[s], 0) != h.segmentSum[s]) return FailLoad(info, kStatusDamaged);
    IdleStep(info);
  }

  // The name segment is only summed here; its entries are read from the file on demand.
  int nameSeg = h.segmentCount - 2;
  db.nameSegmentOffset = consumed;
  db.nameSegmentSize = h.segmentSize[nameSeg];
  {
    uint8_t piece[kNameReadPiece];
    uint16_t sum = 0;
    uint32_t left = db.nameSegmentSize;
    while (left > 0) {
      uint32_t n = left < kNameReadPiece ? left : kNameReadPiece;
      if (!HostReadExact(handle, piece, n)) return FailLoad(info, kStatusDamaged);
      sum = ByteSum16(piece, n, sum);
      left -= n;
    }
    if (sum != h.segmentSum[nameSeg]) return FailLoad(info, kStatusDamaged);
  }
  IdleStep(info);

  int emuSeg = h.segmentCount - 1;
  db.emulationSize = h.segmentSize[emuSeg];
  db.emulationSegment = AllocSegment(db.emulationSize);
  if (!db.emulationSegment) return FailLoad(info, kStatusOutOfMemory);
  if (!HostReadExact(handle, db.emulationSegment, db.emulationSize)) return FailLoad(info, kStatusDamaged);
  if (ByteSum16(db.emulationSegment, db.emulationSize, 0) != h.segmentSum[emuSeg]) return FailLoad(info, kStatusDamaged);
  IdleStep(info);

  info->signatureVersion = h.signatureVersion;
  info->signatureDate = h.signatureDate;

  if (kEngineVersion < h.minEngineVersion) {
    info->requiredEngineVersion = h.minEngineVersion;
    return FailLoad(info, kStatusEngineTooOld);
  }
  IdleStep(info);

  uint32_t entries = 0, exclusions = 0;
  if (uint16_t status = WalkRecords(info, &entries, &exclusions); status != kStatusOk) return FailLoad(info, status);
  // A database needs a record to match besides its final one.
  if (entries < 2) return FailLoad(info, kStatusDamaged);
  IdleStep(info);
  db.recordIndex[entries] = nullptr;
  db.exclusionTable[exclusions] = nullptr;
  db.last = static_cast<int32_t>(entries) - 1;
  db.exclusionLast = static_cast<int32_t>(exclusions) - 1;
  db.lastCopy = db.last;
  db.exclusionLastCopy = db.exclusionLast;
  IdleStep(info);
  db.loadTotal = ComputeLoadTotal();

  uint16_t macroStatus = kStatusOk;
  if (!LoadMacros(info, &macroStatus)) return FailLoad(info, macroStatus);
  if (!AllocateWorkMemory()) return FailLoad(info, kStatusOutOfMemory);

  info->variantCount = static_cast<uint16_t>(info->variantCount + db.macroDb.itemTotal);
  ClearPageArea();
  Ole2BuildCrcTable();
  db.fileSize = g_host.host.HostSeek(handle, 0, kSeekEnd);
  db.loaded = true;
  info->status = kStatusOk;
  return 1;
}

}  // namespace engine
