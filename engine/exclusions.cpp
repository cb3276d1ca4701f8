// The exclusion table: records that clear a hit, and known-program records that recognise
// programs the emulation need not run.
#include "engine/db_format.h"
#include "engine/engine_state.h"
#include "engine/file_check.h"
#include "engine/signature_db.h"

namespace engine {

uint32_t g_currentExclusion = 0;

namespace {

bool Matches(const uint8_t* record, MatchBuffer buffer, uint32_t window) {
  g_currentRecordFlags = RecordFlags(record);
  return MatchSignature(buffer, buffer.begin, window, RecordFirstPart(record), RecordFirstLength(record)) == 1;
}

}  // namespace

int MatchExclusions(FileScanContext* ctx) {
  if (!ctx->hit.data) return 0;
  // The final record is left out, unless it is the only one.
  int32_t end = g_database.exclusionLast == 0 ? 1 : g_database.exclusionLast;
  for (int32_t i = 0; i < end; ++i) {
    const uint8_t* r = g_database.exclusionTable[i];
    uint16_t search = RecordSearchLength(r);
    if (search < kKnownProgramSearchBase && Matches(r, ctx->hit.Extent(), search)) return 1;
  }
  return 0;
}

int MatchKnownPrograms(MatchBuffer code, uint16_t fileKind) {
  if (!code.begin) return 0;
  uint8_t wanted = ((fileKind & kFileMz) ? kSecondMz23 : 0) | ((fileKind & kFileCom) ? kSecondCom23 : 0);
  for (int32_t i = 0; i < g_database.exclusionLast; ++i) {
    const uint8_t* r = g_database.exclusionTable[i];
    uint16_t search = RecordSearchLength(r);
    if (!(RecordSecondFlags(r) & wanted) || search <= kKnownProgramSearchBase) continue;
    if (Matches(r, code, search - kKnownProgramSearchBase)) {
      g_currentExclusion = static_cast<uint32_t>(i);
      return 1;
    }
  }
  return 0;
}

}  // namespace engine
