// Arbitrary bytes as a COM program (and as its relocation-free file behind it): the emulator
// must never touch host memory outside its areas, whatever the code does.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/emu/emulator.h"

using namespace engine;

namespace {

const uint8_t* gData;
size_t gSize;
int64_t gPos;

uint32_t Read(uint32_t, void* buffer, uint32_t count) {
  if (gPos < 0 || static_cast<size_t>(gPos) >= gSize) return 0;
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(count, gSize - gPos));
  memcpy(buffer, gData + gPos, n);
  gPos += n;
  return n;
}

int32_t Seek(uint32_t, int32_t offset, uint16_t origin) {
  int64_t base = origin == 0 ? 0 : origin == 1 ? gPos : static_cast<int64_t>(gSize);
  gPos = base + offset;
  return gPos < 0 ? -1 : static_cast<int32_t>(gPos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> area(kEmuPageAreaBytes + 2 * kEmuPageSize);
  static std::vector<JumpTargetEntry> a(32);
  static std::vector<WriterEntry> b(32);
  static std::vector<TraceRecord> c(kEmuTraceCapacity);
  static EmulatorState* s = new EmulatorState();
  if (size < 1) return 0;
  // The first byte picks run modes; the first 64 bytes double as the emulation segment.
  gData = data;
  gSize = size;
  gPos = 0;
  EmuResources r{area.data(), data, static_cast<uint32_t>(std::min<size_t>(size, 64)), a.data(), 32, b.data(), 32,
                 c.data(), Read, Seek};
  ResetEmulatorState(*s, r);
  uint8_t* head = area.data() + 0x20100;
  size_t n = std::min<size_t>(size, 0x700);
  memcpy(head, data, n);
  memset(head + n, kEmuFiller, 0x700 - n);
  EmuPrepareComImage(*s, 1, static_cast<uint32_t>(size));
  EmuStartProgram(*s);
  s->runMode = data[0] & (kModeLogWrites | kModeLoopGuard | kModeCompareLimit);
  for (int i = 0; i < 20000 && !(s->runState & (kRunStop | kRunLocationReported)); ++i) EmulateInstructions(*s);
  s->mem.locatedSegment = s->sregs[kDS];
  s->mem.locatedOffset = s->regs[kSI];
  uint8_t* p = EmuLocate(*s, kEmuWindowMax);
  if (p) {
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < kEmuWindowMax; ++i) sum = static_cast<uint8_t>(sum + p[i]);  // the window must be readable
  }
  return 0;
}
