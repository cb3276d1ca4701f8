// ScanFileRecord and the order of the file check's steps.
#include "engine/file_check.h"

#include <cstring>

#include "engine/byte_pairs.h"
#include "engine/db_format.h"
#include "engine/emulation_checks.h"
#include "engine/engine_state.h"
#include "engine/signature_db.h"
#include "engine/virus_records.h"
#include "platform/core/bounded.h"

namespace engine {

namespace {

// A handle the caller passed in stays open for the caller; only one opened from the path is
// closed.
void CloseIfOpened(uint32_t handle, bool opened) {
  if (opened) g_host.host.HostClose(handle);
}

// One set per DOS-program buffer; engine state like the work memory, so a check allocates nothing.
BytePairs g_pairs[3];

// A null pairs pointer means no filter, so the record is matched directly. On a match the buffer
// and record index are stored, because the exclusion test and the result are built from them
// afterwards.
bool FoundIn(FileScanContext* ctx, const uint8_t* record, int32_t index, const ScanBuffer& buffer,
             const BytePairs* pairs, uint32_t pair) {
  if ((pairs && !pairs->MayHold(pair)) || !MatchFileRecord(record, buffer)) return false;
  ctx->hit = buffer;
  g_currentRecord = static_cast<uint32_t>(index);
  return true;
}

// The signature loop over the DOS-program buffers: records with `firstFlag` are matched in
// buffer 1, records with `laterFlag` in buffers 2 and 3.
bool MatchDosBuffers(FileScanContext* ctx, uint8_t firstFlag, uint8_t laterFlag) {
  // The pair sets are rebuilt for each call, since the buffers hold another file's bytes each
  // time. Without the filter, all three pointers stay null.
  const bool filter = BytePairs::Worth(g_database.last);
  if (filter) {
    g_pairs[0].Build(ctx->buffer1);
    g_pairs[1].Build(ctx->buffer2);
    g_pairs[2].Build(ctx->buffer3);
  }
  const BytePairs* pairs[3] = {filter ? &g_pairs[0] : nullptr, filter ? &g_pairs[1] : nullptr, filter ? &g_pairs[2] : nullptr};
  // The lowest matching record index decides the hit, not the buffer: record 5 matching in buffer
  // 3 wins over record 9 matching in buffer 1.
  for (int32_t i = 0; i < g_database.last; ++i) {
    const uint8_t* r = g_database.recordIndex[i];
    if (!FileRecordTakesPart(r, firstFlag | laterFlag)) continue;
    uint8_t second = RecordSecondFlags(r);
    uint32_t pair = BytePairs::FirstPair(r);
    if ((second & firstFlag) && FoundIn(ctx, r, i, ctx->buffer1, pairs[0], pair)) return true;
    if ((second & laterFlag) &&
        (FoundIn(ctx, r, i, ctx->buffer2, pairs[1], pair) || FoundIn(ctx, r, i, ctx->buffer3, pairs[2], pair)))
      return true;
  }
  return false;
}

}  // namespace

// The record's flags go into the global before the matcher runs, and they stay there after a
// mismatch. A search length of 5000 is cut to 2048.
bool MatchFileRecord(const uint8_t* record, const ScanBuffer& buffer) {
  if (!buffer.present || !buffer.data) return false;
  uint32_t window = RecordSearchLength(record);
  if (window > kMaxBufferWindow) window = kMaxBufferWindow;
  g_currentRecordFlags = RecordFlags(record);
  return MatchSignature(buffer.Extent(), buffer.data, window, RecordFirstPart(record), RecordFirstLength(record)) == 1;
}

// Returns 0 both for a file that cannot be classified and for one without a find; ScanFileRecord
// reports the two alike.
int ScanFileCore(FileScanContext* ctx) {
  ctx->buffer1 = ctx->buffer2 = ctx->buffer3 = ctx->hit = ScanBuffer{};
  ctx->knownProgram = 0;
  ctx->emulator = ResetFileEmulator();
  if (!ClassifyFile(ctx)) return 0;
  if (ctx->fileKind & kFileOle2) return ScanMacroDocument(ctx);

  // ClassifyFile sets the MZ bit together with the NE, PE or LE bit. A program with no hit at its
  // entry therefore goes on to the DOS checks below.
  if ((ctx->fileKind & kFileNe) && ScanAtEntry(ctx, LocateNeEntry(ctx))) return 1;
  if ((ctx->fileKind & kFilePe) && ScanAtEntry(ctx, LocatePeEntry(ctx))) return 1;
  if ((ctx->fileKind & kFileLe) && ScanAtEntry(ctx, LocateLeEntry(ctx))) return 1;

  if (ctx->fileKind & kFileDriver) return ScanDeviceDriver(ctx);
  if (!(ctx->fileKind & (kFileMz | kFileCom))) return 0;
  // A 0 here ends the check before the signature loops and emulation, which depend on the buffers
  // this step prepares.
  if (!ScanDosProgram(ctx)) return 0;
  if ((ctx->fileKind & kFileMz) && MatchDosBuffers(ctx, kSecondMz1, kSecondMz23)) return 1;
  if ((ctx->fileKind & kFileCom) && MatchDosBuffers(ctx, kSecondCom1, kSecondCom23)) return 1;

  // A recognised known program is emulated only when the request asks for it.
  if (ctx->knownProgram && !(ctx->fileKind & kFileEmulateKnown)) return 0;
  // Emulation comes last, after both signature loops found nothing. Its match range becomes the
  // hit buffer, so the exclusions apply to it as well.
  MatchBuffer found = ScanByEmulation(ctx);
  if (!found.begin) return 0;
  ctx->hit = ScanBuffer{found.begin, found.end, 1};
  return 1;
}

int ScanFileRecord(FileCheckRecord* request, VirusResult* result) {
  if (!g_database.loaded) {
    request->status = kStatusNotLoaded;
    return 0;
  }
  const HostInterface& host = g_host.host;
  // Read before the flags are reset below, because it decides how the path is opened.
  bool update = (result->resultFlags & kResultUpdate) != 0;
  uint32_t handle = request->handle;
  bool opened = handle == 0;
  if (opened) {
    // A zero handle with a null path takes the same failure route as a file that cannot be opened.
    handle = !request->path ? kHostBadHandle
             : update       ? host.HostOpenUpdate(request->path)
                            : host.HostOpenRead(request->path);
    if (handle == kHostBadHandle) {
      request->status = kStatusCannotOpen;
      result->resultFlags &= ~kResultUpdate;
      return 0;
    }
  } else {
    host.HostSeek(handle, 0, kSeekStart);
  }
  result->resultFlags &= kResultUpdate;
  // Measuring leaves the file position at the end; ClassifyFile seeks back to the start before it
  // reads.
  if (request->size == 0) request->size = host.HostSeek(handle, 0, kSeekEnd);
  if (request->size < kMinCheckedSize) {
    CloseIfOpened(handle, opened);
    request->status = kStatusOk;
    return 1;
  }

  FileScanContext ctx;
  memset(&ctx, 0, sizeof ctx);
  ctx.handle = handle;
  // The only request option let through, since the kind bits are ORed into the same word later.
  ctx.fileKind = request->requestOptions & kFileEmulateKnown;
  ctx.resultFlags = result->resultFlags;
  ctx.fileSize = request->size;
  ctx.path = request->path;
  int found = ScanFileCore(&ctx);
  result->resultFlags = ctx.resultFlags;
  CloseIfOpened(handle, opened);

  // The file is already closed here if it was opened from the path, so the exclusion test cannot
  // read through ctx.handle. A find without a hit buffer skips that test and stands.
  if (!found || (ctx.hit.data && MatchExclusions(&ctx))) {
    request->status = kStatusOk;
    return 1;
  }
  if (g_currentRecord == kMacroRecordNumber) {
    plat::core::CopyBounded(result->name, plat::core::FieldText(ctx.ole2.match.name));
  } else {
    FillVirusResult(result, g_currentRecord, false);
  }
  result->status = kStatusOk;
  request->status = kStatusVirusFound;
  return 0;
}

}  // namespace engine
