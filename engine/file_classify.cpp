// ClassifyFile: the file kind from the first bytes of the file.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/exe_headers.h"
#include "engine/file_check.h"
#include "engine/signature_db.h"
#include "platform/core/le.h"

namespace engine {

namespace {

constexpr uint16_t kDriverNextLink = 0xFFFF;
constexpr uint8_t kOle2Signature[4] = {0xD0, 0xCF, 0x11, 0xE0};

bool Starts(const uint8_t* bytes, const char* two) { return bytes[0] == two[0] && bytes[1] == two[1]; }

// The NE, PE or LE header the MZ header points at; its kind bit, 0 when there is none.
uint16_t NewHeaderKind(FileScanContext* ctx) {
  uint32_t at = RecordAt<MzHeader>(ctx->mzHeader).newHeaderOffset;
  if (ctx->fileSize <= at || at > 0x7FFFFFFF) return 0;
  if (g_host.host.HostSeek(ctx->handle, static_cast<int32_t>(at), kSeekStart) != at) return 0;
  if (HostReadUpTo(ctx->handle, ctx->newHeader, kNewHeaderBytes) != static_cast<int32_t>(kNewHeaderBytes)) return 0;
  if (Starts(ctx->newHeader, "NE")) return kFileNe;
  if (Starts(ctx->newHeader, "PE")) return kFilePe;
  if (Starts(ctx->newHeader, "LE")) return kFileLe;
  return 0;
}

}  // namespace

int ClassifyFile(FileScanContext* ctx) {
  uint8_t* bytes = g_database.work.pageArea + kClassifyOffset;
  if (g_host.host.HostSeek(ctx->handle, 0, kSeekStart) != 0) return 0;
  int32_t got = HostReadUpTo(ctx->handle, bytes, kClassifyBytes);
  if (got < 0) return 0;
  uint32_t n = static_cast<uint32_t>(got);
  // Also a driver's header; what the file does not hold stays 0.
  memcpy(ctx->mzHeader, bytes, n < kMzHeaderBytes ? n : kMzHeaderBytes);

  if (n > kMzHeaderBytes && (Starts(bytes, "MZ") || Starts(bytes, "ZM"))) {
    ctx->fileKind |= kFileMz | NewHeaderKind(ctx);
    return 1;
  }
  if (n >= 2 && plat::core::Le16(bytes) == kDriverNextLink) {
    ctx->fileKind |= kFileDriver;
    return 1;
  }
  if (n >= sizeof kOle2Signature && memcmp(bytes, kOle2Signature, sizeof kOle2Signature) == 0) {
    ctx->fileKind |= kFileOle2;
    return 1;
  }
  if (ctx->fileSize < kComSizeLimit) {
    memset(bytes + n, kComPadding, kClassifyBytes - n);
    ctx->fileKind |= kFileCom;
    return 1;
  }
  return 0;
}

}  // namespace engine
