// The run modes over the emulator's single steps, with the per-file step budget.
#include "engine/emulation_run.h"

#include "engine/emu/emu_step.h"
#include "engine/emu/x86_opcodes.h"

namespace engine {

namespace {

constexpr int kSignificantSteps = 20;
constexpr uint8_t kAllModes = kModeLogWrites | kModeLoopGuard | kModeCompareLimit;

uint32_t g_stepsLeft = kEmuStepsPerFile;

// The file's step budget, held in a register for the length of one run. `busyEnds`: the run looks
// at the busy writer bit after every step.
class RunBudget {
 public:
  explicit RunBudget(EmulatorState& s, bool busyEnds = false) : s_(s), left_(g_stepsLeft), busyEnds_(busyEnds) {}
  ~RunBudget() {
    g_stepsLeft = left_;
    s_.runState &= static_cast<uint8_t>(~kRunBusyWriter);  // means something within a run only
  }
  RunBudget(const RunBudget&) = delete;
  RunBudget& operator=(const RunBudget&) = delete;

  // One instruction, or a stop when the budget is spent (false). Inline: the run loops are the
  // emulator's hot path. A stretch of zeroed memory runs as one step: between its single steps
  // no run would have looked at anything that changed.
  __attribute__((always_inline)) bool Step(EmulatorState& s) {
    if (__builtin_expect(left_ == 0, 0)) {
      s.runState |= kRunStop;
      return false;
    }
    if (s.code[0] == x86::kAddRmByte && s.code[1] == 0) {
      s.runState &= static_cast<uint8_t>(~(kRunNewJumpTarget | kRunWriteLogged | kRunTransferred | kRunBusyWriter));
      if (uint32_t n = EmuRunZeroedCode(s, left_, busyEnds_)) {
        left_ -= n;
        return true;
      }
    }
    --left_;
    EmuStep(s);
    return true;
  }

