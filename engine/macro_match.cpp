// Matching a document's macro list against the macro database.
#include <cstring>

#include "engine/macro_db.h"
#include "platform/core/bounded.h"
#include "platform/core/crc32.h"
#include "platform/core/le.h"

namespace engine {

namespace {

// Zero-filled until Ole2BuildCrcTable runs, and Ole2CrcTable returns this same array, so the build
// has to come before any CRC is computed.
uint32_t g_crcTable[256];

// The cast holds only because the context is the first member of Ole2MatchContext; with a bare
// Ole2Context, writes would land behind it.
MacroMatchArea* MatchArea(Ole2Context* ctx) { return &reinterpret_cast<Ole2MatchContext*>(ctx)->match; }

// Items store 16 bits of length, so the entry's length is cut to match: 70000 compares as 4464.
bool SameMacro(const Ole2MacroEntry& e, const uint8_t* item) {
  return e.crc == plat::core::Le32(item + 2) && static_cast<uint16_t>(e.length) == plat::core::Le16(item);
}

// A chunk's items as far as its payload really holds them.
struct Items {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
};

// data stays null when the chunk is absent or its items are under 6 bytes, which also rules out a
// division by zero. The stored count is capped by the payload: 100 bytes of 6-byte items give at
// most 16.
Items CrcItems(const MacroDatabase* db, uint16_t chunk) {
  Items items;
  const uint8_t* part = FindMacroChunk(db, chunk);
  if (!part) return items;
  items.size = plat::core::Le16(part);
  if (items.size < kMacroItemMin) return items;
  items.data = MacroChunkData(db, chunk);
  items.count = plat::core::Le32(part + 2);
  uint32_t room = MacroChunkSize(db, chunk) / items.size;
  if (items.count > room) items.count = room;
  return items;
}

}  // namespace

void Ole2BuildCrcTable() { plat::core::BuildCrc32Table(g_crcTable); }
const uint32_t* Ole2CrcTable() { return g_crcTable; }

// A byte below 0x80 is a literal character. Otherwise two bytes carry three 5-bit, one-based
// alphabet indexes, where 0 emits nothing: 0x84 0x43 gives v = 0x0443, so indexes 1, 2, 3.
void UnpackMacroName(const uint8_t* packed, uint32_t count, const char* alphabet, char* out, uint32_t outSize) {
  if (outSize == 0) return;
  uint32_t n = 0;
  auto put = [&](char c) {
    // Keeps one byte for the NUL; characters beyond that are dropped.
    if (n + 1 < outSize) out[n++] = c;
  };
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t b = packed[i];
    if (b < 0x80) {
      put(static_cast<char>(b));
      continue;
    }
    if (i + 1 >= count) break;  // a pair cut off by the end
    uint32_t v = ((b & 0x7Fu) << 8) | packed[++i];
    for (int shift = 10; shift >= 0; shift -= 5) {
      uint32_t index = (v >> shift) & 31;
      if (index != 0) put(alphabet[index - 1]);
    }
  }
  out[n] = 0;
}

void MarkAllMacros(Ole2Context* ctx) {
  uint32_t count = ctx->macroCount < kOle2MaxMacros ? ctx->macroCount : kOle2MaxMacros;
  for (uint32_t i = 0; i < count; ++i) {
    Ole2MacroEntry& e = ctx->macros[i];
    if ((e.flags & kOle2KindMask) != 0 && e.crc != 0) e.flags |= kOle2MatchMark;
  }
}

