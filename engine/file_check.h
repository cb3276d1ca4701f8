#pragma once
// The file check: one file opened (or the caller's handle reused), sorted into a file kind by its
// first bytes, the code at the entry of NE, PE and LE programs searched, DOS programs and device
// drivers handed to the emulation checks, the signature loops run over the buffers those checks
// prepare, a hit tested against the exclusion records, and OLE2 documents matched against the
// macro database. Every buffer lies in the page area of the work memory: a check allocates
// nothing.
#include <cstdint>

#include "engine/db_format.h"
#include "engine/engine_records.h"
#include "engine/engine_state.h"
#include "engine/macro_records.h"
#include "engine/signature_db.h"
#include "engine/signature_match.h"

namespace engine {

struct EmulatorState;

// Where the file check reads into the page area.
constexpr uint32_t kClassifyOffset = 0x20100;  // where the emulator loads a COM program
constexpr uint32_t kClassifyBytes = 1792;
constexpr uint32_t kEntryOffset = 0x1000;      // entry code of NE, PE and LE programs
constexpr uint32_t kEntryBytes = 2048;
constexpr uint8_t kComPadding = 0x62;

constexpr uint32_t kMinCheckedSize = 22;       // smaller files are clean unread
constexpr uint32_t kComSizeLimit = 65279;      // a COM image is smaller than this
constexpr uint32_t kMzHeaderBytes = 64;
constexpr uint32_t kNewHeaderBytes = 248;
constexpr uint32_t kMaxBufferWindow = 2048;    // a record's window in the file check
constexpr uint16_t kMacroRecordNumber = 0xFFFF;  // current record after a macro virus
constexpr uint32_t kNoEntry = 99999999;        // beyond any file: nothing is found there

// One searched buffer: its bytes are [data, end), filled by whoever set it.
struct ScanBuffer {
  const uint8_t* data;
  const uint8_t* end;
  uint16_t present;

  MatchBuffer Extent() const { return MatchBuffer{data, end}; }
};

// The state of one file check, handed to every step and to the emulation checks.
struct FileScanContext {
  uint32_t handle;
  uint16_t fileKind;          // kFile* bits
  uint32_t resultFlags;       // copy of the VirusResult's, written back at the end
  uint32_t fileSize;
  uint8_t mzHeader[kMzHeaderBytes];
  uint8_t newHeader[kNewHeaderBytes];  // NE, PE or LE header read from MZ byte 60
  EmulatorState* emulator;
  const char* path;
  ScanBuffer buffer2;         // NE/PE/LE entry buffer, or one of the DOS-program check's
  ScanBuffer buffer3;
  ScanBuffer buffer1;
  ScanBuffer hit;             // the buffer the matching record was found in; data null: none
  uint16_t knownProgram;      // set by the DOS-program check when a known program matched
  // The OLE2 context with the macro matcher's result behind it (the matcher bounds the name to
  // the match area's 32 bytes).
  Ole2MatchContext ole2;
};

// The known-program record MatchKnownPrograms found last (its index in the ExclusionTable).
// The record a match found is g_currentRecord; kMacroRecordNumber after a macro virus.
extern uint32_t g_currentExclusion;

// 1 clean or not checkable (status 0); 0 with request status 6, 9 or 10.
int ScanFileRecord(FileCheckRecord* request, VirusResult* result);
// 1 when a virus was found.
int ScanFileCore(FileScanContext* ctx);
// 1 checkable (file-kind bits set), 0 not.
int ClassifyFile(FileScanContext* ctx);
// File offset of the entry code; 0 when none.
uint32_t LocateNeEntry(FileScanContext* ctx);
uint32_t LocatePeEntry(FileScanContext* ctx);
uint32_t LocateLeEntry(FileScanContext* ctx);
// The 8-byte segment-table entry of a 1-based NE segment; 1 read, 0 not.
int ReadNeSegmentEntry(FileScanContext* ctx, uint16_t segment, uint8_t out[8]);
// Reads the entry code at `offset` into buffer 2 and runs the entry records; 1 found.
int ScanAtEntry(FileScanContext* ctx, uint32_t offset);
// 1 when an exclusion record matches in the hit buffer.
int MatchExclusions(FileScanContext* ctx);
// 1 when a known-program record for the kind (kFileMz or kFileCom) matches in the code buffer;
// g_currentExclusion then names it.
int MatchKnownPrograms(MatchBuffer code, uint16_t fileKind);
// 1 when a macro virus was recognised (and, asked for, removed).
int ScanMacroDocument(FileScanContext* ctx);

// Shared by the steps: whether record r takes part in a loop over records with one of the
// second flags (alternative records only with option bit 0x0001, search length not 0), and the
// match of such a record in a present buffer with its window capped at 2048.
inline bool FileRecordTakesPart(const uint8_t* record, uint8_t secondFlags) {
  if (!(RecordSecondFlags(record) & secondFlags)) return false;
  if ((RecordFlags(record) & kRecordAlternative) && !(g_host.optionWord & kOptionAlternativeRecords)) return false;
  return RecordSearchLength(record) != 0;
}
bool MatchFileRecord(const uint8_t* record, const ScanBuffer& buffer);


}  // namespace engine
