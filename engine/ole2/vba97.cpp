// The VBA project readers of Word 97 and Excel 97 documents: the compressed "dir" stream names
// the module streams; each module's p-code lines are walked into procedures. A removal erases
// the whole project's code and source, then cleans the PROJECT text and the document.
#include <cstring>

#include "engine/ole2/ole2_reader.h"
#include "engine/ole2_entry.h"
#include "platform/core/le.h"

namespace engine::ole2 {

using plat::core::Le16;
using plat::core::Le32;
using plat::core::PutLe16;

namespace {

// Control passes through handlers set on directory entries: the project reader marks the module
// streams it finds, and a module that is being removed marks PROJECT and the document for the two
// cleaners. Listing and removal start from the same module layout and part ways on the run's mode.
// Stream reads and writes share one data buffer, so a value must be copied out before the next
// read replaces it. Text that cannot be erased is noted in the run's leftBehind flag.
constexpr uint32_t kLineSize = 12;
constexpr uint32_t kModuleMagic = 0x0001CAFE;

Dialect Vba97Dialect(const Run& r) {
  return Dialect{r.ctx.opcodesVba97, r.vba97Excel ? kMacroExcel97 : kMacroWord97, 0xF9, 0xEA, 0xD8, false};
}

// Apart from the line count, these are offsets in the module stream: the line table, the start of
// the p-code to which each line's own offset is added, and the source text.
struct ModuleLayout {
  uint32_t lines = 0;
  uint32_t table = 0;
  uint32_t base = 0;
  uint32_t source = 0;
};

// Follows two stored offsets to the line table. With b = 1000 and 5 lines, the table starts at
// 1066 and the p-code at 1066 + 5 * 12 + 10 = 1136. A module without lines also returns false.
bool ReadLayout(Run& r, ModuleLayout* m) {
  if (!StreamRead(r, 115, 4)) return false;
  uint32_t a = Le32(r.ctx.dataBuffer);
  if (!StreamRead(r, a + 76, 16)) return false;
  uint32_t b = Le32(r.ctx.dataBuffer);
  m->source = Le32(r.ctx.dataBuffer + 12);
  if (!StreamRead(r, b + 60, 6) || Le32(r.ctx.dataBuffer) != kModuleMagic) {
    // A stream without the expected header is passed over as no module of this kind, not reported
    // as a read error.
    r.ctx.resultFlags &= ~kOle2ReadError;
    return false;
  }
  m->lines = Le16(r.ctx.dataBuffer + 4);
  m->table = b + 66;
  m->base = m->table + m->lines * kLineSize + 10;
  return m->lines != 0;
}

void ListModule(Run& r, uint32_t entry, const ModuleLayout& m) {
  Dialect d = Vba97Dialect(r);
  if (!d.table) return;
  PcodeWalk w;
  w.d = &d;
  w.module = r.streamNumber;
  (void)entry;
  for (uint32_t line = 0; line < m.lines; ++line) {
    if (!StreamRead(r, m.table + line * kLineSize, kLineSize)) return;
    uint32_t length = Le16(r.ctx.dataBuffer + 4);
    uint32_t at = m.base + Le32(r.ctx.dataBuffer + 8);
    if (length == 0) continue;
    // A line the data buffer cannot hold ends the module's walk.
    if (length > kDataBufferSize || !StreamRead(r, at, length)) return;
    // The walk state outlives the line, because a procedure spans several. A false result with no
    // procedure open records nothing.
    if (!WalkLine(r, w, r.ctx.dataBuffer, length, line) && w.open) RecordProcedure(r, w, line);
  }
}

// Erases every ordinary line inside a procedure; false when a transfer failed.
bool EraseModuleCode(Run& r, const ModuleLayout& m) {
  // Markers 0x22 and 0x42 open a procedure and 0x04 closes it. For the markers 0x22, 0, 0, 0x04, 0
  // the second and third lines are erased; the last lies outside. The opening and closing lines
  // stay, so a later listing still finds empty procedures.
  uint32_t depth = 0;
  for (uint32_t line = 0; line < m.lines; ++line) {
    uint32_t at = m.table + line * kLineSize;
    if (!StreamRead(r, at, kLineSize)) return false;
    uint8_t* e = r.ctx.dataBuffer;
    uint8_t marker = e[0];
    if (marker == 0x22 || marker == 0x42) ++depth;
    else if (marker == 0x04 && depth > 0) --depth;
    else if (marker == 0 && depth > 0) {
      // Length and offset are taken before the entry is cleared, as they are needed to wipe the
      // code once the entry is written.
      uint32_t length = Le16(e + 4);
      uint32_t code = m.base + Le32(e + 8);
      PutLe16(e + 4, 0);
      PutLe16(e + 6, 0);
      e[1] = 0x80;
      if (!StreamWrite(r, at, kLineSize)) return false;
      if (!StreamZero(r, code, length)) return false;
    }
  }
  return true;
}

// A failed transfer returns early and leaves the macro list and its marks as they were.
void RemoveModule(Run& r, const ModuleLayout& m) {
  if (!EraseModuleCode(r, m)) return;
  if (m.source < r.streamSize) {
    uint32_t length = r.streamSize - m.source;
    if (length > kDataBufferSize) r.leftBehind = true;  // the source text stays
    else if (!StreamZero(r, m.source, length)) return;
  }
  static const uint32_t kProject = NameCrc("PROJECT");
  static const uint32_t kWordDocument = NameCrc("WordDocument");
  static const uint32_t kWorkbook = NameCrc("Workbook");
  // Both entries must be found before either gets its handler. If one is missing, the list is not
  // reset and the next module tries again.
  if (!r.cleanersGiven) {
    int project = FindEntry(r, kProject);
    if (project < 0) return;
    int document = FindEntry(r, r.vba97Excel ? kWorkbook : kWordDocument);
    if (document < 0) return;
    r.dir[project].handler = kProjectCleaner;
    r.dir[document].handler = kDocumentCleaner;
    r.cleanersGiven = true;
  }
  Ole2Context& c = r.ctx;
  // The whole list is dropped, whichever module is at hand, since the removal covers the entire
  // project.
  for (uint32_t i = 0; i < c.macroCount && i < kOle2MaxMacros; ++i) {
    c.macros[i].flags = 0;
    c.macros[i].crc = 0;
  }
  c.markedCount = 0;
  c.macroCount = 0;
}

}  // namespace

void ReadVba97Project(Run& r, uint32_t) {
  uint32_t n = r.streamSize < kDataBufferSize ? r.streamSize : kDataBufferSize;
  if (!StreamRead(r, 0, n)) return;
  uint8_t* text = r.ctx.decompressBuffer;
  uint32_t length = DecompressContainer(r.ctx.dataBuffer, n, text, kDecompressSize);
  uint32_t pos = 0, modules = 0;
  // Each step checks that the record fits, so pos cannot pass length and the unsigned difference
  // cannot wrap.
  while (length - pos >= 6) {
    uint16_t id = Le16(text + pos);
    uint32_t size = Le32(text + pos + 2);
    if (id == 0x10) break;
    // This record is 12 bytes long in all, more than its size field tells, so it is stepped over
    // by a fixed amount.
    if (id == 9) {
      if (length - pos < 12) break;
      pos += 12;
      continue;
    }
    if (size > length - pos - 6) break;
    const uint8_t* data = text + pos + 6;
    if (id == 0x0F && size >= 2) modules += Le16(data);
    if (id == 0x32) {
      // The stream name is looked up by the CRC of its bytes as stored; a name without a directory
      // entry is ignored.
      uint32_t crc = CrcUpdate(0xFFFFFFFFu, data, size, 0) ^ 0xFFFFFFFFu;
      int module = FindEntry(r, crc);
      if (module >= 0) r.dir[module].handler = kVba97Module;
    }
    pos += 6 + size;
  }
  (void)modules;
}

void ReadVba97Module(Run& r, uint32_t entry) {
  ModuleLayout m;
  if (!ReadLayout(r, &m)) return;
  if (Removing(r)) RemoveModule(r, m);
  else ListModule(r, entry, m);
}

void CleanProjectText(Run& r, uint32_t) {
  uint32_t n = r.streamSize;
  if (n > kDataBufferSize) {
    r.leftBehind = true;  // its module lines cannot be read, so they stay
    return;
  }
  if (!StreamRead(r, 0, n)) return;
  uint8_t* t = r.ctx.dataBuffer;
  bool changed = false;
  uint32_t pos = 0;
  while (pos < n) {
    const uint8_t* nl = static_cast<const uint8_t*>(memchr(t + pos, 0x0A, n - pos));
    bool module = n - pos >= 4 && memcmp(t + pos, "Modu", 4) == 0;
    if (!nl) {
      if (module) r.leftBehind = true;
      break;
    }
    uint32_t end = static_cast<uint32_t>(nl - t) + 1;
    if (!module) {
      pos = end;
      continue;
    }
    // The next line moves down to pos, so pos stays. In "A\nModule=B\nC\n", 13 bytes, the line
    // from 2 to 11 goes, "C\n" moves to 2, nine zeros follow from 4, and n becomes 4.
    memmove(t + pos, t + end, n - end);
    memset(t + n - (end - pos), 0, end - pos);
    n -= end - pos;
    changed = true;
  }
  // The full stream size is written, not the shrunken n, so that the zeros replace the old end of
  // the text.
  if (changed) StreamWrite(r, 0, r.streamSize);
}

void CleanDocument(Run& r, uint32_t) {
  if (!r.vba97Excel) {
    memset(r.ctx.dataBuffer, 0, 4);
    StreamWrite(r, 0x15C, 4);
    return;
  }
  // The workbook's records: the project record becomes a harmless one.
  uint32_t pos = 0;
  while (StreamRead(r, pos, 4)) {
    uint16_t type = Le16(r.ctx.dataBuffer);
    uint16_t length = Le16(r.ctx.dataBuffer + 2);
    if (type == 0x000A) return;
    // Only the low byte of the type is compared. The length and data stay untouched, so the
    // records after it are still found at their old places.
    if ((type & 0xFF) == 0xD3) {
      PutLe16(r.ctx.dataBuffer, 0x0040);
      StreamWrite(r, pos, 2);
      return;
    }
    pos += 4 + length;
  }
}

}  // namespace engine::ole2
