// The engine's one emulator state, pointed at the loaded database's work memory and system code
// before each file and each boot area is checked.
#include "engine/emulation_checks.h"
#include "engine/emulation_run.h"
#include "engine/engine_state.h"
#include "engine/signature_db.h"

namespace engine {

static_assert(kPageAreaBytes >= kEmuPageAreaBytes, "the page area holds the emulated memory");

namespace {

EmulatorState g_emulator;

uint32_t ReadFile(uint32_t handle, void* buffer, uint32_t count) { return g_host.host.HostRead(handle, buffer, count); }

int32_t SeekFile(uint32_t handle, int32_t offset, uint16_t origin) {
  return static_cast<int32_t>(g_host.host.HostSeek(handle, offset, origin));
}

}  // namespace

EmulatorState* ResetEngineEmulator() {
  const WorkMemory& w = g_database.work;
  if (!g_database.loaded || !w.pageArea) return nullptr;
  EmuResources r{};
  r.pageArea = w.pageArea;
  r.emulationSegment = g_database.emulationSegment;
  r.emulationSegmentSize = g_database.emulationSegment ? g_database.emulationSize : 0;
  r.areaA = reinterpret_cast<JumpTargetEntry*>(w.areaA);
  r.areaACount = w.areaA ? w.areaAEntries : 0;
  r.areaB = reinterpret_cast<WriterEntry*>(w.areaB);
  r.areaBCount = w.areaB ? w.areaBEntries : 0;
  r.areaC = reinterpret_cast<TraceRecord*>(w.areaC);
  r.read = ReadFile;
  r.seek = SeekFile;
  ResetEmulatorState(g_emulator, r);
  EmuResetStepBudget();
  return &g_emulator;
}

}  // namespace engine
