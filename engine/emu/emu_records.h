#pragma once
// Records of the emulator's work areas A, B and C in the engine's work memory.
#include <cstdint>

#include "platform/core/packed.h"

namespace engine {

PLAT_PACK_BEGIN
// Work area A: one address reached by a control transfer.
struct JumpTargetEntry {
  uint32_t ip;
  uint32_t remaining;  // passes left before the progress check
};

// Work area B: one instruction that writes memory.
struct WriterEntry {
  uint32_t ip;      // start IP of the writing instruction
  uint32_t lowest;  // lowest linear address it has written
  uint32_t count;   // writes to an address other than its lowest at the time
  uint32_t unused;
};

// Work area C: one significant step of a traced run.
struct TraceRecord {
  uint16_t ip;
  uint16_t cs;
  uint8_t kind;
  uint8_t opcode;
  uint32_t detail;
};

// One MZ relocation, relative to the load module.
struct RelocationEntry {
  uint16_t offset;
  uint16_t segment;
};
PLAT_PACK_END

PLAT_FIXED_SIZE(JumpTargetEntry, 8);
PLAT_FIXED_SIZE(WriterEntry, 16);
PLAT_FIXED_SIZE(TraceRecord, 10);
PLAT_FIXED_OFFSET(TraceRecord, kind, 4);
PLAT_FIXED_OFFSET(TraceRecord, detail, 6);
PLAT_FIXED_SIZE(RelocationEntry, 4);

}  // namespace engine
