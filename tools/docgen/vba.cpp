// VBA projects: p-code instructions of our own test opcode tables, module streams in the Word 97
// / Excel 97 and Excel 5/95 layouts, the dir streams that name them, and whole documents.
#include <cstdio>

#include "platform/core/crc32.h"
#include "platform/core/le.h"
#include "tools/docgen/docgen.h"

namespace docgen {

using plat::core::PutLe16;
using plat::core::PutLe32;

namespace {

void Put16(Bytes& b, uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); }
// Low word first, so 0x0001CAFE is stored as FE CA 01 00.
void Put32(Bytes& b, uint32_t v) { Put16(b, static_cast<uint16_t>(v)); Put16(b, static_cast<uint16_t>(v >> 16)); }
void Text(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
// Widens each byte to a 16-bit unit with a zero high byte. The cast to uint8_t keeps a char above
// 0x7F from being sign-extended to 0xFFxx.
void Wide(Bytes& b, const std::string& s) { for (char c : s) Put16(b, static_cast<uint8_t>(c)); }
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

uint16_t LongWord(Dialect d) { return d == Dialect::kExcel5 ? 0xD7 : 0xD8; }
uint8_t SpecialByte(Dialect d) { return d == Dialect::kExcel5 ? 0xE9 : 0xEA; }

// Both bytes of the instruction word are compared, so a word such as 0x0401 does not count as an
// opener.
bool IsOpen(const Instr& i) { return i.bytes.size() >= 2 && i.bytes[0] == 0x01 && i.bytes[1] == 0; }
bool IsClose(const Instr& i) { return i.bytes.size() >= 2 && i.bytes[0] == 0x02 && i.bytes[1] == 0; }

// `kept` is the number of leading bytes that ProcedureCrc hashes: 2 covers the instruction word
// alone, the full size covers the operands too.
Instr Make(uint16_t word, const Bytes& operands, uint32_t kept) {
  Instr i;
  Put16(i.bytes, word);
  i.bytes.insert(i.bytes.end(), operands.begin(), operands.end());
  i.kept = kept;
  return i;
}

// Every line of a module in order, with its line marker.
std::vector<std::pair<uint8_t, const Line*>> AllLines(const Module& m) {
  // A procedure's first line is marked 0x22, its last 0x04 and the rest 0, like the lines before
  // the procedures. A procedure of one line gets 0x22, because k == 0 is tested first. The
  // pointers lead into `m`, which must outlive the result.
  std::vector<std::pair<uint8_t, const Line*>> out;
  for (const Line& l : m.before) out.push_back({0, &l});
  for (const Procedure& p : m.procedures)
    for (size_t k = 0; k < p.lines.size(); ++k)
      out.push_back({k == 0 ? uint8_t{0x22} : (k + 1 == p.lines.size() ? uint8_t{0x04} : uint8_t{0}), &p.lines[k]});
  return out;
}

// Joins the instructions whole, including the operand bytes that the CRC leaves out.
Bytes LineCode(const Line& l) {
  Bytes b;
  for (const Instr& i : l) b.insert(b.end(), i.bytes.begin(), i.bytes.end());
  return b;
}

}  // namespace

Instr Op(uint16_t word) { return Make(word, {}, 2); }
Instr OpenProc(uint16_t nameId) { return Make(0x01, {static_cast<uint8_t>(nameId), static_cast<uint8_t>(nameId >> 8)}, 2); }
Instr CloseProc() { return Make(0x02, {}, 2); }
Instr LoadVar(uint16_t varId) { return Make(0x10, {static_cast<uint8_t>(varId), static_cast<uint8_t>(varId >> 8)}, 2); }
// The target is written to the stream but stays outside `kept`, so two procedures that differ only
// in their call targets have the same CRC.
Instr Call(uint32_t target) {
  Bytes b;
  Put32(b, target);
  return Make(0x11, b, 2);
}
// Stores a 16-bit length, the text and a zero byte if needed to keep the size even. The length
// leaves the pad out, but `kept` includes it: "x" becomes 20 00 01 00 78 00 with `kept` at 6. The
// text must be shorter than 65536 bytes to fit the length field.
Instr Literal(const std::string& text) {
  Bytes b;
  Put16(b, static_cast<uint16_t>(text.size()));
  Text(b, text);
  if (b.size() % 2) b.push_back(0);
  Instr i = Make(0x20, b, 0);
  i.kept = static_cast<uint32_t>(i.bytes.size());
  return i;
}
// Like Literal, with one more word before the length, and that word is hashed as well. For kVba97,
// an `extra` of 0x22 and the text "x" give D8 00 22 00 01 00 78 00, all 8 bytes kept.
Instr LongLiteral(Dialect d, uint16_t extra, const std::string& text) {
  Bytes b;
  Put16(b, extra);
  Put16(b, static_cast<uint16_t>(text.size()));
  Text(b, text);
  if (b.size() % 2) b.push_back(0);
  Instr i = Make(LongWord(d), b, 0);
  i.kept = static_cast<uint32_t>(i.bytes.size());
  return i;
}
// The high byte of the word tells the two sizes apart, and each dialect flags the opposite case.
// Excel 5 gives 0x40E9 for wide and 0x00E9 for narrow; VBA 97 gives 0x00EA for wide and 0x04EA for
// narrow. Wide has 6 operand bytes, narrow 4, and neither is hashed.
Instr Special(Dialect d, bool wide, uint32_t operand) {
  uint16_t word = SpecialByte(d);
  if (d == Dialect::kExcel5 && wide) word |= 0x4000;
  if (d == Dialect::kVba97 && !wide) word |= 0x0400;
  Bytes b;
  Put32(b, operand);
  if (wide) Put16(b, 0x5A5A);
  return Make(word, b, 2);
}

Bytes OpcodeTable(Dialect d) {
  // Indexed by the low byte of the instruction word. The entries must agree with what the builders
  // above write: 2 operand bytes for LoadVar, 4 for Call, and a length of their own for the two
  // literals.
  Bytes t(256, 0);
  t[0x01] = 0x42;  // opens a procedure, 2 operand bytes
  t[0x02] = 0x80;  // closes it
  t[0x10] = 0x02;
  t[0x11] = 0x04;
  t[0x20] = 0x20;
  t[LongWord(d)] = 0x20;
  return t;
}

std::string OpcodeLines(Dialect d) {
  Bytes t = OpcodeTable(d);
  std::string out;
  char line[64];
  for (size_t i = 0; i < t.size(); ++i) {
    // Zero entries are left out, so a reader has to take an opcode without a line as zero. For VBA
    // 97 the entry at 0x10 prints as "opcodes 0x61 at 0x10 02".
    if (!t[i]) continue;
    snprintf(line, sizeof line, "opcodes 0x%02X at 0x%02zX %02X\n", d == Dialect::kExcel5 ? 0x60 : 0x61, i, t[i]);
    out += line;
  }
  return out;
}

uint32_t ProcedureCrc(const Procedure& p) {
  // The opener is hashed and the closer is not: OpenProc(5), Op(3), CloseProc() gives the CRC of
  // 01 00 03 00. Instructions before the opener are skipped, and a closer met there has no effect.
  uint32_t crc = 0;
  bool open = false;
  for (const Line& l : p.lines)
    for (const Instr& i : l) {
      if (IsOpen(i)) open = true;
      if (IsClose(i) && open) return crc;
      if (open) crc = plat::core::Crc32Update(crc, i.bytes.data(), i.kept);
    }
  return crc;  // an unclosed procedure: its CRC so far
}

// The stream is a 322-byte header, one 12-byte entry a line, a 10-byte gap, the p-code and the
// compressed source. `layout` may be null; otherwise it receives the offsets, so a caller need not
// parse the stream to find them.
Bytes BuildVba97Module(const Module& m, ModuleLayout* layout) {
  auto lines = AllLines(m);
  Bytes s(322, 0);
  PutLe32(s.data() + 115, 128);
  PutLe32(s.data() + 204, 256);
  PutLe32(s.data() + 316, 0x0001CAFE);
  // The count sits directly before the table, and its 16 bits limit a module to 65535 lines.
  PutLe16(s.data() + 320, static_cast<uint16_t>(lines.size()));
  ModuleLayout l;
  size_t table = s.size();
  // The table gets its full size before any code is appended, because the line offsets count from
  // the end of the gap behind it.
  s.resize(table + lines.size() * 12 + 10, 0);
  size_t base = s.size();
  l.pcodeStart = static_cast<uint32_t>(base);
  for (size_t k = 0; k < lines.size(); ++k) {
    Bytes code = LineCode(*lines[k].second);
    // Taken anew for each line, since the insert at the end of the loop can move the buffer.
    uint8_t* e = s.data() + table + k * 12;
    e[0] = lines[k].first;
    PutLe16(e + 4, static_cast<uint16_t>(code.size()));
    PutLe16(e + 6, static_cast<uint16_t>(code.size()));
    // Read before this line's code is appended, so it is where the line starts, relative to the
    // p-code. With a first line of 4 bytes, the first two entries hold 0 and 4.
    PutLe32(e + 8, static_cast<uint32_t>(s.size() - base));
    l.lineEntry.push_back(static_cast<uint32_t>(table + k * 12));
    s.insert(s.end(), code.begin(), code.end());
  }
  l.pcodeEnd = static_cast<uint32_t>(s.size());
  while (s.size() % 4) s.push_back(0);
  l.sourceStart = static_cast<uint32_t>(s.size());
  // The header can only be filled in here, once the p-code and its padding are in place. The
  // padding puts the source on a multiple of 4: p-code that ends at 445 is followed by source at
  // 448.
  PutLe32(s.data() + 216, l.sourceStart);
  Bytes source = Compress(Of(m.source));
  s.insert(s.end(), source.begin(), source.end());
  if (layout) *layout = l;
  return s;
}

// Same plan as the VBA 97 module, but with a 166-byte header, an 8-byte gap and no line markers in
// the entries. `m.source` is not written.
Bytes BuildExcel5Module(const Module& m, ModuleLayout* layout) {
  auto lines = AllLines(m);
  Bytes s(166, 0);
  PutLe32(s.data() + 10, 20);
  PutLe32(s.data() + 48, 30);
  PutLe32(s.data() + 110, 100);
  PutLe16(s.data() + 164, static_cast<uint16_t>(lines.size()));
  ModuleLayout l;
  size_t table = s.size();
  s.resize(table + lines.size() * 12 + 8, 0);
  size_t base = s.size();
  l.pcodeStart = static_cast<uint32_t>(base);
  for (size_t k = 0; k < lines.size(); ++k) {
    Bytes code = LineCode(*lines[k].second);
    uint8_t* e = s.data() + table + k * 12;
    PutLe16(e + 6, static_cast<uint16_t>(code.size()));
    // This offset has only 16 bits, so each line must start within the first 64 KB of p-code.
    PutLe16(e + 10, static_cast<uint16_t>(s.size() - base));
    l.lineEntry.push_back(static_cast<uint32_t>(table + k * 12));
    s.insert(s.end(), code.begin(), code.end());
  }
  l.pcodeEnd = static_cast<uint32_t>(s.size());
  // There is no source, so its start is simply the end of the stream.
  l.sourceStart = l.pcodeEnd;
  if (layout) *layout = l;
  return s;
}

// Writes the records in order and compresses the whole. `sourceOffsets` is read by module index
// and needs an entry for each module, in the same order as `modules`.
Bytes BuildVba97Dir(const std::vector<Module>& modules, const std::vector<uint32_t>& sourceOffsets) {
  Bytes d;
  // A record is a 16-bit id, a 32-bit size and the data. Id 0x03 with the value 1252 comes out as
  // 03 00 02 00 00 00 E4 04.
  auto rec = [&](uint16_t id, const Bytes& data) {
    Put16(d, id);
    Put32(d, static_cast<uint32_t>(data.size()));
    d.insert(d.end(), data.begin(), data.end());
  };
  auto u32 = [](uint32_t v) { Bytes b; Put32(b, v); return b; };
  auto u16 = [](uint16_t v) { Bytes b; Put16(b, v); return b; };
  auto wide = [](const std::string& s) { Bytes b; Wide(b, s); return b; };
  rec(0x01, u32(1));
  rec(0x02, u32(0x409));
  rec(0x14, u32(0x409));
  rec(0x03, u16(1252));
  rec(0x04, Of("VBAProject"));
  rec(0x05, {});
  rec(0x40, {});
  rec(0x06, {});
  rec(0x3D, {});
  rec(0x07, u32(0));
  rec(0x08, u32(0));
  Put16(d, 0x09);  // version: its size field says 4, the record is 12 bytes
  // Written by hand because `rec` would store the true length of the two fields that follow, which
  // is 6.
  Put32(d, 4);
  Put32(d, 0x5A3B);
  Put16(d, 6);
  rec(0x0C, {});
  rec(0x3C, {});
  // Must equal the number of module groups written by the loop below.
  rec(0x0F, u16(static_cast<uint16_t>(modules.size())));
  rec(0x13, u16(0xFFFF));
  for (size_t i = 0; i < modules.size(); ++i) {
    const std::string& n = modules[i].name;
    rec(0x19, Of(n));
    rec(0x47, wide(n));
    // This pair names the module's stream, so it has to match the entry name that AddProject gives
    // that stream.
    rec(0x1A, Of(n));
    rec(0x32, wide(n));
    rec(0x1C, {});
    rec(0x48, {});
    // Where the compressed source starts in the module's stream, as BuildVba97Module reported it.
    rec(0x31, u32(sourceOffsets[i]));
    rec(0x1E, u32(0));
    rec(0x2C, u16(0xFFFF));
    rec(0x21, {});
    rec(0x2B, {});
  }
  rec(0x10, {});
  return Compress(d);
}

std::string BuildProjectText(const std::vector<Module>& modules, bool excel) {
  std::string t = "ID=\"{00000000-0000-0000-0000-000000000000}\"\r\n";
  for (const Module& m : modules) t += "Module=" + m.name + "\r\n";
  t += excel ? "Name=\"VBAProject\"\r\nHelpContextID=\"0\"\r\n" : "Name=\"Project\"\r\nHelpContextID=\"0\"\r\n";
  // The text ends with a section heading, so whatever Word97Document appends falls into that
  // section.
  t += "CMG=\"0000\"\r\nDPB=\"0000\"\r\nGC=\"0000\"\r\n\r\n[Host Extender Info]\r\n";
  return t;
}

// Writes a run of headers with 0xEE filler between them, then the module names in one or two
// batches.
Bytes BuildExcel5Dir(const std::vector<Module>& modules, size_t firstBatch) {
  Bytes d(16, 0);
  PutLe16(d.data() + 10, 2);  // two header records, the second one skipped by length
  PutLe16(d.data() + 14, 4);
  // The filler has to be as long as the 4 stored just before it; the 5 stored in `rec` below is
  // likewise followed by 5 bytes.
  d.resize(20, 0xEE);
  d.insert(d.end(), {0, 0, 0, 0});
  Bytes rec(4, 0);
  PutLe16(rec.data() + 2, 5);
  d.insert(d.end(), rec.begin(), rec.end());
  d.insert(d.end(), 5, 0xEE);
  Bytes six(6, 0);
  PutLe16(six.data(), 3);
  PutLe16(six.data() + 2, 0x5C2A);
  d.insert(d.end(), six.begin(), six.end());
  d.insert(d.end(), 5, 0xEE);
  Put16(d, 2);
  d.insert(d.end(), 8, 0xEE);
  Put16(d, 0x51CC);
  Put16(d, 8);
  Bytes block(8, 0);
  PutLe16(block.data() + 6, 3);
  d.insert(d.end(), block.begin(), block.end());
  d.insert(d.end(), 3 + 64, 0xEE);
  // Zero, or more than there are modules, puts all the names in one batch.
  if (firstBatch == 0 || firstBatch > modules.size()) firstBatch = modules.size();
  auto batch = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      Put16(d, static_cast<uint16_t>(modules[i].name.size()));
      Text(d, modules[i].name);
    }
  };
  Put16(d, static_cast<uint16_t>(firstBatch));
  batch(0, firstBatch);
  size_t rest = modules.size() - firstBatch;
  Bytes mark(17, 0);
  // With three modules and a `firstBatch` of 2, the stream holds the count 2, two names, a mark
  // with 1, the third name and a mark with 0. The count has one byte, so at most 255 names can
  // follow the first mark.
  mark[0] = 0x03, mark[2] = 0x2A, mark[3] = 0x44, mark[6] = static_cast<uint8_t>(rest);
  d.insert(d.end(), mark.begin(), mark.end());
  // With nothing left over, the first mark already holds 0 and ends the list by itself.
  if (rest) {
    batch(firstBatch, modules.size());
    mark[6] = 0;
    d.insert(d.end(), mark.begin(), mark.end());
  }
  return d;
}