 private:
  EmulatorState& s_;
  uint32_t left_;
  const bool busyEnds_;
};

void Begin(EmulatorState& s, uint8_t modes) {
  s.runMode = modes;
  s.runState &= static_cast<uint8_t>(~(kRunStop | kRunLocationReported));
}

bool Ended(const EmulatorState& s) { return s.runState & (kRunStop | kRunLocationReported); }

void ReportDecryptorStart(EmulatorState& s) {
  uint32_t lowest = s.writeLog[s.decryptor].lowest;
  s.mem.locatedSegment = static_cast<uint16_t>(lowest / 16);
  s.mem.locatedOffset = static_cast<uint16_t>(lowest % 16);
  s.runState |= kRunLocationReported;
}

// The opcodes whose writes go to the stack (segment pushes and pops, PUSH and POP of registers,
// PUSHA, POPA, PUSH immediate, POP r/m, PUSHF, the FF group).
bool IsStackOpcode(uint8_t op) {
  switch (op) {
    case 0x06: case 0x07: case 0x0E: case 0x16: case 0x17: case 0x1E: case 0x1F:
    case 0x60: case 0x61: case 0x68: case 0x6A: case 0x8F: case 0x9C: case x86::kGroupFF:
      return true;
    default:
      return op >= x86::kPushAx && op <= x86::kPopDi;
  }
}

bool IsShortJump(uint8_t op) {
  return (op >= x86::kJccFirst && op <= x86::kJccLast) || (op >= x86::kLoopne && op <= x86::kLoop) ||
         op == x86::kJmpShort;
}

// Writes the record into the slot at the trace count; false when the trace is full and the
// run ends (the record then stays uncounted in the last slot).
bool Append(EmulatorState& s, uint8_t kind, uint8_t opcode, uint32_t detail) {
  if (!s.trace || s.traceCapacity < 2 || s.traceCount >= s.traceCapacity) return false;
  s.trace[s.traceCount] = TraceRecord{s.ip, s.sregs[kCS], kind, opcode, detail};
  if (s.traceCount > s.traceCapacity - 2) return false;
  ++s.traceCount;
  return true;
}

}  // namespace

void EmuResetStepBudget() { g_stepsLeft = kEmuStepsPerFile; }
uint32_t EmuStepsLeft() { return g_stepsLeft; }

void EmuRunToDecryptor(EmulatorState& s) {
  RunBudget budget(s, true);
  s.decryptor = -1;
  s.lastSeenCount = 0;
  Begin(s, kAllModes);
  while (!Ended(s)) {
    budget.Step(s);
    if (s.runState & kRunStop) return;
    if (s.runState & kRunBusyWriter) {  // the last logged write's writer: over the count
      s.decryptor = s.currentWriter;
      ReportDecryptorStart(s);
    }
  }
}

void EmuRunToNewTarget(EmulatorState& s) {
  RunBudget budget(s);
  Begin(s, kAllModes);
  while (!Ended(s)) {
    budget.Step(s);
    if (s.runState & kRunStop) return;
    if (s.runState & kRunNewJumpTarget) {
      if (s.decryptor >= 0) ReportDecryptorStart(s);
      else s.runState |= kRunStop;
    }
  }
}

void EmulateProgram(EmulatorState& s) {
  RunBudget steps(s);
  Begin(s, kAllModes);
  bool deferredStop = false, callPending = false;
  for (int budget = kSignificantSteps; budget > 0;) {
    uint8_t code[4];
    for (int i = 0; i < 4; ++i) code[i] = s.code[i];
    const uint16_t startCs = s.sregs[kCS], startIp = s.ip;
    s.callInterrupt = 0;
    // A spent budget ends the stretch whatever instruction waits: the step was not run.
    if (!steps.Step(s)) return;
    if (s.runState & kRunStop) {
      // Only the system code's own stop request waits for the end of the stretch; an engine
      // call anywhere else was refused and stops at once.
      if (code[0] != x86::kEngineCall || startCs != kEmuSystemSegment) return;
      deferredStop = true;
      s.runState &= static_cast<uint8_t>(~kRunStop);
    }
    bool more = true;
    if (s.callInterrupt) {
      if (!(s.callInterrupt == x86::kDosInterrupt && s.callAh == x86::kDosVersionQuery))
        more = Append(s, kTraceInterrupt, 0, TraceInterruptDetail(s.callAh, s.callInterrupt));
    } else if (startCs != kEmuSystemSegment && !(code[0] == x86::kAddRmByte && code[1] == 0) &&
               code[0] != x86::kNop) {
      --budget;
      const uint8_t op = code[0];
      if ((s.runState & kRunTransferred) && !(op >= x86::kStringFirst && op <= x86::kStringLast))
        more = Append(s, IsShortJump(op) ? kTraceShortJump : kTraceTransfer, op,
                      EmuLinear(s.sregs[kCS], s.ip) - EmuLinear(startCs, startIp));
      if (more) {
        if (op == x86::kCallNear) callPending = true;
        else if (op >= x86::kPushAx && op <= x86::kPushDi) callPending = false;
        else if (op >= x86::kPopAx && op <= x86::kPopDi) more = !callPending || Append(s, kTracePopAfterCall, 0, 0);
        else if (op == x86::kRetNear) callPending = false;
        else if ((s.runState & kRunWriteLogged) && !IsStackOpcode(op)) more = Append(s, kTraceWrite, 0, 0);
      }
    }
    if (!more || (s.runState & kRunLocationReported)) break;
  }
  if (deferredStop) s.runState |= kRunStop;
}

void EmuRunToExit(EmulatorState& s) {
  RunBudget budget(s);
  Begin(s, 0);
  while (!Ended(s)) {
    budget.Step(s);
    if (Ended(s)) return;
    const uint8_t* q = s.code;
    bool cleared = s.regs[kAX] == 0 && s.regs[kDX] == 0 && s.regs[kSI] == 0;
    if ((q[0] == x86::kGroupFF && q[1] == x86::kModRmJmpFarBx) ||
        (cleared && (q[0] == x86::kGroupFF || q[0] == x86::kJmpFar || q[0] == x86::kRetFar || q[0] == x86::kJmpNear))) {
      budget.Step(s);
      return;
    }
  }
}

}  // namespace engine
