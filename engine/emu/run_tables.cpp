// What the steps feed for the run control: the write log (which instruction writes where) and
// the loop guard over the addresses reached by transfers. An item's IP is unique in its table,
// so the index by IP finds the same item a search from the newest back would, in one look-up.
// The index keeps its own copy of the items' IPs: the work areas are the engine's and may hold
// anything between two programs.
#include <cstring>

#include "engine/emu/emu_internal.h"

namespace engine {

namespace {

constexpr uint32_t kPassesPerTarget = 50000;
constexpr uint32_t kProgressLimit = 10000;

void ProgressCheck(EmulatorState& s) {
  if (s.decryptor < 0) {
    s.runState |= kRunStop;
    return;
  }
  uint32_t count = s.writeLog[s.decryptor].count;
  uint32_t before = s.lastSeenCount;
  s.lastSeenCount = count;
  if (before != 0 && (count == before || count > kProgressLimit)) {
    s.runState |= kRunStop;
    return;
  }
  for (uint16_t i = 0; i < s.jumpTargetCount; ++i) s.jumpTargets[i].remaining = kPassesPerTarget;
}

}  // namespace

void EmuLogNewWriter(EmulatorState& s, uint32_t linear) {
  if (--s.writeLogBudget <= 0 || s.writeLogCount >= s.writeLogCapacity) {
    s.runState |= kRunStop;
    return;
  }
  s.writeLog[s.writeLogCount] = WriterEntry{s.stepIp, linear, 0, 0};
  s.writerIps[s.writeLogCount] = s.stepIp;
  s.currentWriter = s.writeLogCount++;
  s.writerByIp[s.stepIp] = s.writeLogCount;
}

void EmuLogWrite(EmulatorState& s, uint32_t linear) { EmuLogWriteInline(s, linear); }

void EmuLoopGuardSlow(EmulatorState& s, uint16_t slot) {
  if (slot) {
    ProgressCheck(s);
    return;
  }
  const uint16_t ip = s.ip;
  if (--s.jumpTargetBudget <= 0 || s.jumpTargetCount >= s.jumpTargetCapacity) {
    s.runState |= kRunStop;
    return;
  }
  s.jumpTargets[s.jumpTargetCount] = JumpTargetEntry{ip, kPassesPerTarget};
  s.jumpTargetIps[s.jumpTargetCount++] = ip;
  s.jumpTargetByIp[ip] = s.jumpTargetCount;
  s.runState |= kRunNewJumpTarget;
}

void EmuResetRunTables(EmulatorState& s) {
  for (uint16_t i = 0; i < s.writeLogCount; ++i) s.writerByIp[s.writerIps[i]] = 0;
  for (uint16_t i = 0; i < s.jumpTargetCount; ++i) s.jumpTargetByIp[s.jumpTargetIps[i]] = 0;
  s.writeLogCount = 0;
  s.currentWriter = -1;
  s.decryptor = -1;
  s.lastSeenCount = 0;
  s.jumpTargetCount = 0;
  s.traceCount = 0;
}

void ResetEmulatorState(EmulatorState& s, const EmuResources& r) {
  EmulatedMemory& m = s.mem;
  m.base = r.pageArea;
  m.emulationSegment = r.emulationSegment;
  m.emulationSegmentSize = r.emulationSegmentSize;
  m.read = r.read;
  m.seek = r.seek;
  m.prefixGap = 0x100;
  m.prefilledPage = nullptr;
  m.firstImagePage = m.lastImagePage = 0;
  m.relocationCount = 0;
  m.imageOffset = 0;
  m.fillFailed = false;
  m.locatedPointer = nullptr;
  s.jumpTargets = r.areaA;
  s.jumpTargetCapacity = r.areaA ? r.areaACount : 0;
  s.jumpTargetBudget = s.jumpTargetCapacity;
  s.writeLog = r.areaB;
  s.writeLogCapacity = r.areaB ? r.areaBCount : 0;
  s.writeLogBudget = s.writeLogCapacity;
  s.trace = r.areaC;
  s.traceCapacity = r.areaC ? kEmuTraceCapacity : 0;
  s.runState = 0;
  s.runMode = 0;
  EmuResetRunTables(s);
}

}  // namespace engine
