// Word 6/7 documents: a WordDocument stream whose command table holds macro descriptors, macro
// names and keyed macro texts.
#include "platform/core/le.h"
#include "tools/docgen/docgen.h"

namespace docgen {

using plat::core::PutLe16;
using plat::core::PutLe32;

Bytes BuildWordDocument6(const std::vector<WordBasicMacro>& macros, const Word6Options& o, WordBasicLayout* layout) {
  constexpr uint32_t kTable = 512;
  Bytes s(kTable, 0);
  PutLe16(s.data(), 0xA5DC);  // Word 6 magic
  if (o.isTemplate) s[10] |= 1;
  PutLe32(s.data() + 14, o.encryptionKey);
  // The header points to the command table right behind it, or holds 0 when there is none.
  PutLe32(s.data() + 280, o.noCommandTable ? 0 : kTable);
  WordBasicLayout l;
  if (!o.noCommandTable) {
    auto record = [&](uint8_t type, uint16_t value) {
      s.push_back(type);
      s.push_back(static_cast<uint8_t>(value));
      s.push_back(static_cast<uint8_t>(value >> 8));
    };
    s.push_back(0xFF);
    if (o.otherCustomisation) {
      record(2, 1);
      s.insert(s.end(), {1, 2, 3, 4});
    }
    record(1, static_cast<uint16_t>(macros.size()));
    size_t descriptors = s.size();
    // The descriptors are reserved as zeros and filled in by the last loop, because the text
    // offsets are not known until the names are written.
    s.resize(s.size() + macros.size() * 24, 0);
    size_t named = 0;
    // Macros without a name still have a descriptor, so this count can be lower than the one in
    // the descriptor record.
    for (const auto& m : macros) named += !m.name.empty();
    record(0x11, static_cast<uint16_t>(named));
    for (const auto& m : macros) {
      if (m.name.empty()) {
        // The 0 keeps `l.name` in step with `macros`, index for index.
        l.name.push_back(0);
        continue;
      }
      s.push_back(static_cast<uint8_t>(m.number));
      s.push_back(static_cast<uint8_t>(m.number >> 8));
      // One byte, so a name can have at most 255 characters.
      s.push_back(static_cast<uint8_t>(m.name.size()));
      l.name.push_back(static_cast<uint32_t>(s.size()));
      s.insert(s.end(), m.name.begin(), m.name.end());
      s.push_back(0);
    }
    record(0x40, 0);  // ends the table
    for (size_t i = 0; i < macros.size(); ++i) {
      const auto& m = macros[i];
      uint32_t text = static_cast<uint32_t>(s.size());
      // XOR with the macro's key: under 0x5A an 'S' (0x53) becomes 0x09, and key 0 leaves the text
      // as it is.
      for (char c : m.text) s.push_back(static_cast<uint8_t>(c) ^ m.key);
      // Taken after the text is appended, since growing the buffer can move it.
      uint8_t* d = s.data() + descriptors + i * 24;
      d[0] = 0x55;
      d[1] = m.key;
      PutLe16(d + 2, m.number);
      PutLe32(d + 12, static_cast<uint32_t>(m.text.size()));
      PutLe32(d + 16, 1);
      PutLe32(d + 20, text);
      l.descriptor.push_back(static_cast<uint32_t>(descriptors + i * 24));
      l.text.push_back(text);
    }
  }
  // Only pads with zeros; a stream already longer than `minSize` is not cut.
  if (s.size() < o.minSize) s.resize(o.minSize, 0);
  if (layout) *layout = l;
  return s;
}

Document Word6Document(const std::vector<WordBasicMacro>& macros, const Word6Options& o, WordBasicLayout* layout) {
  Document d;
  d.entries.push_back({"WordDocument", false, 0, BuildWordDocument6(macros, o, layout)});
  d.entries.push_back({"\x05SummaryInformation", false, 0, Bytes(200, 0x11)});
  return d;
}

std::string MacroLine(uint32_t crc, uint32_t length) {
  char line[64];
  snprintf(line, sizeof line, "macro 0x%08X %u", crc, length);
  return line;
}

}  // namespace docgen
