// The WordBasic reader of Word 6/7 documents: walks the command table of the "WordDocument"
// stream, lists each macro with the CRC-32 of its (keyed) text, and erases marked macros.
#include <cstring>

#include "engine/ole2/ole2_reader.h"
#include "engine/ole2_entry.h"
#include "platform/core/bounded.h"
#include "platform/core/le.h"

namespace engine::ole2 {

using plat::core::Le16;
using plat::core::Le32;
using plat::core::PutLe32;

namespace {

constexpr uint32_t kDescriptorSize = 24;
constexpr uint32_t kTemplateByte = 10;
constexpr uint32_t kCommandTableOffset = 280;

struct WordBasicWalk {
  uint32_t pos = 0;
  uint32_t remaining = 0;      // macros still in the document
  bool otherCustomisation = false;
  // Macro text bytes that may still be hashed. The texts of a sound document are parts of its
  // stream, so they add up to no more than the stream; a crafted table that points its
  // descriptors at long texts again and again ends the walk instead of keeping the scan busy.
  uint32_t hashBudget = 0;
};

bool TextCrc(Run& r, WordBasicWalk& w, uint32_t offset, uint32_t length, uint8_t key, uint32_t* crc) {
  if (length > w.hashBudget) {
    r.ctx.resultFlags |= kOle2ReadError;
    return false;
  }
  w.hashBudget -= length;
  uint32_t reg = 0xFFFFFFFFu;
  while (length > 0) {
    uint32_t piece = length < kDataBufferSize ? length : kDataBufferSize;
    if (!StreamRead(r, offset, piece)) return false;
    reg = CrcUpdate(reg, r.ctx.dataBuffer, piece, key);
    offset += piece;
    length -= piece;
  }
  *crc = ~reg;
  return true;
}

bool RemoveMacro(Run& r, Ole2MacroEntry* e) {
  if (!StreamRead(r, e->descriptorOffset, kDescriptorSize)) return false;
  PutLe32(r.ctx.dataBuffer + 16, 0);
  r.ctx.dataBuffer[1] = 0;
  if (!StreamWrite(r, e->descriptorOffset, kDescriptorSize)) return false;
  if (e->nameTextOffset != 0 && !StreamZero(r, e->nameTextOffset, e->nameTextLength)) return false;
  return StreamZero(r, e->textOffset, e->length);
}

// One macro descriptor; false ends the reader.
bool Descriptor(Run& r, WordBasicWalk& w, uint32_t at) {
  if (!StreamRead(r, at, kDescriptorSize)) return false;
  const uint8_t* d = r.ctx.dataBuffer;
  if ((d[0] >> 4) != 5 || Le32(d + 16) == 0) return true;
  uint8_t key = d[1];
  uint32_t number = Le16(d + 2);
  uint32_t length = Le32(d + 12);
  uint32_t text = Le32(d + 20);
  Ole2MacroEntry* e = FindOrCreateMacro(r, r.streamNumber, number, kMacroWordBasic);
  if (!e) return true;
  if (!Removing(r)) {
    // A repeated macro number reuses its entry; the same text is hashed only once.
    bool sameText = e->crc != 0 && e->textOffset == text && e->length == length && e->textKey == key;
    e->textKey = key;
    e->descriptorOffset = at;
    e->length = length;
    e->textOffset = text;
    ++w.remaining;
    if (sameText) return true;
    uint32_t crc = 0;
    if (!TextCrc(r, w, text, length, key, &crc)) return false;
    e->crc = crc;
    return true;
  }
  if (e->crc == 0) return true;
  ++w.remaining;
  if (!(e->flags & kOle2MatchMark)) return true;
  if (!RemoveMacro(r, e)) return false;
  --w.remaining;
  if (r.ctx.markedCount) --r.ctx.markedCount;
  e->crc = 0;
  e->flags &= ~kOle2MatchMark;
  return true;
}

bool MacroName(Run& r, uint32_t at, uint32_t* next) {
  if (!StreamRead(r, at, 3)) return false;
  uint32_t number = Le16(r.ctx.dataBuffer);
  uint32_t length = r.ctx.dataBuffer[2];
  *next = at + 3 + length + 1;
  Ole2MacroEntry* e = FindOrCreateMacro(r, r.streamNumber, number, kMacroWordBasic);
  if (!e || Removing(r)) return true;
  e->nameTextOffset = at + 3;
  e->nameTextLength = length + 1;
  if (!StreamRead(r, at + 3, length + 1)) return false;
  uint32_t keep = length < 31 ? length : 31;
  memset(e->name, 0, sizeof e->name);
  memcpy(e->name, r.ctx.dataBuffer, keep);
  return true;
}

// A menu block: head, menus with their items, then the length-counted texts of some items.
bool MenuBlock(Run& r, uint32_t value, uint32_t* pos) {
  uint32_t p = *pos;
  if (!StreamRead(r, p, 6)) return false;
  uint32_t itemSize = Le16(r.ctx.dataBuffer);
  uint32_t menus = Le16(r.ctx.dataBuffer + 4);
  p += 6;
  uint32_t texts = 0;
  for (uint32_t m = 0; m < menus; ++m) {
    uint32_t marker = 0;
    if (value >= 2) {
      if (!StreamRead(r, p, 2)) return false;
      marker = Le16(r.ctx.dataBuffer);
    }
    p += value;
    if (!StreamRead(r, p, 2)) return false;
    uint32_t items = Le16(r.ctx.dataBuffer);
    p += 2;
    uint32_t head = marker != 0xFFFF ? 6 : 0;
    if (itemSize <= 11) {
      // No item has the byte that asks for a text: skip them all at once, within the stream.
      uint64_t end = p + uint64_t{items} * (head + itemSize);
      if (end > r.streamSize) {
        r.ctx.resultFlags |= kOle2ReadError;
        return false;
      }
      p = static_cast<uint32_t>(end);
      continue;
    }
    for (uint32_t i = 0; i < items; ++i) {
      p += head;
      if (!StreamRead(r, p + 11, 1)) return false;
      if ((r.ctx.dataBuffer[0] & 0xC0) == 0x40) ++texts;
      p += itemSize;
    }
  }
  for (uint32_t t = 0; t < texts; ++t) {
    if (!StreamRead(r, p, 1)) return false;
    p += 1 + r.ctx.dataBuffer[0];
  }
  *pos = p;
  return true;
}

// Walks the command table; false when a read failed.
bool WalkTable(Run& r, WordBasicWalk& w) {
  for (;;) {
    if (!StreamRead(r, w.pos, 3)) return false;
    uint32_t type = r.ctx.dataBuffer[0];
    uint32_t value = Le16(r.ctx.dataBuffer + 1);
    w.pos += 3;
    switch (type) {
      case 1:
        for (uint32_t i = 0; i < value; ++i)
          if (!Descriptor(r, w, w.pos + i * kDescriptorSize)) return false;
        w.pos += value * kDescriptorSize;
        break;
      case 2: w.pos += value * 4; w.otherCustomisation = true; break;
      case 3:
      case 4: w.pos += value * 14; w.otherCustomisation = true; break;
      case 5: w.pos += value * 12; w.otherCustomisation = true; break;
      case 6:
        if (!MenuBlock(r, value, &w.pos)) return false;
        w.otherCustomisation = true;
        break;
      case 0x10:
        if (value == 0xFFFF) return true;
        w.pos += value - 2;
        break;
      case 0x11:
        for (uint32_t i = 0; i < value; ++i)
          if (!MacroName(r, w.pos, &w.pos)) return false;
        break;
      case 0x12: w.otherCustomisation = true; break;
      default: return true;
    }
  }
}

}  // namespace

void ReadWordBasic(Run& r, uint32_t) {
  if (!StreamRead(r, 0, 18)) return;
  const uint8_t* fib = r.ctx.dataBuffer;
  uint8_t flags = fib[kTemplateByte];
  if ((flags & 1) && Le32(fib + 14) != 0) {
    r.ctx.resultFlags |= kOle2Protected;
    return;
  }
  if (!StreamRead(r, kCommandTableOffset, 4)) return;
  uint32_t table = Le32(r.ctx.dataBuffer);
  if (table == 0) return;
  if (!StreamRead(r, table, 1)) {
    r.ctx.resultFlags &= ~kOle2ReadError;
    return;
  }
  if (r.ctx.dataBuffer[0] != 0xFF) return;
  WordBasicWalk w;
  w.pos = table + 1;
  uint64_t readable = uint64_t{r.chainLength} * r.sectorSize;
  w.hashBudget = readable < r.streamSize ? static_cast<uint32_t>(readable) : r.streamSize;
  if (!WalkTable(r, w)) return;
  if (!Removing(r) || (r.mode & kOle2Template) || w.remaining != 0 || w.otherCustomisation) return;
  // Nothing left: the template goes back to being a plain document.
  if (!StreamRead(r, kTemplateByte, 1)) return;
  r.ctx.dataBuffer[0] &= ~1;
  StreamWrite(r, kTemplateByte, 1);
}

}  // namespace engine::ole2
