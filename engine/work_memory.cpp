/*
 * Splits one host block into the work areas and zeroes it before handing it back. The entry counts
 * come from g_database.header, so the header must be loaded before AllocateWorkMemory runs.
 */
#include "engine/work_memory.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/signature_db.h"

namespace engine {

int AllocateWorkMemory() {
  WorkMemory& w = g_database.work;
  const SignatureDbHeader& h = g_database.header;
  uint32_t sizeA = uint32_t{h.areaAEntries} * kJumpTargetEntrySize;
  uint32_t sizeB = uint32_t{h.areaBEntries} * kWriterEntrySize;
  uint32_t sizeC = kTraceEntries * kTraceEntrySize;
  // With 100 and 50 entries, area B starts at 800, area C at 1600 and the page area at 1800.
  uint32_t size = sizeA + sizeB + sizeC + kPageAreaReserve;
  uint8_t* block = static_cast<uint8_t*>(g_host.host.HostAlloc(size));
  if (!block) return 0;
  w.block = block;
  w.size = size;
  w.areaA = block;
  w.areaAEntries = h.areaAEntries;
  w.areaB = block + sizeA;
  w.areaBEntries = h.areaBEntries;
  w.areaC = block + sizeA + sizeB;
  w.pageArea = block + sizeA + sizeB + sizeC;
  return 1;
}

void ClearPageArea() {
  if (g_database.work.pageArea) memset(g_database.work.pageArea, 0, kPageAreaBytes);
}

void FreeWorkMemory() {
  WorkMemory& w = g_database.work;
  if (w.block) {
    memset(w.block, 0, w.size);
    g_host.host.HostFree(w.block);
  }
  // With the pointers null again, a second call and ClearPageArea do nothing.
  w = WorkMemory{};
}

}  // namespace engine
