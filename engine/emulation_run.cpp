// The run modes over the emulator's single steps, with the per-file step budget.
#include "engine/emulation_run.h"

#include "engine/emu/emu_step.h"

namespace engine {

namespace {

constexpr uint32_t kDecryptorWrites = 150;
constexpr int kSignificantSteps = 20;
constexpr uint8_t kEngineCallOpcode = 0x63;
constexpr uint8_t kAllModes = kModeLogWrites | kModeLoopGuard | kModeCompareLimit;

uint32_t g_stepsLeft = kEmuStepsPerFile;

// The file's step budget, held in a register for the length of one run.
class RunBudget {
 public:
  RunBudget() : left_(g_stepsLeft) {}
  ~RunBudget() { g_stepsLeft = left_; }
  RunBudget(const RunBudget&) = delete;
  RunBudget& operator=(const RunBudget&) = delete;

  // One instruction, or a stop when the budget is spent. Inline: the run loops are the
  // emulator's hot path.
  __attribute__((always_inline)) void Step(EmulatorState& s) {
    if (__builtin_expect(left_ == 0, 0)) {
      s.runState |= kRunStop;
      return;
    }
    --left_;
    EmuStep(s);
  }

 private:
  uint32_t left_;
};

void Begin(EmulatorState& s, uint8_t modes) {
  s.runMode = modes;
  s.runState &= static_cast<uint8_t>(~(kRunStop | kRunLocationReported));
}

bool Ended(const EmulatorState& s) { return s.runState & (kRunStop | kRunLocationReported); }

void ReportDecryptorStart(EmulatorState& s) {
  uint32_t lowest = s.writeLog[s.decryptor].lowest;
  s.mem.locatedSegment = static_cast<uint16_t>(lowest >> 4);
  s.mem.locatedOffset = static_cast<uint16_t>(lowest & 0xF);
  s.runState |= kRunLocationReported;
}

bool IsStackOpcode(uint8_t op) {
  switch (op) {
    case 0x06: case 0x07: case 0x0E: case 0x16: case 0x17: case 0x1E: case 0x1F:
    case 0x60: case 0x61: case 0x68: case 0x6A: case 0x8F: case 0x9C: case 0xFF:
      return true;
    default:
      return op >= 0x50 && op <= 0x5F;
  }
}

bool IsShortJump(uint8_t op) { return (op >= 0x70 && op <= 0x7F) || (op >= 0xE0 && op <= 0xE2) || op == 0xEB; }

uint32_t Linear(uint16_t seg, uint16_t off) { return (static_cast<uint32_t>(seg) << 4) + off; }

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
  RunBudget budget;
  s.decryptor = -1;
  s.lastSeenCount = 0;
  Begin(s, kAllModes);
  while (!Ended(s)) {
    budget.Step(s);
    if (s.runState & kRunStop) return;
    if ((s.runState & kRunWriteLogged) && s.currentWriter >= 0 &&
        s.writeLog[s.currentWriter].count > kDecryptorWrites) {
      s.decryptor = s.currentWriter;
      ReportDecryptorStart(s);
    }
  }
}

void EmuRunToNewTarget(EmulatorState& s) {
  RunBudget budget;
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
  RunBudget steps;
  Begin(s, kAllModes);
  bool deferredStop = false, callPending = false;
  for (int budget = kSignificantSteps; budget > 0;) {
    uint8_t code[4];
    for (int i = 0; i < 4; ++i) code[i] = s.queue[i];
    const uint16_t startCs = s.sregs[kCS], startIp = s.ip;
    steps.Step(s);
    if (s.runState & kRunStop) {
      // Only the system code's own stop request waits for the end of the stretch; an engine
      // call anywhere else was refused and stops at once.
      if (code[0] != kEngineCallOpcode || startCs != kEmuSystemSegment) return;
      deferredStop = true;
      s.runState &= static_cast<uint8_t>(~kRunStop);
    }
    bool more = true;
    if (s.callInterrupt) {
      if (!(s.callInterrupt == 0x21 && s.callAh == 0x30))
        more = Append(s, kTraceInterrupt, 0, static_cast<uint32_t>(s.callAh) | (static_cast<uint32_t>(s.callInterrupt) << 8));
    } else if (startCs != kEmuSystemSegment && !(code[0] == 0 && code[1] == 0) && code[0] != 0x90) {
      --budget;
      const uint8_t op = code[0];
      if ((s.runState & kRunTransferred) && !(op >= 0xA0 && op <= 0xAF))
        more = Append(s, IsShortJump(op) ? kTraceShortJump : kTraceTransfer, op,
                      Linear(s.sregs[kCS], s.ip) - Linear(startCs, startIp));
      if (more) {
        if (op == 0xE8) callPending = true;
        else if (op >= 0x50 && op <= 0x57) callPending = false;
        else if (op >= 0x58 && op <= 0x5F) more = !callPending || Append(s, kTracePopAfterCall, 0, 0);
        else if (op == 0xC3) callPending = false;
        else if ((s.runState & kRunWriteLogged) && !IsStackOpcode(op)) more = Append(s, kTraceWrite, 0, 0);
      }
    }
    if (!more || (s.runState & kRunLocationReported)) break;
  }
  if (deferredStop) s.runState |= kRunStop;
}

void EmuRunToExit(EmulatorState& s) {
  RunBudget budget;
  Begin(s, 0);
  while (!Ended(s)) {
    budget.Step(s);
    if (Ended(s)) return;
    const uint8_t* q = s.queue;
    bool cleared = s.regs[kAX] == 0 && s.regs[kDX] == 0 && s.regs[kSI] == 0;
    if ((q[0] == 0xFF && q[1] == 0x2F) ||
        (cleared && (q[0] == 0xFF || q[0] == 0xEA || q[0] == 0xCB || q[0] == 0xE9))) {
      budget.Step(s);
      return;
    }
  }
}

}  // namespace engine
