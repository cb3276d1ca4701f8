#pragma once
// The host's values as the engine keeps them: copied from the caller's EngineInfo at load and
// again at every verify. The engine calls the host only through these copies.
#include <cstdint>

#include "engine/engine_records.h"

namespace engine {

struct EngineHost {
  uint16_t hostWord;
  uint16_t hostVersion;
  uint8_t hostByte;
  uint16_t optionWord;
  HostInterface host;
};

extern EngineHost g_host;

// Copies the host fields; the load leaves the idle slot to the caller's record (it calls it
// from there), the verify takes every slot.
void CopyHostFields(const EngineInfo& info, bool withIdleSlot);

// Reads exactly count bytes (in pieces no 16-bit host result can mistake for a failure);
// false on a failed or short read. A result above the count asked for is a failure.
bool HostReadExact(uint32_t handle, void* buffer, uint32_t count);
// Reads up to count (at most 0x8000) bytes; the number read, or -1 on failure.
int32_t HostReadUpTo(uint32_t handle, void* buffer, uint32_t count);

}  // namespace engine
