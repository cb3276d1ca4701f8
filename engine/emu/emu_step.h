#pragma once
// One emulator step, inline so that the run loops carry no call of their own around it: the
// countdown, the per-step run state, then the handler the opcode table built for the first byte.
#include <array>

#include "engine/emu/emulator.h"

namespace engine {

using EmuHandler = void (*)(EmulatorState&);
extern const std::array<EmuHandler, 256> kEmuHandlers;

// The timer's countdown ran out during the step: raise interrupt 8 when the program hooked it.
void EmuTimerDue(EmulatorState& s);

__attribute__((always_inline)) inline void EmuStep(EmulatorState& s) {
  if (--s.countdown == 0) {
    s.countdown = kEmuCountdownStart;
    s.timerDue = true;
  }
  const uint8_t carriedStop = s.runState & kRunStop;
  s.runState &= static_cast<uint8_t>(~(kRunStop | kRunNewJumpTarget | kRunWriteLogged | kRunTransferred));
  s.stepIp = s.ip;
  s.callInterrupt = 0;
  const uint8_t opcode = s.queue[0];
  s.opcode = opcode;
  kEmuHandlers[opcode](s);
  if (s.timerDue) EmuTimerDue(s);
  s.runState |= carriedStop;
}

}  // namespace engine