// Walks records and CRC items in step, each record owning the next run of items. The first record
// recognised ends the search.
uint32_t MatchMacroGroup(Ole2Context* ctx, const MacroDatabase* db, uint32_t first, uint32_t count,
                         uint16_t recordChunk, uint16_t crcChunk) {
  const uint8_t* part = FindMacroChunk(db, recordChunk);
  Items items = CrcItems(db, crcChunk);
  // The count limit protects hit[], which has kOle2MaxMacros elements.
  if (!part || !items.data || count > kOle2MaxMacros) return 0;
  Ole2MacroEntry* group = ctx->macros + first;
  const uint8_t* records = MacroChunkData(db, recordChunk);
  uint32_t recordsSize = MacroChunkSize(db, recordChunk);
  uint32_t fixedSize = plat::core::Le16(part);
  const char* prefix = reinterpret_cast<const char*>(part + kChunkHeaderPartMin);

  uint32_t rec = 0;
  uint32_t item = 0;
  uint32_t left = items.count;
  while (left > 0) {
    // rec never passes recordsSize, so the subtraction cannot wrap. Requiring 7 fixed bytes keeps
    // the field reads inside the record and makes rec advance even when a record lists no macros.
    if (recordsSize - rec < fixedSize || fixedSize < kMacroRecordName) return 0;
    const uint8_t* r = records + rec;
    uint32_t nameBytes = r[kMacroRecordNameBytes] & 0x1F;
    if (recordsSize - rec - fixedSize < nameBytes) return 0;
    uint32_t macros = r[kMacroRecordMacros];
    if (macros > left) macros = left;

    // This record's hits are kept apart until it is recognised: a record that fails, or stays
    // below its minimum, must neither lend its hits to a later record nor have them removed.
    bool hit[kOle2MaxMacros] = {};
    bool candidate = true;
    for (uint32_t m = 0; m < macros && candidate; ++m) {
      const uint8_t* it = items.data + (item + m) * items.size;
      bool any = false;
      for (uint32_t g = 0; g < count; ++g) {
        if (SameMacro(group[g], it)) {
          hit[g] = true;
          any = true;
        }
      }
      // Each item of the record needs at least one equal macro in the group; one missing item
      // rules the record out.
      candidate = any;
    }
    // Done for failed records too, since the next record's items start after these.
    item += macros;
    left -= macros;

    if (candidate) {
      // Counts document macros, not items, so two identical copies count as 2 towards the minimum.
      uint32_t marked = 0;
      for (uint32_t g = 0; g < count; ++g) {
        if (hit[g]) {
          ++marked;
          MatchArea(ctx)->lastGroup = static_cast<uint16_t>(group[g].group);
        }
      }
      if (marked >= r[kMacroRecordMinimum]) {
        for (uint32_t g = 0; g < count; ++g) {
          if (hit[g]) group[g].flags |= kOle2MatchMark;
        }
        MacroMatchArea* area = MatchArea(ctx);
        // 31 packed bytes can unpack to more than 31 characters; the excess is cut.
        char name[kMacroVirusNameSize];
        UnpackMacroName(r + kMacroRecordName, nameBytes, db->alphabet, name, sizeof name);
        plat::core::CopyBounded(area->name, prefix);
        plat::core::AppendBounded(area->name, name);
        uint32_t result = kMacroMatchFound;
        if (plat::core::Le16(r + kMacroRecordFlags) & kMacroRecordRemoveAll) result |= kMacroMatchRemoveAll;
        // The virus's other known macros go too.
        for (uint32_t g = 0; g < count; ++g) {
          // Searches the chunk's whole item list, so macros listed under other records are marked
          // as well.
          for (uint32_t i = 0; i < items.count; ++i) {
            if (SameMacro(group[g], items.data + i * items.size)) {
              group[g].flags |= kOle2MatchMark;
              break;
            }
          }
        }
        return result;
      }
    }
    rec += fixedSize + nameBytes;
  }
  return 0;
}

// Treats adjacent entries with equal group numbers as one group and stops at the first group
// recognised.
uint32_t MatchMacros(Ole2Context* ctx, const MacroDatabase* db) {
  uint32_t count = ctx->macroCount < kOle2MaxMacros ? ctx->macroCount : kOle2MaxMacros;
  if (count == 0 || !ctx->macros) return 0;
  // Indexed by kind; 16 entries cover every value of the 4-bit mask, and kinds without a bit are
  // skipped.
  static constexpr uint32_t kKindBit[16] = {0, 0, kKindBitWordBasic, kKindBitExcel5, kKindBitWord97, kKindBitExcel97};
  uint32_t s = 0;
  while (s < count) {
    uint32_t n = 1;
    while (s + n < count && ctx->macros[s + n].group == ctx->macros[s].group) ++n;
    // The first entry's kind stands for the whole group.
    uint32_t kind = ctx->macros[s].flags & kOle2KindMask;
    if (db->kindMask & kKindBit[kind]) {
      uint16_t chunk = MacroKindToChunk(kind);
      // Record and CRC chunks have adjacent ids, such as 0x610 and 0x611.
      uint32_t result = MatchMacroGroup(ctx, db, s, n, chunk, static_cast<uint16_t>(chunk + 1));
      if (result != 0) {
        result |= kMacroMatchAlways;
        // Must precede the count, as it can mark further entries of this group.
        if (result & kMacroMatchRemoveAll) MarkAllMacros(ctx);
        uint32_t marked = 0;
        for (uint32_t g = 0; g < n; ++g)
          if (ctx->macros[s + g].flags & kOle2MatchMark) ++marked;
        ctx->markedCount = marked;
        return result;
      }
    }
    s += n;
  }
  return 0;
}

}  // namespace engine
