// Stand-in for the emulation checks until they are linked: no emulator runs. A DOS program is
// loaded as far as its image start, which becomes buffer 1 (for a COM image the bytes the
// classification read, for an MZ program the first bytes of its load module, not relocated),
// so the signature loops search it; a device driver and the emulation rounds find nothing.
#include <cstring>

#include "engine/emulation_checks.h"
#include "engine/engine_state.h"
#include "engine/signature_db.h"
#include "platform/core/le.h"

namespace engine {

EmulatorState* ResetFileEmulator() { return nullptr; }

int ScanDosProgram(FileScanContext* ctx) {
  uint8_t* image = g_database.work.pageArea + kClassifyOffset;
  if (ctx->fileKind & kFileMz) {
    uint32_t imageOffset = 16u * plat::core::Le16(ctx->mzHeader + 8);
    if (ctx->fileSize <= imageOffset) return 0;
    if (g_host.host.HostSeek(ctx->handle, static_cast<int32_t>(imageOffset), kSeekStart) != imageOffset) return 0;
    int32_t got = HostReadUpTo(ctx->handle, image, kClassifyBytes);
    if (got <= 0) return 0;
    memset(image + got, kComPadding, kClassifyBytes - static_cast<uint32_t>(got));
  }
  ctx->buffer1 = ScanBuffer{image, image + kClassifyBytes, 1};
  return 1;
}

int ScanDeviceDriver(FileScanContext*) { return 0; }

MatchBuffer ScanByEmulation(FileScanContext*) { return MatchBuffer{nullptr, nullptr}; }

}  // namespace engine
