#pragma once
// The database builder: turns a text source (README.md) into QTXBIN.DEF and QTXMACRO.DEF
// exactly as the engine's loaders read them, and reports what the loader must find.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace defbuild {

struct Part {
  uint16_t gap = 0;  // before this part; 0 for the first
  std::vector<uint8_t> bytes;
};

enum class RecordKind { kVirus, kExclusion, kKnown };

struct Record {
  RecordKind kind = RecordKind::kVirus;
  std::string name;
  uint8_t variants = 1;
  uint16_t flags = 0;
  uint8_t second = 0;
  uint16_t search = 0;  // known programs: the window; written as 1000 + window
  std::vector<Part> parts;
  int segment = 0;
  int line = 0;
};

struct Patch {
  uint16_t target = 0;  // linear address in page 0
  uint16_t value = 0;
  bool bytePatch = false;
};

struct MacroVirus {
  std::string name;
  uint32_t kind = 0;
  uint8_t minimum = 1;
  bool removeAll = false;
  std::vector<std::pair<uint32_t, uint16_t>> macros;  // CRC-32, length
  int line = 0;
};

struct Source {
  // QTXBIN.DEF
  std::string banner = "Ulbrek signature database";
  uint16_t version = 0x0100;
  uint16_t date = (17 << 9) | (1 << 5) | 1;  // 1997-01-01
  uint16_t minEngine = 0x0423;
  int recordLimit = -1;                      // -1: the records plus 16
  uint16_t emulationLimit = 8;
  uint16_t areaA = 256;
  uint16_t areaB = 256;
  std::string emulationFile;                 // whole emulation segment, as nasm writes it
  std::vector<Patch> patches;                // appended to the segment's patch list
  std::vector<Record> records;
  int segments = 1;
  // QTXMACRO.DEF
  uint16_t macroVersion = 0x0100;
  std::string created = "Fri Jun 20 12:00:00 1997";
  std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123-";
  uint32_t sizeMask = 0x00A5C35Au;
  std::map<uint32_t, std::string> prefixes;
  std::vector<uint8_t> opcodes60;
  std::vector<uint8_t> opcodes61;
  std::vector<std::pair<uint16_t, uint32_t>> extraChunks;  // id, payload bytes
  std::vector<MacroVirus> macroViruses;
};

// What the loader must report, and where the pieces lie in the files.
struct Manifest {
  uint32_t records = 0;       // RecordIndex entries, the final record included
  uint32_t exclusions = 0;
  uint32_t variants = 0;      // EngineInfo variant count (name entries plus macro items)
  uint32_t multiPart = 0;
  uint32_t alternative = 0;
  uint32_t file = 0;
  uint32_t boot = 0;
  uint32_t memory = 0;
  uint32_t visible = 0;       // records the enumeration produces
  uint32_t macroItems = 0;
  uint32_t headerOffset = 0;  // the banner's length
  int segmentCount = 0;
  std::vector<std::pair<uint32_t, uint32_t>> segments;  // file offset, size
  std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> macroChunks;  // id, offset, size
};

struct Output {
  std::vector<uint8_t> signatureDb;
  std::vector<uint8_t> macroDb;
  Manifest manifest;
};

// Parses a source; baseDir resolves the emulation file. False with a message on an error.
bool ParseSource(const std::string& text, const std::string& baseDir, Source* out, std::string* error);
bool Build(const Source& source, Output* out, std::string* error);
bool BuildFromText(const std::string& text, const std::string& baseDir, Output* out, std::string* error);
std::string FormatManifest(const Manifest& m);

// Where the loader's layers can be applied by hand (tests that damage a file on purpose).
void XorSegment(std::vector<uint8_t>& bytes);
uint16_t Sum16(const uint8_t* bytes, size_t n);

}  // namespace defbuild
