/*
 * Turns raw bytes into ZIP members and lays members out as a complete archive in memory. Encode
 * fills one Member with the packed bytes, CRC, method number and flags; WriteZip then copies those
 * fields out without compressing or checking anything itself. Both header kinds are built through
 * the little-endian helpers Put16 and Put32.
 */
#include <cstring>

#include "platform/core/crc32.h"
#include "platform/core/le.h"
#include "tools/zipenc/zipenc.h"

namespace zipenc {

namespace {

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half goes first, so 0x04034B50 comes out as the bytes 50 4B 03 04.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

// On an unknown method it returns false with name, crc, size and flags already overwritten, while
// method and packed keep their earlier values.
bool Encode(const std::string& method, const std::string& name, const Bytes& data, Member& m) {
  m.name = name;
  // CRC and size describe the unpacked data, which is what an extractor checks after decoding.
  m.crc = plat::core::Crc32(data.data(), data.size());
  m.size = static_cast<uint32_t>(data.size());
  m.flags = 0;
  if (method == "store") {
    m.method = 0;
    m.packed = data;
  } else if (method == "shrink" || method == "shrink-clear") {
    m.method = 1;
    m.packed = Shrink(data, method == "shrink" ? 0 : 50);
  } else if (method.size() == 7 && method.compare(0, 6, "reduce") == 0 && method[6] >= '1' && method[6] <= '4') {
    // The method number is the factor plus one: "reduce3" gives method 4 with factor 3.
    m.method = static_cast<uint16_t>(method[6] - '0' + 1);
    m.packed = Reduce(data, method[6] - '0');
  } else if (method == "implode4k2" || method == "implode4k3" || method == "implode8k2" || method == "implode8k3") {
    const bool eightK = method[7] == '8', literalTree = method[9] == '3';
    m.method = 6;
    // The decoder needs these bits to pick the window and tree count; "implode8k3" sets both,
    // giving 6.
    m.flags = static_cast<uint16_t>((eightK ? 2 : 0) | (literalTree ? 4 : 0));
    m.packed = Implode(data, eightK, literalTree);
  } else {
    return false;
  }
  return true;
}

Bytes WriteZip(const std::vector<Member>& members) {
  Bytes out, directory;
  // A fixed timestamp keeps the output dependent on the members alone.
  const uint32_t dosTime = 0x6000, dosDate = 0x5A21;
  for (const Member& m : members) {
    // Taken before the local header is appended, since the directory entry must point at that
    // header's signature.
    const auto offset = static_cast<uint32_t>(out.size());
    const uint16_t version = m.method == 0 ? 10 : 20;
    Put32(out, 0x04034B50);
    Put16(out, version);
    Put16(out, m.flags);
    Put16(out, m.method);
    Put16(out, dosTime);
    Put16(out, dosDate);
    Put32(out, m.crc);
    Put32(out, static_cast<uint32_t>(m.packed.size()));
    Put32(out, m.size);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, 0);
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), m.packed.begin(), m.packed.end());

    Put32(directory, 0x02014B50);
    Put16(directory, version);
    Put16(directory, version);
    Put16(directory, m.flags);
    Put16(directory, m.method);
    Put16(directory, dosTime);
    Put16(directory, dosDate);
    Put32(directory, m.crc);
    Put32(directory, static_cast<uint32_t>(m.packed.size()));
    Put32(directory, m.size);
    Put16(directory, static_cast<uint32_t>(m.name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), m.name.begin(), m.name.end());
  }
  // Must be read before the directory is appended, because the end record stores where the
  // directory starts.
  const auto directoryAt = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directoryAt);
  Put16(out, 0);
  return out;
}

}  // namespace zipenc
