#pragma once
// The loaded signature database: one instance, g_database, filled by LoadSignatureDatabase and
// released by UnloadDatabase. The checks read it:
//   recordIndex[0 .. last]   every signature record in file order, exclusion records left out;
//                            record loops run from 0 up to, not including, last: the final
//                            record of the database takes part in no match and no listing
//   exclusionTable[0 .. exclusionLast]   exclusion and known-program records, null after them
//   emulationSegment         segment n-1, for the emulator
//   work                     the work memory (areas A, B, C, the page area)
// Records lie in memory with the segment and record layers undone; the matcher undoes the last
// layer while it searches (engine/db_scramble.h).
#include <cstddef>
#include <cstdint>

#include "engine/db_format.h"
#include "engine/engine.h"
#include "engine/engine_records.h"
#include "engine/macro_records.h"
#include "engine/work_memory.h"
#include "platform/core/le.h"

namespace engine {

constexpr uint32_t kNamePageSize = 1024;
constexpr uint32_t kNamePageReach = 974;   // the window's end: start + 974
constexpr uint32_t kNamePageLead = 512;    // the window starts this far before the entry
constexpr uint32_t kNameReadPiece = 1024;  // the name segment is summed in pieces of this

struct LoadedDatabase {
  bool loaded;
  SignatureDbHeader header;
  uint8_t* recordSegment[kMaxSegments - 2];   // segments 0 .. n-3
  uint8_t* emulationSegment;                  // segment n-1
  uint16_t emulationSize;
  const uint8_t** recordIndex;                // header.recordLimit + 1 entries
  int32_t last;                               // index of the final record
  const uint8_t* exclusionTable[kMaxExclusions + 1];
  int32_t exclusionLast;                      // -1 when there is none
  int32_t lastCopy;                           // copies checked by VerifyDatabase
  int32_t exclusionLastCopy;
  uint32_t loadTotal;
  uint32_t fileSize;                          // QTXBIN.DEF's size at load
  uint32_t fileHandle;
  bool fileOpen;
  uint32_t nameSegmentOffset;                 // file offset of the name segment
  uint16_t nameSegmentSize;
  uint8_t* nameSegment;                       // resident copy after "B", else null
  bool namesResident;
  uint8_t namePage[kNamePageSize];
  int32_t pageStart;                          // window; both -1 when empty
  int32_t pageEnd;
  const char* signatureDbPath;                // the caller's text, kept for "O"
  MacroDatabase macroDb;
  WorkMemory work;
  uint16_t idleStep;                          // passed to HostIdle
  int recordTablePosition;                    // record layer, runs over the whole load
};

extern LoadedDatabase g_database;

// 0 read, 0xFFFF unreadable.
uint16_t ReadNameEntry(NameEntry* out, uint16_t offset);
void FreeSignatureSegments();
// Closes the database file and frees the macro database, the work memory and the segments: the
// engine is unloaded. Unloading and a failed load both end here.
void ReleaseDatabase();
// Sum of the record segments' ByteSum16 and of index entries 0 .. last-1 taken as 32-bit numbers.
uint32_t ComputeLoadTotal();
uint16_t ByteSum16(const uint8_t* bytes, uint32_t count, uint16_t start);
uint8_t DescrambleSegment(uint8_t* bytes, uint32_t count, uint8_t key);
// Undoes the record layer over a record's parts in place; the parts must lie within
// [firstPart, end): the loader has checked that.
void DescrambleRecord(uint8_t* firstPart, uint8_t firstLength);

// Fields of a record's head in memory, each read alone: a segment's end marker holds only the
// flags and the name offset.
inline uint16_t RecordFlags(const uint8_t* r) { return plat::core::Le16(r + offsetof(SignatureRecordHead, flags)); }
inline uint8_t RecordSecondFlags(const uint8_t* r) { return r[offsetof(SignatureRecordHead, secondFlags)]; }
inline uint16_t RecordSearchLength(const uint8_t* r) {
  return plat::core::Le16(r + offsetof(SignatureRecordHead, searchLength));
}
inline uint16_t RecordNameOffset(const uint8_t* r) {
  return plat::core::Le16(r + offsetof(SignatureRecordHead, nameOffset));
}
inline uint8_t RecordFirstLength(const uint8_t* r) { return r[offsetof(SignatureRecordHead, firstLength)]; }
inline const uint8_t* RecordFirstPart(const uint8_t* r) { return r + sizeof(SignatureRecordHead); }

}  // namespace engine
