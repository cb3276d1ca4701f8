// LoadMacroDatabase and the chunk lookups.
#include <cstring>

#include "engine/macro_db.h"
#include "platform/core/le.h"

namespace engine {

namespace {

// Reads the macro database as a chain of chunks, keeps the wanted ones in the slots of
// MacroDatabase and answers lookups from there. The first chunk carries the mask that later chunk
// sizes are decoded with, so it is read before the walk starts. Kept chunks are checked for shape
// once the walk is over, and the lookups rely on that check; an error frees what was loaded. A
// block holds a chunk's header part, stored as read, followed by its payload, decoded with the key
// byte.
constexpr uint32_t kReadPiece = 0x8000;

struct ChunkReader {
  MacroDatabase* db;
  uint32_t handle;

  bool SeekTo(uint32_t pos) {
    return db->HostSeek(handle, static_cast<int32_t>(pos), kSeekStart) == pos;
  }
  // Exactly count bytes, in pieces no 16-bit host result can mistake for a failure.
  bool Read(void* buffer, uint32_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
      // A request for 0x14000 bytes becomes reads of 0x8000, 0x8000 and 0x4000. A short read
      // counts as a failure, and a count of 0 succeeds without a host call.
      uint32_t piece = count < kReadPiece ? count : kReadPiece;
      if (db->HostRead(handle, out, piece) != piece) return false;
      out += piece;
      count -= piece;
    }
    return true;
  }
  // The chunk header at pos and its key byte; the size unmasked.
  bool Header(uint32_t pos, MacroChunkHeader* h) {
    if (!SeekTo(pos) || !Read(h, sizeof *h)) return false;
    // The key byte lies away from the chunk, so the file position is lost here and callers must
    // seek before reading the body. The next Header call overwrites the key, so a payload has to
    // be decoded before that.
    if (!SeekTo(kMacroKeyBase + h->keyLocator) || !Read(&db->keyByte, 1)) return false;
    if (db->sizeMask != 0) h->size ^= db->sizeMask;
    return true;
  }
};

// The result is a place in kKeptChunkIds, not an index into db->slots, which fill in file order.
int KeptSlotOrder(uint16_t id) {
  for (int i = 0; i < kMacroChunkSlots; ++i)
    if (kKeptChunkIds[i] == id) return i;
  return -1;
}

// Id 0 marks an empty slot, so a search for 0 finds nothing.
const MacroChunkSlot* Slot(const MacroDatabase* db, uint16_t id, int* index = nullptr) {
  if (id == 0) return nullptr;
  for (int i = 0; i < kMacroChunkSlots; ++i) {
    if (db->slots[i].id == id) {
      if (index) *index = i;
      return &db->slots[i];
    }
  }
  return nullptr;
}

bool IsRecordChunk(uint16_t id) { return id == 0x610 || id == 0x622 || id == 0x630 || id == 0x642; }

// A chunk's header part must hold its fields; an opcode table needs its end byte.
bool ChunkShapeOk(const MacroDatabase* db, uint16_t id) {
  int i = 0;
  const MacroChunkSlot* s = Slot(db, id, &i);
  if (!s) return false;
  uint32_t headerPart = static_cast<uint32_t>(s->payload - s->block);
  if (id == kChunkOpcodesExcel5 || id == kChunkOpcodesVba97) {
    uint32_t n = db->payloadSize[i] < kOpcodeScanLength ? db->payloadSize[i] : kOpcodeScanLength;
    for (uint32_t k = 0; k < n; ++k)
      if (s->payload[k] >= kOpcodeEndByte) return true;
    return false;
  }
  // Tested before the subtraction below, which is unsigned and would wrap on a shorter header
  // part.
  if (headerPart < kChunkHeaderPartMin) return false;
  if (IsRecordChunk(id)) {
    // The name prefix ends inside the header part; the CRC partner is there.
    if (!memchr(s->block + kChunkHeaderPartMin, 0, headerPart - kChunkHeaderPartMin)) return false;
    if (plat::core::Le16(s->block) < kMacroRecordName) return false;
    return Slot(db, static_cast<uint16_t>(id + 1)) != nullptr;
  }
  return plat::core::Le16(s->block) >= kMacroItemMin;
}

}  // namespace