namespace {

// `parent` counts entries from 1, and 0 stands for the root.
void AddProject(Document& doc, int parent, const std::vector<Module>& modules, bool excel) {
  std::string project = BuildProjectText(modules, excel);
  doc.entries.push_back({"PROJECT", false, parent, Of(project)});
  Bytes wm;
  for (const Module& m : modules) {
    Text(wm, m.name);
    wm.push_back(0);
    Wide(wm, m.name);
    Put16(wm, 0);
  }
  // An empty name closes the list of name pairs.
  Put16(wm, 0);
  doc.entries.push_back({"PROJECTwm", false, parent, wm});
  doc.entries.push_back({"VBA", true, parent, {}});
  // Right after the push, the size is the 1-based number of the VBA storage. In a Word 97 document
  // PROJECT is 4, PROJECTwm 5 and VBA 6.
  int vba = static_cast<int>(doc.entries.size());
  std::vector<Bytes> streams;
  std::vector<uint32_t> offsets;
  // The modules are built before the dir stream, which needs their source offsets.
  for (const Module& m : modules) {
    ModuleLayout l;
    streams.push_back(BuildVba97Module(m, &l));
    offsets.push_back(l.sourceStart);
  }
  doc.entries.push_back({"dir", false, vba, BuildVba97Dir(modules, offsets)});
  doc.entries.push_back({"_VBA_PROJECT", false, vba, {0xCC, 0x61, 0xFF, 0xFF, 0x00, 0x00, 0x00}});
  for (size_t i = 0; i < modules.size(); ++i) doc.entries.push_back({modules[i].name, false, vba, streams[i]});
}

// Each record is a type, a length and that many filler bytes; a length of 0 leaves just the 4-byte
// header.
Bytes Biff(std::initializer_list<std::pair<uint16_t, uint16_t>> records) {
  Bytes b;
  for (auto [type, length] : records) {
    Put16(b, type);
    Put16(b, length);
    b.insert(b.end(), length, 0x33);
  }
  return b;
}

}  // namespace

