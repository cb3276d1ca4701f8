// The VBA project reader of Excel 5/95 workbooks: the uncompressed "dir" stream of the
// "_VBA_PROJECT" storage names the modules; each module's lines are walked into procedures, and
// a removal erases each marked procedure's lines in its own module.
#include <cstring>

#include "engine/ole2/ole2_reader.h"
#include "engine/ole2_entry.h"
#include "platform/core/le.h"

namespace engine::ole2 {

using plat::core::Le16;
using plat::core::Le32;
using plat::core::PutLe16;

namespace {

constexpr uint32_t kLineSize = 12;
constexpr uint32_t kMaxModuleName = 31;

// The bytes land at the start of the shared data buffer, so each call overwrites what an earlier
// read left there; *v stays as it was on failure.
bool ReadU16(Run& r, uint32_t at, uint32_t* v) {
  if (!StreamRead(r, at, 2)) return false;
  *v = Le16(r.ctx.dataBuffer);
  return true;
}

bool ReadU32(Run& r, uint32_t at, uint32_t* v) {
  if (!StreamRead(r, at, 4)) return false;
  *v = Le32(r.ctx.dataBuffer);
  return true;
}

// The module names of one batch; false ends the project reader.
bool ModuleBatch(Run& r, uint32_t* pos, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!ReadU16(r, *pos, &length) || length < 1 || length > kMaxModuleName) return false;
    if (!StreamRead(r, *pos + 2, length)) return false;
    *pos += 2 + length;
    uint32_t reg = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < length; ++k) {
      // Widened to UTF-16LE as NameCrc does, so the result compares with the directory's nameCrc.
      uint8_t wide[2] = {r.ctx.dataBuffer[k], 0};
      reg = CrcUpdate(reg, wide, 2, 0);
    }
    // The search covers the whole table, so a module stored ahead of this stream is found too;
    // RunHandlers restarts its scan at entry 0 and reaches it. A name without an entry is passed
    // over.
    int module = FindEntry(r, ~reg);
    if (module >= 0) r.dir[module].handler = kExcel5Module;
  }
  return true;
}

}  // namespace

void ReadExcel5Project(Run& r, uint32_t) {
  if (!StreamRead(r, 0, 16)) return;
  uint32_t n = Le16(r.ctx.dataBuffer + 10);
  if (n == 0) return;
  uint32_t pos = 16 + Le16(r.ctx.dataBuffer + 14);
  // The count is one above the number of records skipped. Each takes 8 bytes plus the length at
  // its offset 6: a length of 10 moves pos by 18.
  for (uint32_t i = 1; i < n; ++i) {
    if (!StreamRead(r, pos + 4, 4)) return;
    pos += 8 + Le16(r.ctx.dataBuffer + 2);
  }
  if (!StreamRead(r, pos, 6)) return;
  pos += 6;
  if (Le16(r.ctx.dataBuffer + 2) == 0x5C2A) pos += Le16(r.ctx.dataBuffer) + 2;
  uint32_t count = 0;
  if (!ReadU16(r, pos, &count)) return;
  pos += 2 + count * 4;
  if (!StreamRead(r, pos, 4) || Le16(r.ctx.dataBuffer) != 0x51CC) return;
  uint32_t block = Le16(r.ctx.dataBuffer + 2);
  pos += 4;
  if (block < 8 || !StreamRead(r, pos, block)) return;
  pos += block;
  // The block is still in the data buffer, and the check for at least 8 bytes means this read
  // filled offset 6. 0xFFFF means no skip.
  uint32_t skip = Le16(r.ctx.dataBuffer + 6);
  if (skip != 0xFFFF) pos += skip;
  pos += 64;
  if (!ReadU16(r, pos, &count) || count == 0) return;
  pos += 2;
  // Batches of module names, each closed by a 7-byte mark that counts the next batch.
  for (uint32_t batches = 0; batches < 0x10000; ++batches) {
    if (!ModuleBatch(r, &pos, count)) return;
    if (!StreamRead(r, pos, 7)) return;
    const uint8_t* mark = r.ctx.dataBuffer;
    if (mark[0] != 0x03 || mark[1] != 0x00 || mark[2] != 0x2A || mark[3] != 0x44) return;
    count = mark[6];
    // 17 covers the 7 bytes just read and 10 more before the next name.
    pos += 17;
    if (count == 0) return;
  }
}

void ReadExcel5Module(Run& r, uint32_t) {
  uint32_t p = 0, q = 0, rr = 0, lines = 0;
  if (!ReadU32(r, 10, &p) || !ReadU32(r, 28 + p, &q) || !ReadU32(r, 60 + p + q, &rr)) return;
  if (!ReadU16(r, 64 + rr, &lines) || lines == 0) return;
  uint32_t table = 66 + rr;
  // With rr = 100 and 3 lines the table starts at 166 and the code at 166 + 36 + 8 = 210.
  uint32_t base = table + lines * kLineSize + 8;
  Dialect d{r.ctx.opcodesExcel5, kMacroExcel5, 0xEF, 0xE9, 0xD7, true};

  if (!Removing(r)) {
    // Only listing decodes opcodes; removal works from recorded line numbers and runs without the
    // table.
    if (!d.table) return;
    PcodeWalk w;
    w.d = &d;
    w.module = r.streamNumber;
    for (uint32_t line = 0; line < lines; ++line) {
      if (!StreamRead(r, table + line * kLineSize, kLineSize)) return;
      uint32_t length = Le16(r.ctx.dataBuffer + 6);
      uint32_t at = base + Le16(r.ctx.dataBuffer + 10);
      if (length == 0) continue;
      if (length > kDataBufferSize || !StreamRead(r, at, length)) return;
      WalkLine(r, w, r.ctx.dataBuffer, length, line);
    }
    return;
  }

  // Each marked procedure of this module loses its lines.
  Ole2Context& c = r.ctx;
  for (uint32_t i = 0; i < c.macroCount && i < kOle2MaxMacros; ++i) {
    Ole2MacroEntry& e = c.macros[i];
    // descriptorOffset holds the stream number RecordProcedure stored, so procedures of other
    // modules wait for their own handler call.
    if (e.group != kVbaGroup || e.flags != (kMacroExcel5 | kOle2MatchMark) || e.descriptorOffset != r.streamNumber)
      continue;
    uint32_t first = Le32(e.name);
    for (uint32_t line = first; line < first + e.length && line < lines; ++line) {
      uint32_t at = table + line * kLineSize;
      if (!StreamRead(r, at, kLineSize)) return;
      uint32_t length = Le16(r.ctx.dataBuffer + 6);
      uint32_t code = base + Le16(r.ctx.dataBuffer + 10);
      if (length == 0) continue;
      // The table entry is still in the data buffer, so only its length changes. The old length
      // and code offset were copied out first because StreamZero works through the same buffer.
      PutLe16(r.ctx.dataBuffer + 6, 0);
      // A failure keeps the mark and markedCount, and a nonzero markedCount makes Ole2Process
      // report kOle2MarkedRemain.
      if (!StreamWrite(r, at, kLineSize) || !StreamZero(r, code, length)) return;
    }
    e.flags = 0;
    e.crc = 0;
    if (c.markedCount) --c.markedCount;
  }
}

}  // namespace engine::ole2
