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

// The program segment prefix in front of a COM or MZ image (fields the programs find set).
struct ProgramPrefix {
  uint8_t exitCall[2];  // INT 20h
  uint16_t memoryTop;   // first segment past the program's memory
  uint8_t unused4[18];
  uint16_t parent;      // parent prefix segment
  uint8_t unused24[20];
  uint16_t environment;
  uint8_t unused46[34];
  uint8_t dosCall[3];   // INT 21h, RETF
  uint8_t unused83[45];
  uint8_t tailLength;
  uint8_t tail[127];
};

// A DOS memory-control block header.
struct MemoryBlock {
  uint8_t signature;  // 'M', or 'Z' for the last block
  uint16_t owner;
  uint16_t paragraphs;
  uint8_t unused5[3];
  char name[8];
};

// One interrupt-table entry.
struct InterruptVector {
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
PLAT_FIXED_SIZE(ProgramPrefix, 0x100);
PLAT_FIXED_OFFSET(ProgramPrefix, memoryTop, 0x02);
PLAT_FIXED_OFFSET(ProgramPrefix, parent, 0x16);
PLAT_FIXED_OFFSET(ProgramPrefix, environment, 0x2C);
PLAT_FIXED_OFFSET(ProgramPrefix, dosCall, 0x50);
PLAT_FIXED_OFFSET(ProgramPrefix, tailLength, 0x80);
PLAT_FIXED_SIZE(MemoryBlock, 16);
PLAT_FIXED_OFFSET(MemoryBlock, paragraphs, 3);
PLAT_FIXED_OFFSET(MemoryBlock, name, 8);
PLAT_FIXED_SIZE(InterruptVector, 4);

}  // namespace engine
