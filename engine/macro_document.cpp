// ScanMacroDocument: the macros of an OLE2 document matched against the macro database and,
// when the caller asks for it, removed in place.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/file_check.h"
#include "engine/macro_db.h"
#include "engine/ole2_entry.h"
#include "engine/signature_db.h"

namespace engine {

namespace {

// A template keeps its template flag when its macros are removed. An empty path is no template.
bool IsTemplatePath(const char* path) {
  if (!path) return false;
  size_t n = strlen(path);
  return n > 0 && (path[n - 1] == 't' || path[n - 1] == 'T');
}

}  // namespace

int ScanMacroDocument(FileScanContext* ctx) {
  LoadedDatabase& db = g_database;
  Ole2Context* ole = &ctx->ole2.context;
  memset(&ctx->ole2, 0, sizeof ctx->ole2);
  ole->alloc = g_host.host.HostAlloc;
  ole->free = g_host.host.HostFree;
  ole->read = g_host.host.HostRead;
  ole->write = g_host.host.HostWrite;
  ole->seek = g_host.host.HostSeek;
  ole->opcodesExcel5 = MacroChunkData(&db.macroDb, kChunkOpcodesExcel5);
  ole->opcodesVba97 = MacroChunkData(&db.macroDb, kChunkOpcodesVba97);
  // The whole work memory is the module's work area: the file check needs no buffer of it now.
  if (!Ole2OpenWithBuffer(ole, ctx->handle, db.work.block, db.work.size)) return 0;
  Ole2Process(ole, kOle2List);
  if (ole->macroCount == 0) return 0;
  if (!(MatchMacros(ole, &db.macroDb) & kMacroMatchFound)) return 0;

  if (ctx->resultFlags & kResultUpdate) {
    Ole2Process(ole, kOle2Remove | (IsTemplatePath(ctx->path) ? kOle2Template : 0));
    if (ole->resultFlags & (kOle2WriteError | kOle2MarkedRemain)) ctx->resultFlags &= ~kResultUpdate;
  } else {
    ctx->resultFlags |= kResultUpdate;  // tells the caller the macros can be removed
  }
  ctx->resultFlags |= kResultMacroVirus;
  ctx->hit = ScanBuffer{};
  g_currentRecord = kMacroRecordNumber;
  return 1;
}

}  // namespace engine
