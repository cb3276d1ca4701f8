#pragma once
// Inside the OLE2 module: the state of one Ole2Process call, the compound-file reader's sector
// and stream I/O, and the macro readers that run as handlers of the directory walk.
#include <cstdint>

#include "engine/macro_records.h"
#include "platform/core/packed.h"

namespace engine::ole2 {

// Work-area layout, from its start.
constexpr uint32_t kSectorBufferSize = 512;
constexpr uint32_t kMiniFatSlots = 16;
constexpr uint32_t kFatSlots = 237;
constexpr uint32_t kDataBufferSize = 4096;
constexpr uint32_t kDirectorySlots = 256;
constexpr uint32_t kDecompressSize = 4112;

// Which reader a directory entry gets.
enum Handler : uint32_t {
  kNoHandler = 0,
  kWordBasic,
  kVba97Project,
  kExcel5Project,
  kExcel5Module,
  kVba97Module,
  kProjectCleaner,
  kDocumentCleaner,
};

PLAT_PACK_BEGIN
struct DirectoryEntry {
  uint32_t nameCrc;
  uint32_t size;
  uint32_t start;
  uint16_t type;      // 1 storage, 2 stream
  uint32_t handler;
};
PLAT_FIXED_SIZE(DirectoryEntry, 18);
PLAT_PACK_END

constexpr uint16_t kTypeStorage = 1;
constexpr uint16_t kTypeStream = 2;
constexpr uint32_t kVbaGroup = 0x80;

// A list of sector numbers in the work area: 16-bit entries in the module's own form, 32-bit
// ones for a file too large for it (wide).
struct SectorList {
  uint8_t* base = nullptr;
  bool wide = false;
  uint32_t At(uint32_t i) const;
  void Put(uint32_t i, uint32_t sector);
};

struct Run {
  Ole2Context ctx;
  uint32_t mode = 0;
  // Sector reader: one sector cached.
  uint32_t sectorSize = 512;
  bool cached = false;
  uint32_t cachedOffset = 0;
  uint32_t cachedSize = 0;
  // The directory table.
  DirectoryEntry* dir = nullptr;
  uint32_t dirCount = 0;
  uint32_t miniStreamStart = 0;
  uint32_t miniFatCount = 0;
  uint32_t fatCount = 0;
  // The FAT and mini-FAT sector lists and the chain buffer, as ReadDirectory laid them out.
  SectorList fat, miniFat, chain;
  uint32_t fatSlots = 0;
  uint32_t chainCapacity = 0;
  uint32_t highestSector = 0;
  // The stream being read: its chain sits at the chain buffer's start.
  uint32_t chainLength = 0;
  uint32_t streamSize = 0;
  uint32_t streamNumber = 0;
  uint32_t offset = 0;
  // VBA.
  uint32_t procedures = 0;     // running procedure number of this call
  bool vba97Excel = false;     // the directory holds "_VBA_PROJECT_CUR"
  bool cleanersGiven = false;  // project and document cleaners assigned once per removal
  bool leftBehind = false;     // a removal left macro text or project lines in the file
};

inline bool Removing(const Run& r) { return (r.mode & 1) != 0; }

// Sector I/O and chains (compound_file.cpp).
bool ReadSector(Run& r, uint32_t fileOffset);
bool WriteSector(Run& r, uint32_t fileOffset);
// Follows the FAT chain from start into list entries [first, first + max); count gets the
// sectors stored.
bool ReadChain(Run& r, uint32_t start, SectorList& list, uint32_t first, uint32_t max, uint32_t* count);
// Opens directory entry i as the current stream (chain read, sector size chosen).
bool OpenStream(Run& r, uint32_t i);
// Stream transfers through the data buffer; offsets are stream offsets; at most 4096 bytes.
bool StreamRead(Run& r, uint32_t offset, uint32_t length);
bool StreamWrite(Run& r, uint32_t offset, uint32_t length);
// Writes zeros over length bytes at offset, in data-buffer pieces.
bool StreamZero(Run& r, uint32_t offset, uint32_t length);
// Lays out the sector lists, reads the directory into the table; false when the file is no
// compound document we read. A file of more than 4 MiB has sector numbers that 16 bits cannot
// hold: its lists are 32-bit, in the chain buffer.
bool ReadDirectory(Run& r);

// Names and CRCs.
uint32_t NameCrc(const char* ascii);  // CRC-32 of the name as UTF-16LE
uint32_t CrcUpdate(uint32_t reg, const uint8_t* bytes, uint32_t n, uint8_t key);
int FindEntry(const Run& r, uint32_t nameCrc, uint32_t from = 0);

// The macro list.
Ole2MacroEntry* FindOrCreateMacro(Run& r, uint32_t group, uint32_t number, uint32_t kind);

// Handlers.
void ReadWordBasic(Run& r, uint32_t entry);
void ReadExcel5Project(Run& r, uint32_t entry);
void ReadExcel5Module(Run& r, uint32_t entry);
void ReadVba97Project(Run& r, uint32_t entry);
void ReadVba97Module(Run& r, uint32_t entry);
void CleanProjectText(Run& r, uint32_t entry);
void CleanDocument(Run& r, uint32_t entry);

// MS-OVBA decompression of in[0..n) into out[0..cap); the decompressed length, 0 on overrun.
uint32_t DecompressContainer(const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap);

// The p-code instruction walk of one module.
struct Dialect {
  const uint8_t* table;
  uint32_t kind;
  uint32_t highest;
  uint8_t special;
  uint16_t longWord;
  bool excel5;
};
struct PcodeWalk {
  const Dialect* d;
  uint32_t crc = 0xFFFFFFFFu;
  bool open = false;
  uint32_t firstLine = 0;
  uint32_t module = 0;  // stream number of the module
};
// Walks one line's p-code; false when it does not exactly fill the line.
bool WalkLine(Run& r, PcodeWalk& w, const uint8_t* code, uint32_t n, uint32_t line);
void RecordProcedure(Run& r, PcodeWalk& w, uint32_t line);

}  // namespace engine::ole2
