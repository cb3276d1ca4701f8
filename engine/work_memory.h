#pragma once
// The engine's work memory: one block from HostAlloc made at database load, laid out as
//   area A    header.areaAEntries x 8 bytes   jump targets of the emulation run control
//   area B    header.areaBEntries x 16 bytes  write log of the emulation run control
//   area C    20 x 10 bytes                   execution trace
//   pages     544 x 2048 bytes                emulated memory, boot sectors at 0x7C00, file
//                                              buffers; the block keeps 3604 + 2 x 2048 unused
//                                              bytes at its end
// The file check lends the whole block to the OLE2 module as its work area.
#include <cstdint>

namespace engine {

constexpr uint32_t kJumpTargetEntrySize = 8;
constexpr uint32_t kWriterEntrySize = 16;
constexpr uint32_t kTraceEntries = 20;
constexpr uint32_t kTraceEntrySize = 10;
constexpr uint32_t kPageSize = 2048;
constexpr uint32_t kPageCount = 544;
constexpr uint32_t kPageAreaReserve = 1121812;  // bytes after area C
constexpr uint32_t kPageAreaBytes = kPageCount * kPageSize;
static_assert(kPageAreaBytes + 2 * kPageSize + 3604 == kPageAreaReserve);

struct WorkMemory {
  uint8_t* block;         // HostAlloc'd; null when not allocated
  uint32_t size;
  uint8_t* areaA;
  uint16_t areaAEntries;
  uint8_t* areaB;
  uint16_t areaBEntries;
  uint8_t* areaC;
  uint8_t* pageArea;      // kPageCount pages of kPageSize
};

// Allocates and lays out the work memory for the loaded header; 1 done, 0 out of memory.
int AllocateWorkMemory();
// Zeroes the page area (at load and at every verify).
void ClearPageArea();
// Clears the block and returns it to the host.
void FreeWorkMemory();

}  // namespace engine
