/*
 * Holds the engine's copy of the host's values and reads through its slots, so CopyHostFields must
 * run before either read function.
 */
#include "engine/engine_state.h"

namespace engine {

EngineHost g_host;

void CopyHostFields(const EngineInfo& info, bool withIdleSlot) {
  g_host.hostWord = info.hostWord;
  g_host.hostVersion = info.hostVersion;
  g_host.hostByte = info.hostByte;
  g_host.optionWord = info.optionWord;
  // The struct copy below overwrites every slot, so the earlier idle pointer is saved first.
  HostIdleFn idle = g_host.host.HostIdle;
  g_host.host = info.host;
  if (!withIdleSlot) g_host.host.HostIdle = idle;
}

namespace {
// A 16-bit host answers 0xFFFF for a failure, so no single read may ask for that many.
constexpr uint32_t kReadPiece = 0x8000;
}  // namespace

bool HostReadExact(uint32_t handle, void* buffer, uint32_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // A count of 0x12000 goes as 0x8000, 0x8000, 0x2000.
    uint32_t piece = count < kReadPiece ? count : kReadPiece;
    if (g_host.host.HostRead(handle, out, piece) != piece) return false;
    out += piece;
    count -= piece;
  }
  return true;
}

int32_t HostReadUpTo(uint32_t handle, void* buffer, uint32_t count) {
  if (count > kReadPiece) count = kReadPiece;
  uint32_t got = g_host.host.HostRead(handle, buffer, count);
  // Failure values 0xFFFF and 0xFFFFFFFF both exceed the capped count; 0 passes through as 0.
  return got > count ? -1 : static_cast<int32_t>(got);
}

}  // namespace engine
