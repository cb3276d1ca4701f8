#pragma once
// How long the emulator runs and what it watches: the four run modes the emulation checks use.
// Every run ends on its goal, on a stop (stop bit set), or when the system code reports a
// location (run-state bit location reported, the location in mem.locatedSegment:Offset).
#include <cstdint>

#include "engine/emu/emulator.h"

namespace engine {

// Steps one file check may emulate over all its runs; running out counts as a stop, so no
// program (straight-line code, a decryptor that barely progresses) can hang a scan.
constexpr uint32_t kEmuStepsPerFile = 3000000;
// Runs to exit one check repeats when a known program leads to known code again.
constexpr int kKnownProgramRuns = 8;

enum : uint8_t {
  kTraceTransfer = 2,
  kTraceInterrupt = 3,
  kTracePopAfterCall = 4,
  kTraceWrite = 5,
  kTraceShortJump = 6,
};

// The detail of an interrupt record: AH in its low byte, the interrupt number above it.
inline uint32_t TraceInterruptDetail(uint8_t ah, uint8_t interrupt) { return ah | (uint32_t{interrupt} << 8); }
inline uint8_t TraceAh(const TraceRecord& r) { return static_cast<uint8_t>(r.detail); }
inline uint8_t TraceInterrupt(const TraceRecord& r) { return static_cast<uint8_t>(r.detail >> 8); }

// Gives the next file check its full step budget.
void EmuResetStepBudget();
uint32_t EmuStepsLeft();

// Until one instruction has written more than 150 times: it becomes the decryptor and its
// lowest address the location.
void EmuRunToDecryptor(EmulatorState& s);
// Until the loop guard meets a new jump target; the decryptor's lowest address is then the
// location, and without a decryptor the run stops.
void EmuRunToNewTarget(EmulatorState& s);
// The traced run: the caller has placed the first record and set the trace count.
void EmulateProgram(EmulatorState& s);
// A known program until it hands control on; all mode bits clear.
void EmuRunToExit(EmulatorState& s);

}  // namespace engine
