// QTXMACRO.DEF: chunk 0 with its info block, the opcode tables, a record and a CRC chunk per
// macro kind, any extra chunks, and the terminator.
#include <cstring>

#include "engine/macro_records.h"
#include "platform/core/le.h"
#include "tools/defbuild/defbuild.h"

namespace defbuild {

namespace {

// Low byte first: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, static_cast<uint16_t>(x));
  Put16(v, static_cast<uint16_t>(x >> 16));
}

// Packs runs of three alphabet letters into byte pairs; other characters stand for themselves.
bool PackName(const std::string& name, const std::string& alphabet, std::vector<uint8_t>* out) {
  // Gives a letter's place counted from 1, with 0 for "cannot be packed". Only the first 31
  // letters of the alphabet qualify, since a place has to fit five bits beside that 0.
  auto index = [&](char c) -> uint32_t {
    size_t p = alphabet.find(c);
    return p == std::string::npos || p >= 31 ? 0 : static_cast<uint32_t>(p + 1);
  };
  for (size_t i = 0; i < name.size();) {
    if (i + 3 <= name.size() && index(name[i]) && index(name[i + 1]) && index(name[i + 2])) {
      // With the default alphabet "CAP" has the places 3, 1 and 16, so v is 0x0C30 and the bytes
      // are 8C 30. v never exceeds 0x7FFF, which leaves the top bit of the first byte free to mark
      // a pair.
      uint32_t v = (index(name[i]) << 10) | (index(name[i + 1]) << 5) | index(name[i + 2]);
      out->push_back(static_cast<uint8_t>(0x80 | (v >> 8)));
      out->push_back(static_cast<uint8_t>(v));
      i += 3;
    } else {
      // A character that stands for itself must stay below 0x80, or it would read as the start of
      // a packed pair.
      if (static_cast<uint8_t>(name[i]) >= 0x80) return false;
      out->push_back(static_cast<uint8_t>(name[i]));
      ++i;
    }
  }
  return out->size() <= 31;
}

// One chunk before layout. headerPart follows the 16 fixed header bytes and is written plain;
// payload is XORed with the chunk's key when kept is true and written as it is otherwise.
struct Chunk {
  uint16_t id;
  std::vector<uint8_t> headerPart;
  std::vector<uint8_t> payload;
  bool kept;
};

std::vector<uint8_t> OpcodeTable(const std::vector<uint8_t>& given) {
  // Default: no operands, opcode 1 opens a procedure, opcode 2 closes one.
  std::vector<uint8_t> t(256, 0);
  t[1] = 0x40;
  t[2] = 0x80;
  // Given bytes replace the defaults from opcode 0 on, so three or more of them also replace the
  // entries for opcodes 1 and 2. Bytes past 256 are ignored.
  for (size_t i = 0; i < given.size() && i < t.size(); ++i) t[i] = given[i];
  return t;
}

}  // namespace

