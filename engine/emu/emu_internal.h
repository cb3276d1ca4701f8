#pragma once
// Inline address translation for the emulator's hot loop; the slow path pages in.
#include "engine/emu/emulator.h"

#pragma GCC visibility push(hidden)

namespace engine {

uint8_t* EmuTranslateSlow(EmulatorState& s, uint32_t linear, bool write);

inline bool EmuLoggingWrites(const EmulatorState& s) {
  return (s.runMode & kModeLogWrites) && s.sregs[kCS] != kEmuSystemSegment;
}

// A new writer for the write log (takes from the budget).
void EmuLogNewWriter(EmulatorState& s, uint32_t linear);

// The write log's step: the writer found by its IP (the common case, inline), or a new one.
// The run-state bit busy writer tells the run to a decryptor whether this writer has now
// written more than often enough.
inline void EmuLogWriteInline(EmulatorState& s, uint32_t linear) {
  const uint16_t slot = s.writerByIp[s.stepIp];
  if (slot) {
    WriterEntry& w = s.writeLog[slot - 1];
    s.currentWriter = slot - 1;
    if (linear != w.lowest) {
      w.count++;
      if (linear < w.lowest) w.lowest = linear;
    }
    s.runState = static_cast<uint8_t>((s.runState & ~kRunBusyWriter) | kRunWriteLogged |
                                      (w.count > kEmuDecryptorWrites ? kRunBusyWriter : 0));
    return;
  }
  s.runState = static_cast<uint8_t>((s.runState & ~kRunBusyWriter) | kRunWriteLogged);
  EmuLogNewWriter(s, linear);
}

// The loop guard's step at a transfer's target: a known target counts its passes down inline; a
// new one, or one whose passes ran out (slot given), goes to the slow path.
void EmuLoopGuardSlow(EmulatorState& s, uint16_t slot);
inline void EmuPassLoopGuardInline(EmulatorState& s) {
  if (!(s.runMode & kModeLoopGuard)) return;
  const uint16_t slot = s.jumpTargetByIp[s.ip];
  if (slot && --s.jumpTargets[slot - 1].remaining != 0) return;
  EmuLoopGuardSlow(s, slot);
}

inline uint8_t* EmuTranslate(EmulatorState& s, uint32_t linear, bool write) {
  linear &= 0xFFFFF;
  uint8_t* page = s.mem.ready[linear >> 11];
  if (!page) return EmuTranslateSlow(s, linear, write);
  if (write && EmuLoggingWrites(s)) EmuLogWriteInline(s, linear);
  return page + (linear & (kEmuPageSize - 1));
}

}  // namespace engine

#pragma GCC visibility pop