// The payload points into the block, so one free covers both. The slots are cleared, so a second
// call frees nothing.
void FreeMacroDatabase(MacroDatabase* db) {
  for (int i = 0; i < kMacroChunkSlots; ++i) {
    if (db->slots[i].id != 0 && db->slots[i].block && db->HostFree) db->HostFree(db->slots[i].block);
    db->slots[i] = MacroChunkSlot{};
    db->payloadSize[i] = 0;
  }
}

// Returns 1, or 0 with nothing left allocated. The slots are cleared without being freed, so a
// database loaded earlier must go through FreeMacroDatabase first.
int LoadMacroDatabase(MacroDatabase* db, uint32_t handle) {
  ChunkReader in{db, handle};
  db->keyByte = 0;
  db->itemTotal = 0;
  db->sizeMask = 0;
  db->kindMask = 0;
  for (int i = 0; i < kMacroChunkSlots; ++i) {
    db->slots[i] = MacroChunkSlot{};
    db->payloadSize[i] = 0;
  }
  uint32_t pos = 0;
  uint16_t idBase = 0;
  bool error = false;

  MacroChunkHeader h;
  if (!in.Header(pos, &h) || h.storedId != 0) return 0;
  uint8_t info[kMacroInfoSize];
  if (!in.SeekTo(sizeof h) || !in.Read(info, sizeof info)) return 0;
  for (uint8_t& b : info) b ^= db->keyByte;
  db->minorVersion = info[kMacroInfoMinor];
  db->majorVersion = info[kMacroInfoMajor];
  db->sizeMask = plat::core::Le32(info + kMacroInfoSizeMask);
  memcpy(db->creationTime, info + kMacroInfoCreated, kMacroTextSize);
  db->creationTime[kMacroTextSize - 1] = 0;
  memcpy(db->alphabet, info + kMacroInfoAlphabet, kMacroTextSize);
  db->alphabet[kMacroTextSize - 1] = 0;
  // This header was read while the mask was still 0, so its size is decoded here: 0x1234 with mask
  // 0xFF gives 0x12CB.
  if (db->sizeMask != 0) h.size ^= db->sizeMask;
  // A chunk shorter than its header would never move the walk on.
  if (h.size < sizeof h) return 0;
  pos = h.size;
  idBase = static_cast<uint16_t>(idBase + h.idStep);

  int used = 0;
  for (;;) {
    // These bounds keep the two subtractions below from wrapping and make sure that pos moves
    // forward.
    if (!in.Header(pos, &h) || h.size < sizeof h || h.headerEnd < sizeof h || h.headerEnd > h.size) {
      error = true;
      break;
    }
    // Stored ids are shifted by the sum of the idStep values of the chunks before: after steps of
    // 3 and 5, a stored 0x618 is chunk 0x610.
    uint16_t id = static_cast<uint16_t>(h.storedId - idBase);
    if (KeptSlotOrder(id) >= 0) {
      // Each kept id once, and never more chunks than slots.
      if (Slot(db, id) || used == kMacroChunkSlots) {
        error = true;
        break;
      }
      uint32_t headerPart = h.headerEnd - sizeof h;
      uint32_t payload = h.size - h.headerEnd;
      // An empty chunk still asks for one byte, so a null block can only mean a failed allocation.
      uint8_t* block = static_cast<uint8_t*>(db->HostAlloc(headerPart + payload ? headerPart + payload : 1));
      if (!block) {
        error = true;
        break;
      }
      MacroChunkSlot& s = db->slots[used];
      // The slot is filled before the reads, so that FreeMacroDatabase finds the block when one of
      // them fails.
      s.block = block;
      s.payload = block + headerPart;
      s.id = id;
      db->payloadSize[used] = payload;
      ++used;
      if (!in.SeekTo(pos + sizeof h) || !in.Read(block, headerPart) || !in.Read(s.payload, payload)) {
        error = true;
        break;
      }
      for (uint32_t k = 0; k < payload; ++k) s.payload[k] ^= db->keyByte;
    }
    pos += h.size;
    idBase = static_cast<uint16_t>(idBase + h.idStep);
    // Only this chunk ends the walk; a file that stops without it fails in the next Header call
    // and is refused.
    if (id == kMacroLastChunkId) break;
  }

  if (!error) {
    for (uint16_t id : kKeptChunkIds) {
      bool present = Slot(db, id) != nullptr;
      // The two opcode tables must be present; the other kept chunks may be absent, but are
      // checked when they are there.
      bool required = id == kChunkOpcodesExcel5 || id == kChunkOpcodesVba97;
      if ((present || required) && !ChunkShapeOk(db, id)) error = true;
    }
  }
  if (error) {
    FreeMacroDatabase(db);
    return 0;
  }

  static constexpr struct {
    uint16_t id;
    uint32_t bit;
  } kKinds[] = {{0x610, kKindBitWordBasic}, {0x622, kKindBitWord97}, {0x630, kKindBitExcel5}, {0x642, kKindBitExcel97}};
  for (const auto& k : kKinds) {
    if (const uint8_t* part = FindMacroChunk(db, k.id)) {
      db->itemTotal += plat::core::Le32(part + 2);
      db->kindMask |= k.bit;
    }
  }
  return 1;
}

