/*
 * Searches memory areas and boot sectors by walking the loaded record index, dropping records
 * whose flags do not suit the place, and handing the first part of the others to MatchSignature. A
 * hit travels through global state: the matching function leaves the record number in
 * g_currentRecord, and the outer scan turns it into the caller's result through Found before
 * anything else is matched. Both outer scans stop at the first hit and need a loaded database.
 */
#include "engine/boot_memory_check.h"

#include <cstring>

#include "engine/db_format.h"
#include "engine/engine_state.h"
#include "engine/emulation_checks.h"
#include "engine/signature_db.h"
#include "engine/signature_match.h"
#include "engine/virus_records.h"

namespace engine {
namespace {

constexpr uint32_t kBootWindow = 511;

// A record passes two tests: its behaviour, then its area. Flags 0x0102 (resident, low memory)
// pass only with kOptionResidentRecords set, and then for low areas but not for high memory.
bool TakesPartInMemory(uint16_t flags, uint8_t kind) {
  bool memoryRecord = (flags & (kRecordFastPropagator | kRecordStealth)) != 0 ||
                      ((g_host.optionWord & kOptionResidentRecords) && (flags & kRecordResident));
  if (!memoryRecord) return false;
  if (kind == kAreaHighMemory) return (flags & kRecordHighMemory) != 0;
  return (flags & kRecordLowMemory) != 0;  // kinds 2 and 8
}

// Reads g_currentRecord, so it must run straight after the match. The status set here belongs to
// the result; the finding itself is reported in the list or request status.
void Found(VirusResult* result) {
  FillVirusResult(result, g_currentRecord, false);
  result->status = kStatusOk;
}

}  // namespace

int ScanMemoryArea(int area, MemoryAreaList* list) {
  const MemoryArea& a = list->areas[area];
  int32_t last = g_database.last;
  uint32_t previous = 0;
  for (int32_t r = 0; r < last; ++r) {
    // Areas weigh the same whatever their length: with 2 areas and last 50, record 24 of area 1
    // gives (25 + 50) * 100 / 100 = 75. The sum is 64-bit so that the product cannot overflow.
    // When last is 0 the loop never gets here to divide by it.
    uint32_t percent = static_cast<uint32_t>(((r + 1 + static_cast<int64_t>(area) * last) * 100) /
                                             (static_cast<int64_t>(list->count) * last));
    if (list->progress && percent != previous) {
      previous = percent;
      if (list->progress(static_cast<uint16_t>(percent)) != 0) {
        list->status = kStatusMemoryCheckOff;
        return 0;
      }
    }
    const uint8_t* record = g_database.recordIndex[r];
    uint16_t flags = RecordFlags(record);
    // Alternative records stay out of memory scans whatever the options say, unlike in
    // MatchBootRecords.
    if (RecordSearchLength(record) == 0 || (flags & kRecordAlternative)) continue;
    if (!TakesPartInMemory(flags, a.kind)) continue;
    g_currentRecordFlags = flags;
    // An empty area still runs through the records, so progress advances evenly.
    if (a.address && a.length &&
        MatchSignature(a.address, a.length, a.length, RecordFirstPart(record), RecordFirstLength(record))) {
      g_currentRecord = static_cast<uint32_t>(r);
      list->status = kStatusVirusFound;
      return 1;
    }
  }
  list->status = kStatusOk;
  return 0;
}

// Returns 1 only when the scan ran to its end without a hit. 0 covers a hit, a cancel and a check
// that is off, so the caller must read list->status.
int ScanMemoryAreas(MemoryAreaList* list, VirusResult* result) {
  if (!g_database.loaded || !(g_host.optionWord & kOptionMemoryCheck)) {
    result->status = kStatusOk;
    list->status = kStatusMemoryCheckOff;
    return 0;
  }
  int count = list->count > kMaxMemoryAreas ? kMaxMemoryAreas : list->count;
  for (int i = 0; i < count; ++i) {
    if (ScanMemoryArea(i, list)) {
      Found(result);
      list->infectedIndex = static_cast<uint8_t>(i);
      list->status = kStatusVirusFound;
      return 0;
    }
    // ScanMemoryArea returns 0 for a cancel as well as for no match; only the status separates
    // them.
    if (list->status == kStatusMemoryCheckOff) return 0;
  }
  result->status = kStatusOk;
  list->status = kStatusOk;
  return 1;
}

int MatchBootRecords(const uint8_t* sector) {
  for (int32_t r = 0; r < g_database.last; ++r) {
    const uint8_t* record = g_database.recordIndex[r];
    uint16_t flags = RecordFlags(record);
    if (RecordSearchLength(record) == 0 || !(flags & kRecordBoot)) continue;
    if ((flags & kRecordAlternative) && !(g_host.optionWord & kOptionAlternativeRecords)) continue;
    g_currentRecordFlags = flags;
    if (MatchSignature(sector, kSectorSize, kBootWindow, RecordFirstPart(record), RecordFirstLength(record))) {
      g_currentRecord = static_cast<uint32_t>(r);
      return 1;
    }
  }
  return 0;
}

int ReadBootArea(int32_t slot, uint16_t cylinder, uint16_t head, uint16_t sector, uint16_t count) {
  // The boot sector shares the page area with the emulated memory.
  ResetEngineEmulator();
  uint8_t* buffer = g_database.work.pageArea + kBootSectorOffset;
  memset(buffer, 0, kSectorSize);
  // A failed read counts as no match, so the drive scan goes on to its next area.
  if (g_host.host.HostDiskRead(slot, buffer, cylinder, head, sector, count) != 0) return 0;
  return MatchBootRecords(buffer);
}

int ScanDriveAreas(DriveCheckRecord* request, DriveAreaList* list, VirusResult* result) {
  if (!g_database.loaded || !g_host.host.HostDiskOpen) {
    request->status = kStatusNotLoaded;
    return 0;
  }
  int32_t slot = g_host.host.HostDiskOpen(request->drive, list);
  if (slot == -1) return 1;
  // The count is read after the open because HostDiskOpen is handed the list.
  int count = list->count > kMaxDriveAreas ? kMaxDriveAreas : list->count;
  for (int i = 0; i < count; ++i) {
    const DriveArea& a = list->areas[i];
    if (ReadBootArea(slot, a.cylinder, a.head, a.sector, a.count)) {
      Found(result);
      list->infectedIndex = static_cast<uint8_t>(i);
      request->status = kStatusVirusFound;
      g_host.host.HostDiskClose(slot);
      return 0;
    }
  }
  g_host.host.HostDiskClose(slot);
  result->status = kStatusOk;
  request->status = kStatusOk;
  return 1;
}

}  // namespace engine
