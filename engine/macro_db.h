#pragma once
// The macro database reader and matcher: load QTXMACRO.DEF into a MacroDatabase, look macros
// up by kind, CRC-32 and length, and match the macro list of a document against it.
#include <cstdint>

#include "engine/macro_records.h"

namespace engine {

// 1 loaded, 0 failed (then nothing stays allocated). The caller opens and closes the file and
// fills the four host slots of db first.
int LoadMacroDatabase(MacroDatabase* db, uint32_t handle);
// Frees the block of every used slot.
void FreeMacroDatabase(MacroDatabase* db);

int MacroChunkPresent(const MacroDatabase* db, uint16_t id);
// Payload of a kept chunk, or null.
const uint8_t* MacroChunkData(const MacroDatabase* db, uint16_t id);
// The chunk's header part (its bytes 16 up to the header end), or null.
const uint8_t* FindMacroChunk(const MacroDatabase* db, uint16_t id);
// Payload length of a kept chunk; 0 when absent.
uint32_t MacroChunkSize(const MacroDatabase* db, uint16_t id);

// Record chunk of a macro kind; 0xFFFF for an unknown kind.
uint16_t MacroKindToChunk(uint32_t kind);
// 1 when the CRC chunk of the kind holds an item with this CRC-32 and length.
int FindMacroByKind(uint32_t kind, uint32_t crc, uint32_t length, const MacroDatabase* db);
int FindMacroInChunk(const MacroDatabase* db, uint32_t crc, uint32_t length, uint16_t chunkId);

// Matches the context's macro list group by group; kMacroMatch* bits, 0 when nothing was
// recognised. ctx must be the context of an Ole2MatchContext.
uint32_t MatchMacros(Ole2Context* ctx, const MacroDatabase* db);
uint32_t MatchMacroGroup(Ole2Context* ctx, const MacroDatabase* db, uint32_t first, uint32_t count,
                         uint16_t recordChunk, uint16_t crcChunk);
// Marks every listed macro that has a kind and a CRC-32.
void MarkAllMacros(Ole2Context* ctx);

// Unpacks a packed macro-virus name into out[outSize] (always NUL-terminated).
void UnpackMacroName(const uint8_t* packed, uint32_t count, const char* alphabet, char* out, uint32_t outSize);

// The CRC-32 table of the OLE2 module and the macro database, built at every database load.
void Ole2BuildCrcTable();
const uint32_t* Ole2CrcTable();

}  // namespace engine