Document Word97Document(const std::vector<Module>& modules, const std::string& projectExtra) {
  Document doc;
  Bytes word(1536, 0);
  PutLe16(word.data(), 0xA5EC);
  PutLe32(word.data() + 0x15C, 0xDEADBEEF);
  doc.entries.push_back({"WordDocument", false, 0, word});
  doc.entries.push_back({"1Table", false, 0, Bytes(300, 0x22)});
  doc.entries.push_back({"Macros", true, 0, {}});
  // 3 is the 1-based number of the Macros storage pushed just above.
  AddProject(doc, 3, modules, false);
  if (!projectExtra.empty()) {
    // Index 3, counted from 0, is PROJECT, the first entry that AddProject pushes. Another entry
    // pushed before it would send the extra text to the wrong stream.
    Bytes& p = doc.entries[3].data;
    p.insert(p.end(), projectExtra.begin(), projectExtra.end());
  }
  return doc;
}

Document Excel97Document(const std::vector<Module>& modules) {
  Document doc;
  doc.entries.push_back({"Workbook", false, 0, Biff({{0x0809, 16}, {0x00E1, 2}, {0x00D3, 0}, {0x0042, 2}, {0x000A, 0}})});
  doc.entries.push_back({"_VBA_PROJECT_CUR", true, 0, {}});
  AddProject(doc, 2, modules, true);
  return doc;
}

Document Excel5Document(const std::vector<Module>& modules, size_t firstBatch) {
  Document doc;
  doc.entries.push_back({"Book", false, 0, Biff({{0x0809, 8}, {0x0042, 2}, {0x000A, 0}})});
  doc.entries.push_back({"_VBA_PROJECT", true, 0, {}});
  doc.entries.push_back({"dir", false, 2, BuildExcel5Dir(modules, firstBatch)});
  // The module streams lie beside dir in the same storage, with no VBA storage between.
  for (const Module& m : modules) doc.entries.push_back({m.name, false, 2, BuildExcel5Module(m, nullptr)});
  return doc;
}

}  // namespace docgen