int MacroChunkPresent(const MacroDatabase* db, uint16_t id) { return Slot(db, id) ? 1 : 0; }

const uint8_t* MacroChunkData(const MacroDatabase* db, uint16_t id) {
  const MacroChunkSlot* s = Slot(db, id);
  return s ? s->payload : nullptr;
}

const uint8_t* FindMacroChunk(const MacroDatabase* db, uint16_t id) {
  const MacroChunkSlot* s = Slot(db, id);
  return s ? s->block : nullptr;
}

// Returns 0 both for an absent chunk and for an empty payload; MacroChunkPresent tells them apart.
uint32_t MacroChunkSize(const MacroDatabase* db, uint16_t id) {
  int i = 0;
  return Slot(db, id, &i) ? db->payloadSize[i] : 0;
}

uint16_t MacroKindToChunk(uint32_t kind) {
  switch (kind) {
    case kMacroWordBasic: return 0x610;
    case kMacroExcel5: return 0x630;
    case kMacroWord97: return 0x622;
    case kMacroExcel97: return 0x642;
    default: return 0xFFFF;
  }
}

int FindMacroInChunk(const MacroDatabase* db, uint32_t crc, uint32_t length, uint16_t chunkId) {
  const uint8_t* part = FindMacroChunk(db, chunkId);
  if (!part) return 0;
  const uint8_t* items = MacroChunkData(db, chunkId);
  uint32_t itemSize = plat::core::Le16(part);
  // Also keeps the division below from dividing by zero.
  if (itemSize < kMacroItemMin) return 0;
  uint32_t count = plat::core::Le32(part + 2);
  uint32_t room = MacroChunkSize(db, chunkId) / itemSize;
  // The stored count is held to what the payload has room for: 100 bytes of 8-byte items give at
  // most 12, even if the count says 20.
  if (count > room) count = room;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* item = items + i * itemSize;
    // The stored length has 16 bits, so a length above 0xFFFF never matches.
    if (plat::core::Le32(item + 2) == crc && plat::core::Le16(item) == length) return 1;
  }
  return 0;
}

int FindMacroByKind(uint32_t kind, uint32_t crc, uint32_t length, const MacroDatabase* db) {
  uint16_t chunk = MacroKindToChunk(kind);
  if (chunk == 0xFFFF) return 0;
  // The items are in the partner chunk, one id above the record chunk: kMacroWord97 gives 0x622,
  // so 0x623 is searched.
  return FindMacroInChunk(db, crc, length, static_cast<uint16_t>(chunk + 1));
}

}  // namespace engine
