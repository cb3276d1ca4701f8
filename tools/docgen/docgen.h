#pragma once
// docgen: builds compound documents for the tests of the OLE2 module (never copied sample
// files): the compound file itself, Word 6/7 WordBasic macros, and VBA projects of Excel 5/95,
// Word 97 and Excel 97 documents with p-code from our own test opcode tables.
#include <cstdint>
#include <string>
#include <vector>

namespace docgen {

using Bytes = std::vector<uint8_t>;

// --- Compound file (512-byte sectors, FAT, mini FAT, DIFAT when large). ---
struct Entry {
  std::string name;
  bool storage = false;
  int parent = 0;  // 0 the root, else 1 + the index of a storage in the list
  Bytes data;
};
// Entries stand in the directory in the order given (after the root).
Bytes BuildCompound(const std::vector<Entry>& entries);

// --- Word 6/7 WordBasic. ---
struct WordBasicMacro {
  std::string name;   // empty: no name record
  std::string text;   // plain text; stored XOR key
  uint8_t key = 0;
  uint16_t number = 0;
};
struct WordBasicLayout {  // where the pieces lie in the stream
  std::vector<uint32_t> descriptor, text, name;
};
struct Word6Options {
  bool isTemplate = false;
  uint32_t encryptionKey = 0;       // not 0 on a template: protected
  bool otherCustomisation = false;  // adds a key-assignment record
  bool noCommandTable = false;
  uint32_t minSize = 0;             // pads the stream
};
Bytes BuildWordDocument6(const std::vector<WordBasicMacro>& macros, const Word6Options& o, WordBasicLayout* layout);

// --- p-code of the test opcode tables. ---
enum class Dialect { kExcel5, kVba97 };
struct Instr {
  Bytes bytes;
  uint32_t kept = 0;  // leading bytes that enter the procedure CRC
};
Instr Op(uint16_t word);                           // no operands
Instr OpenProc(uint16_t nameId);                   // opens a procedure (2 operand bytes)
Instr CloseProc();
Instr LoadVar(uint16_t varId);                     // 2 operand bytes, left out
Instr Call(uint32_t target);                       // 4 operand bytes, left out
Instr Literal(const std::string& text);            // variable-length, all kept
Instr LongLiteral(Dialect d, uint16_t extra, const std::string& text);
Instr Special(Dialect d, bool wide, uint32_t operand);
// The opcode-table bytes of a dialect: the defbuild "opcodes" lines that make them.
std::string OpcodeLines(Dialect d);
Bytes OpcodeTable(Dialect d);

using Line = std::vector<Instr>;
struct Procedure {
  std::vector<Line> lines;  // the first opens it, the last closes it
};
struct Module {
  std::string name;
  std::vector<Line> before;  // lines outside any procedure
  std::vector<Procedure> procedures;
  std::string source;        // its source text (stored compressed)
};
// CRC-32 of a procedure as the generator counts it, and its number of lines.
uint32_t ProcedureCrc(const Procedure& p);
struct ModuleLayout {
  uint32_t pcodeStart = 0, pcodeEnd = 0, sourceStart = 0;
  std::vector<uint32_t> lineEntry;  // offset of each line's 12-byte entry
};
Bytes BuildVba97Module(const Module& m, ModuleLayout* layout);
Bytes BuildExcel5Module(const Module& m, ModuleLayout* layout);
// The compressed dir stream of a Word 97 / Excel 97 project, and the PROJECT text.
Bytes BuildVba97Dir(const std::vector<Module>& modules, const std::vector<uint32_t>& sourceOffsets);
std::string BuildProjectText(const std::vector<Module>& modules, bool excel);
Bytes BuildExcel5Dir(const std::vector<Module>& modules, size_t firstBatch);

// MS-OVBA compression (greedy copy tokens).
Bytes Compress(const Bytes& in);

// Whole documents; modules in their storages, other streams as named.
struct Document {
  std::vector<Entry> entries;
};
Document Word6Document(const std::vector<WordBasicMacro>& macros, const Word6Options& o, WordBasicLayout* layout);
Document Word97Document(const std::vector<Module>& modules, const std::string& projectExtra = "");
Document Excel97Document(const std::vector<Module>& modules);
Document Excel5Document(const std::vector<Module>& modules, size_t firstBatch = 0);

// The defbuild source lines that name a macro: "macro 0xCRC LENGTH".
std::string MacroLine(uint32_t crc, uint32_t length);

}  // namespace docgen
