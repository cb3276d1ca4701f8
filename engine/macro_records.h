#pragma once
// QTXMACRO.DEF and the records the macro matcher works on. The reader is its own library (the
// guard configuration program links it without the rest of the engine), so the MacroDatabase
// carries its own four host slots.
//
// File: a chain of chunks, each a 16-byte MacroChunkHeader then its bytes. Chunk 0 (stored id 0)
// is followed by the 342-byte MacroDatabaseInfo, every byte XOR chunk 0's key. Each further
// chunk starts where the previous ends; its id is the stored id minus the running id base, which
// grows by every chunk's id step; id 0xFFFF ends the chain. A kept chunk's header part (bytes 16
// up to headerEnd) is plain, its payload (headerEnd up to size) XOR the chunk's key byte, which
// is the file byte at 36 + keyLocator.
#include <cstdint>

#include "engine/engine_records.h"
#include "platform/core/packed.h"

namespace engine {

PLAT_PACK_BEGIN
struct MacroChunkHeader {
  uint32_t size;          // header included; XOR the info's size mask when that is not 0
  uint16_t storedId;
  uint16_t keyLocator;
  uint16_t idStep;
  uint16_t headerEnd;
  uint8_t unused[4];
};
PLAT_FIXED_SIZE(MacroChunkHeader, 16);
PLAT_PACK_END

constexpr uint32_t kMacroKeyBase = 36;      // key byte at file offset 36 + keyLocator
constexpr uint32_t kMacroInfoSize = 342;
constexpr uint32_t kMacroInfoMinor = 0;
constexpr uint32_t kMacroInfoMajor = 1;
constexpr uint32_t kMacroInfoSizeMask = 10;
constexpr uint32_t kMacroInfoCreated = 276;
constexpr uint32_t kMacroInfoAlphabet = 310;
constexpr uint32_t kMacroTextSize = 32;
constexpr uint16_t kMacroLastChunkId = 0xFFFF;

// Chunk ids kept, in slot order.
constexpr uint16_t kChunkOpcodesExcel5 = 0x60;
constexpr uint16_t kChunkOpcodesVba97 = 0x61;
constexpr int kMacroChunkSlots = 10;
constexpr uint16_t kKeptChunkIds[kMacroChunkSlots] = {0x60, 0x61, 0x610, 0x611, 0x622, 0x623, 0x630, 0x631, 0x642, 0x643};
constexpr uint32_t kOpcodeScanLength = 255;  // an opcode table needs a byte >= 64 in these
constexpr uint8_t kOpcodeEndByte = 64;

// Macro kinds (low four bits of an Ole2MacroEntry's flags).
constexpr uint32_t kMacroWordBasic = 2;
constexpr uint32_t kMacroExcel5 = 3;
constexpr uint32_t kMacroWord97 = 4;
constexpr uint32_t kMacroExcel97 = 5;

// Record chunk header part: u16 fixed record size, u32 item total at 2, name prefix at 6.
// CRC chunk header part: u16 item size, u32 item count at 2.
constexpr uint32_t kChunkHeaderPartMin = 6;
// MacroVirusRecord: u8 packed-name bytes (low 5 bits), u16 flags at 1, u8 macro count at 5,
// u8 minimum at 6, packed name from 7.
constexpr uint32_t kMacroRecordNameBytes = 0;
constexpr uint32_t kMacroRecordFlags = 1;
constexpr uint32_t kMacroRecordMacros = 5;
constexpr uint32_t kMacroRecordMinimum = 6;
constexpr uint32_t kMacroRecordName = 7;
constexpr uint16_t kMacroRecordRemoveAll = 0x8000;
// MacroCrcItem: u16 length, u32 CRC-32 at 2.
constexpr uint32_t kMacroItemMin = 6;

PLAT_PACK_BEGIN
struct MacroChunkSlot {
  uint8_t* payload;
  uint8_t* block;   // header part, then payload
  uint16_t id;      // 0 when free
};
PLAT_RECORD_SIZE(MacroChunkSlot, 10);

// The caller owns it and fills the four slots before loading.
struct MacroDatabase {
  HostAllocFn HostAlloc;
  HostFreeFn HostFree;
  HostReadFn HostRead;
  HostSeekFn HostSeek;
  char creationTime[kMacroTextSize];
  char alphabet[kMacroTextSize];
  uint8_t minorVersion;
  uint8_t majorVersion;
  uint32_t itemTotal;     // item totals of the record chunks present
  uint8_t keyByte;        // the current chunk's, while loading
  uint32_t sizeMask;
  uint32_t kindMask;      // kKindBit* of the kinds present
  MacroChunkSlot slots[kMacroChunkSlots];
  // Payload length of each slot: lookups stay inside what was read.
  uint32_t payloadSize[kMacroChunkSlots];
};
PLAT_RECORD_OFFSET(MacroDatabase, creationTime, 16);
PLAT_RECORD_OFFSET(MacroDatabase, itemTotal, 82);
PLAT_RECORD_OFFSET(MacroDatabase, kindMask, 91);
PLAT_RECORD_OFFSET(MacroDatabase, slots, 95);
PLAT_PACK_END

constexpr uint32_t kKindBitWordBasic = 1;
constexpr uint32_t kKindBitWord97 = 2;
constexpr uint32_t kKindBitExcel5 = 4;
constexpr uint32_t kKindBitExcel97 = 8;

// --- The OLE2 module's context, as the macro matcher reads and writes it. ---

constexpr int kOle2MaxMacros = 100;
constexpr uint32_t kOle2KindMask = 0x0F;
constexpr uint32_t kOle2MatchMark = 0x10;

PLAT_PACK_BEGIN
struct Ole2MacroEntry {
  uint32_t flags;            // low 4 bits the macro kind; kOle2MatchMark
  uint32_t group;            // WordBasic: stream number; VBA: 0x80
  uint32_t macroNumber;
  uint32_t crc;              // 0 after removal
  uint32_t length;           // WordBasic: text bytes; VBA: p-code lines
  uint8_t name[32];          // WordBasic: name; VBA: u32 first line
  uint32_t descriptorOffset;
  uint32_t textOffset;
  uint32_t nameTextOffset;
  uint32_t nameTextLength;
  uint8_t textKey;
};
PLAT_FIXED_SIZE(Ole2MacroEntry, 69);

using Ole2AllocFn = HostAllocFn;
using Ole2FreeFn = HostFreeFn;
using Ole2ReadFn = HostReadFn;
using Ole2WriteFn = HostWriteFn;
using Ole2SeekFn = HostSeekFn;

// 80 bytes shared with the guard configuration program.
struct Ole2Context {
  uint32_t handle;
  uint32_t macroCount;
  uint32_t markedCount;
  uint32_t resultFlags;      // 1 read error, 2 write error, 4 marked remain, 8 protected
  Ole2MacroEntry* macros;
  Ole2AllocFn alloc;
  Ole2FreeFn free;
  Ole2ReadFn read;
  Ole2WriteFn write;
  Ole2SeekFn seek;
  uint8_t* sectorBuffer;
  uint16_t* miniFatSectors;
  uint16_t* fatSectors;
  uint8_t* dataBuffer;
  uint8_t* directory;
  uint32_t chainCapacity;
  uint16_t* chain;
  uint8_t* decompressBuffer;
  const uint8_t* opcodesExcel5;
  const uint8_t* opcodesVba97;
};
PLAT_RECORD_SIZE(Ole2Context, 80);
PLAT_RECORD_OFFSET(Ole2Context, macros, 16);
PLAT_RECORD_OFFSET(Ole2Context, opcodesVba97, 76);

// Written by MatchMacros right behind the context it is given.
constexpr int kMacroVirusNameSize = 32;  // at most 31 characters kept
struct MacroMatchArea {
  uint16_t lastGroup;      // context offset 80
  uint8_t reserved[6];
  char name[kMacroVirusNameSize];  // context offset 88
};
// A context with its match area behind it, as the file check and the guard keep it.
struct Ole2MatchContext {
  Ole2Context context;
  MacroMatchArea match;
};
PLAT_RECORD_OFFSET(Ole2MatchContext, match.name, 88);
PLAT_PACK_END

// MatchMacros result bits.
constexpr uint32_t kMacroMatchFound = 1;
constexpr uint32_t kMacroMatchAlways = 2;
constexpr uint32_t kMacroMatchRemoveAll = 8;

}  // namespace engine
