// Names, CRCs and the macro list shared by the macro readers.
#include <cstring>

#include "engine/macro_db.h"
#include "engine/ole2/ole2_reader.h"
#include "platform/core/crc32.h"

namespace engine::ole2 {

// Works on the raw register: callers start it at 0xFFFFFFFF and invert it at the end, so data can
// be fed in pieces. A nonzero key is XORed onto each byte first.
uint32_t CrcUpdate(uint32_t reg, const uint8_t* bytes, uint32_t n, uint8_t key) {
  const uint32_t* table = Ole2CrcTable();
  if (key == 0) return plat::core::Crc32Raw(table, reg, bytes, n);
  for (uint32_t i = 0; i < n; ++i) reg = table[(reg ^ (bytes[i] ^ key)) & 0xFF] ^ (reg >> 8);
  return reg;
}

uint32_t NameCrc(const char* ascii) {
  uint32_t reg = 0xFFFFFFFFu;
  for (const char* p = ascii; *p; ++p) {
    uint8_t wide[2] = {static_cast<uint8_t>(*p), 0};
    reg = CrcUpdate(reg, wide, 2, 0);
  }
  return ~reg;
}

// Returns -1 when nothing matches. Passing the last hit plus one as from lets AssignHandlers
// require names in directory order.
int FindEntry(const Run& r, uint32_t nameCrc, uint32_t from) {
  for (uint32_t i = from; i < r.dirCount; ++i)
    if (r.dir[i].nameCrc == nameCrc) return static_cast<int>(i);
  return -1;
}

// An existing group and number pair is returned as it stands, with kind ignored; null means the
// list is full.
Ole2MacroEntry* FindOrCreateMacro(Run& r, uint32_t group, uint32_t number, uint32_t kind) {
  Ole2Context& c = r.ctx;
  for (uint32_t i = 0; i < c.macroCount && i < kOle2MaxMacros; ++i)
    if (c.macros[i].group == group && c.macros[i].macroNumber == number) return &c.macros[i];
  if (c.macroCount >= kOle2MaxMacros) return nullptr;
  Ole2MacroEntry* e = &c.macros[c.macroCount++];
  memset(e, 0, sizeof *e);
  e->flags = kind;
  e->group = group;
  e->macroNumber = number;
  return e;
}

}  // namespace engine::ole2