// Expects the signature writer to have run, because it adds to the manifest's variant count. Names
// and the number of chunks are checked before the output is touched.
bool BuildMacroDb(const Source& src, Output* out, std::string* error) {
  Manifest& man = out->manifest;
  std::vector<Chunk> chunks;
  chunks.push_back({engine::kChunkOpcodesExcel5, {}, OpcodeTable(src.opcodes60), true});
  chunks.push_back({engine::kChunkOpcodesVba97, {}, OpcodeTable(src.opcodes61), true});
  // Each kind's record chunk is followed by its CRC chunk, whose id is one higher: kind 2 gets
  // 0x610 and 0x611. Viruses are gathered in this order of kinds, and a kind without viruses gets
  // no chunks.
  static constexpr struct {
    uint32_t kind;
    uint16_t chunk;
  } kKinds[] = {{2, 0x610}, {4, 0x622}, {3, 0x630}, {5, 0x642}};
  uint32_t items = 0;
  for (const auto& k : kKinds) {
    std::vector<uint8_t> records, crcs;
    // Counts macros, not viruses; both chunk headers carry this number.
    uint32_t count = 0;
    bool any = false;
    for (const MacroVirus& v : src.macroViruses) {
      if (v.kind != k.kind) continue;
      any = true;
      std::vector<uint8_t> packed;
      if (!PackName(v.name, src.alphabet, &packed)) {
        *error = "macro virus name cannot be packed in 31 bytes: " + v.name;
        return false;
      }
      records.push_back(static_cast<uint8_t>(packed.size()));
      Put16(records, v.removeAll ? engine::kMacroRecordRemoveAll : 0);
      Put16(records, 0);
      // CRC items are written in the same order as the records, so this count tells how many of
      // the next items belong to the record.
      records.push_back(static_cast<uint8_t>(v.macros.size()));
      records.push_back(v.minimum);
      records.insert(records.end(), packed.begin(), packed.end());
      for (const auto& [crc, len] : v.macros) {
        Put16(crcs, len);
        Put32(crcs, crc);
        Put16(crcs, 0);  // items are 8 bytes; the reader skips what it does not read
        ++count;
      }
    }
    if (!any) continue;
    std::vector<uint8_t> recordHead, crcHead;
    Put16(recordHead, engine::kMacroRecordName);
    Put32(recordHead, count);
    auto prefix = src.prefixes.find(k.kind);
    if (prefix != src.prefixes.end()) recordHead.insert(recordHead.end(), prefix->second.begin(), prefix->second.end());
    // The terminating zero is written even without a prefix, so the header part always ends in a
    // string.
    recordHead.push_back(0);
    Put16(crcHead, 8);
    Put32(crcHead, count);
    chunks.push_back({k.chunk, recordHead, records, true});
    chunks.push_back({static_cast<uint16_t>(k.chunk + 1), crcHead, crcs, true});
    items += count;
  }
  for (const auto& [id, size] : src.extraChunks) {
    std::vector<uint8_t> payload(size);
    // A repeating filler pattern: 1, 8, 15 and so on, cut to a byte.
    for (uint32_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 1);
    chunks.push_back({id, {}, payload, false});
  }
  man.macroItems = items;
  man.variants += items;

  // Keys: chunk 0's key byte is stored at info byte 30 (a plain 0 there reads back as the key);
  // chunk k's key at info byte 30 + k. The key locator counts from file offset 36, which is
  // info byte 20.
  const uint8_t key0 = 0xC9;
  // Chunk 1 gets the key 0x71 and chunk 2 gets 0x97.
  auto keyOf = [](size_t k) {
    uint8_t key = static_cast<uint8_t>(0x4B + 0x26 * k);
    return key ? key : uint8_t{0x11};
  };
  const uint32_t mask = src.sizeMask;
  std::vector<uint8_t> info(engine::kMacroInfoSize, 0);
  info[engine::kMacroInfoMinor] = static_cast<uint8_t>(src.macroVersion);
  info[engine::kMacroInfoMajor] = static_cast<uint8_t>(src.macroVersion >> 8);
  plat::core::PutLe32(info.data() + engine::kMacroInfoSizeMask, mask);
  memcpy(info.data() + engine::kMacroInfoCreated, src.created.data(), src.created.size());
  memcpy(info.data() + engine::kMacroInfoAlphabet, src.alphabet.data(), src.alphabet.size());
  constexpr size_t kKeyTable = 30;
  // The highest key index, the one for the terminator, has to stay below the creation text, or the
  // two would overlap.
  if (kKeyTable + chunks.size() + 1 >= engine::kMacroInfoCreated) {
    *error = "too many macro chunks";
    return false;
  }
  // The key is XORed with key0 here and again with the whole block below, so it ends up plain in
  // the file: 0x71 becomes 0xB8 and then 0x71 again. The loop runs one past the chunks because the
  // terminator has a key too.
  for (size_t k = 1; k <= chunks.size() + 1; ++k) info[kKeyTable + k] = static_cast<uint8_t>(keyOf(k) ^ key0);
  for (uint8_t& b : info) b ^= key0;

  std::vector<uint8_t>& f = out->macroDb;
  f.clear();
  uint16_t base = 0;
  // Writes the 16 fixed bytes. Ids are stored with the sum of all earlier steps added, modulo
  // 65536, so headers must be written in file order: after chunk 0 with step 0x0135 the next id is
  // raised by 0x0135, the one after by 0x0338. Key index 1 gives locator 11, which is file offset
  // 47 or info byte 31.
  auto header = [&](uint32_t size, uint16_t id, size_t keyIndex, uint16_t step, uint16_t headerEnd) {
    Put32(f, mask ? size ^ mask : size);
    Put16(f, static_cast<uint16_t>(id + base));
    Put16(f, static_cast<uint16_t>(kKeyTable + keyIndex - 20));
    Put16(f, step);
    Put16(f, headerEnd);
    Put32(f, 0);
    base = static_cast<uint16_t>(base + step);
  };
  header(16 + engine::kMacroInfoSize, 0, 0, 0x0135, 16);
  man.macroChunks.push_back({0, {0, 16 + engine::kMacroInfoSize}});
  f.insert(f.end(), info.begin(), info.end());
  for (size_t k = 0; k < chunks.size(); ++k) {
    const Chunk& c = chunks[k];
    uint32_t headerEnd = 16 + static_cast<uint32_t>(c.headerPart.size());
    uint32_t size = headerEnd + static_cast<uint32_t>(c.payload.size());
    if (size > 0xFFFFFF) {
      *error = "a macro chunk is too large";
      return false;
    }
    // Noted before the header is written, while f.size() is still the chunk's start. The manifest
    // holds the plain id and size, not the stored forms.
    man.macroChunks.push_back({c.id, {static_cast<uint32_t>(f.size()), size}});
    header(size, c.id, k + 1, static_cast<uint16_t>(0x0203 + 0x0102 * k), static_cast<uint16_t>(headerEnd));
    f.insert(f.end(), c.headerPart.begin(), c.headerPart.end());
    // k + 1, because index 0 belongs to the info block. The size, id and header part are not
    // covered by this key.
    uint8_t key = keyOf(k + 1);
    for (uint8_t b : c.payload) f.push_back(c.kept ? static_cast<uint8_t>(b ^ key) : b);
  }
  man.macroChunks.push_back({engine::kMacroLastChunkId, {static_cast<uint32_t>(f.size()), 16}});
  // The terminator is a bare header, so its size and its header end are both 16.
  header(16, engine::kMacroLastChunkId, chunks.size() + 1, 0x0007, 16);
  return true;
}

}  // namespace defbuild
