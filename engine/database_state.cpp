// The loaded database after its load: verify, unload, and the helpers both use.
#include <cstring>

#include "engine/db_scramble.h"
#include "engine/engine_state.h"
#include "engine/macro_db.h"
#include "engine/self_tag.h"
#include "engine/signature_db.h"

namespace engine {

// The sum wraps at 65536: start 0xFFFF plus a byte of 2 gives 1. Passing an earlier sum as start
// continues it over another block.
uint16_t ByteSum16(const uint8_t* bytes, uint32_t count, uint16_t start) {
  uint16_t sum = start;
  for (uint32_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

uint8_t DescrambleSegment(uint8_t* bytes, uint32_t count, uint8_t key) {
  return scramble::XorSegment(bytes, count, key);
}

// Must run once per record, in load order: the table position is carried in g_database, so a
// skipped or repeated record garbles those after it. From position 44, a 3-byte part uses entries
// 44, 45 and 0 and leaves 1. The index j restarts with each part; t does not.
void DescrambleRecord(uint8_t* firstPart, uint8_t firstLength) {
  int t = g_database.recordTablePosition;
  uint8_t* part = firstPart;
  uint32_t length = firstLength;
  for (;;) {
    for (uint32_t j = 0; j < length; ++j) {
      part[j] = scramble::UnscrambleRecordByte(part[j], static_cast<int>(j), t);
      t = scramble::NextRecordTablePosition(t);
    }
    // The gap and length are not scrambled at this layer, so the next part can be found before its
    // bytes are decoded.
    if (plat::core::Le16(part + length) == 0) break;
    // Next part: u16 gap, u8 length, bytes.
    uint8_t* lengthByte = part + length + 2;
    length = *lengthByte;
    part = lengthByte + 1;
  }
  g_database.recordTablePosition = t;
}

int VerifyDatabase(EngineInfo* info) {
  LoadedDatabase& db = g_database;
  if (!db.loaded) {
    info->status = kStatusNotLoaded;
    return 0;
  }
  info->requiredEngineVersion = 0;
  info->engineVersion = kEngineVersion;
  memset(info->reserved, 0, sizeof info->reserved);
  ClearPageArea();
  CopyHostFields(*info, true);
  // Compares the counts with their copies and recomputes the load total, so a change in memory
  // since the load is caught. The signature version and date are filled in only when this passes.
  if (db.last != db.lastCopy || db.exclusionLast != db.exclusionLastCopy || ComputeLoadTotal() != db.loadTotal) {
    info->status = kStatusIntegrity;
    return 0;
  }
  info->signatureVersion = db.header.signatureVersion;
  info->signatureDate = db.header.signatureDate;
  info->status = kStatusOk;
  return 1;
}

void FreeSignatureSegments() {
  LoadedDatabase& db = g_database;
  HostFreeFn hostFree = g_host.host.HostFree;
  if (db.nameSegment) hostFree(db.nameSegment);
  db.nameSegment = nullptr;
  db.namesResident = false;
  // Only record segments use this array; the name and emulation segments have pointers of their
  // own. The wipe takes its length from db.header, which must still be intact here.
  for (int s = 0; s < kMaxSegments - 2; ++s) {
    if (!db.recordSegment[s]) continue;
    // Unscrambled patterns do not stay behind in freed memory.
    memset(db.recordSegment[s], 0, db.header.segmentSize[s]);
    hostFree(db.recordSegment[s]);
    db.recordSegment[s] = nullptr;
  }
  if (db.recordIndex) hostFree(db.recordIndex);
  db.recordIndex = nullptr;
  if (db.emulationSegment) hostFree(db.emulationSegment);
  db.emulationSegment = nullptr;
}

// Does not test loaded: the file and the segments are released by their own flag or pointers,
// which are then reset so that a second call does not release them again.
void ReleaseDatabase() {
  LoadedDatabase& db = g_database;
  if (db.fileOpen) {
    g_host.host.HostClose(db.fileHandle);
    db.fileOpen = false;
  }
  FreeMacroDatabase(&db.macroDb);
  FreeWorkMemory();
  FreeSignatureSegments();
  db.loaded = false;
}

int UnloadDatabase(EngineInfo* info) {
  if (!g_database.loaded) {
    info->status = kStatusNotLoaded;
    return 0;
  }
  ClearSelfTag();
  ReleaseDatabase();
  info->status = kStatusOk;
  return 1;
}

}  // namespace engine
