// The p-code instruction walk: a procedure's CRC-32 covers its opcodes and variable-length
// operands but leaves out the fixed operands, which differ from project to project.
#include "engine/ole2/ole2_reader.h"
#include "platform/core/le.h"

namespace engine::ole2 {

using plat::core::Le16;
using plat::core::PutLe32;

void RecordProcedure(Run& r, PcodeWalk& w, uint32_t line) {
  w.open = false;
  Ole2MacroEntry* e = FindOrCreateMacro(r, kVbaGroup, ++r.procedures, w.d->kind);
  if (!e) return;
  e->crc = ~w.crc;
  e->length = line - w.firstLine + 1;
  PutLe32(e->name, w.firstLine);
  e->descriptorOffset = w.module;  // the module the procedure's lines belong to
}

bool WalkLine(Run& r, PcodeWalk& w, const uint8_t* code, uint32_t n, uint32_t line) {
  const Dialect& d = *w.d;
  uint32_t pos = 0;
  while (pos < n) {
    if (n - pos < 2) return false;
    uint16_t word = Le16(code + pos);
    uint32_t op = word & 0x3FF;
    if (op > d.highest) return false;
    uint8_t entry = d.table[op];
    uint32_t fixed = entry & 0x1F;
    uint32_t length = 2 + fixed;
    uint32_t leftOut = fixed;
    if (fixed == 0 && (word & 0xFF) == d.special) {
      bool wide = d.excel5 ? (word & 0x4000) != 0 : (word >> 8) != 4;
      leftOut = wide ? 6 : 4;
      length = 2 + leftOut;
    } else if (fixed == 0 && (entry & 0x20)) {
      uint32_t at = word == d.longWord ? 4 : 2;
      if (n - pos < at + 2) return false;
      length = at + 2 + Le16(code + pos + at);
      length = (length + 1) & ~1u;
      leftOut = 0;
    }
    if (length > n - pos) return false;
    if ((entry & 0x40) && !w.open) {
      w.crc = 0xFFFFFFFFu;
      w.firstLine = line;
      w.open = true;
    }
    if ((entry & 0x80) && w.open) RecordProcedure(r, w, line);
    w.crc = CrcUpdate(w.crc, code + pos, length - leftOut, 0);
    pos += length;
  }
  return true;
}

}  // namespace engine::ole2
