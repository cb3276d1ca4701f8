#pragma once
// Inline address translation for the emulator's hot loop; the slow path pages in.
#include "engine/emu/emulator.h"

namespace engine {

uint8_t* EmuTranslateSlow(EmulatorState& s, uint32_t linear, bool write);

inline bool EmuLoggingWrites(const EmulatorState& s) {
  return (s.runMode & kModeLogWrites) && !s.logSuspended && s.sregs[kCS] != kEmuSystemSegment;
}

inline uint8_t* EmuTranslate(EmulatorState& s, uint32_t linear, bool write) {
  linear &= 0xFFFFF;
  uint8_t* page = s.mem.ready[linear >> 11];
  if (!page) return EmuTranslateSlow(s, linear, write);
  if (write && EmuLoggingWrites(s)) EmuLogWrite(s, linear);
  return page + (linear & (kEmuPageSize - 1));
}

inline uint32_t EmuLinear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

}  // namespace engine
