#pragma once
// One emulator step, inline so that the run loops carry no call of their own around it: the
// countdown, the per-step run state, then the handler the opcode table built for the first byte.
#include <array>

#include "engine/emu/emulator.h"

#pragma GCC visibility push(hidden)

namespace engine {

// On i386 the state travels in a register rather than on the stack.
#if defined(__i386__)
#define EMU_HANDLER __attribute__((regparm(1)))
#else
#define EMU_HANDLER
#endif
using EmuHandler = EMU_HANDLER void (*)(EmulatorState&);
extern const std::array<EmuHandler, 256> kEmuHandlers;

// The timer's countdown ran out during the step: raise interrupt 8 when the program hooked it.
void EmuTimerDue(EmulatorState& s);

// Up to `most` steps of ADD [BX+SI],AL (bytes 00 00, what zeroed memory runs as) at once, as
// many as single steps would run the same way: writers already in the log, no timer, no write
// into the code that changes it. With `busyEnds` the stretch ends with the first step whose
// writer is busy, for a run that looks at each one. Returns the steps taken (0: take a single
// step). The run loops call it in place of that many steps of EmuStep, with the stop bit clear.
uint32_t EmuRunZeroedCode(EmulatorState& s, uint32_t most, bool busyEnds);

// The run loops step only while the stop bit is clear; EmulateInstructions keeps a stop that
// stood before the step.
__attribute__((always_inline)) inline void EmuStep(EmulatorState& s) {
  if (--s.countdown == 0) {
    s.countdown = kEmuCountdownStart;
    s.timerDue = true;
  }
  s.runState &= static_cast<uint8_t>(~(kRunStop | kRunNewJumpTarget | kRunWriteLogged | kRunTransferred | kRunBusyWriter));
  s.stepIp = s.ip;
  kEmuHandlers[s.code[0]](s);
  if (s.timerDue) EmuTimerDue(s);
}

}  // namespace engine

#pragma GCC visibility pop
