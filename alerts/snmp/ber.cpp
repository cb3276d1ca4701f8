/*
 * Builds encodings bottom up: each function returns a complete value as bytes, which Constructed
 * can join into a larger one. Tlv does the framing for them all, so lengths are worked out from
 * finished content.
 */
#include "alerts/snmp/ber.h"

namespace alerts::snmp::ber {
namespace {

void PutLength(Bytes& out, size_t length) {
  if (length < 128) {
    out.push_back(static_cast<uint8_t>(length));
    return;
  }
  // Digits come out lowest first and are written in reverse: 300 becomes 82 01 2C, where 82
  // announces two length bytes.
  uint8_t digits[sizeof(size_t)];
  int n = 0;
  for (size_t v = length; v; v >>= 8) digits[n++] = static_cast<uint8_t>(v);
  out.push_back(static_cast<uint8_t>(0x80 | n));
  while (n) out.push_back(digits[--n]);
}

void PutBase128(Bytes& out, uint32_t value) {
  // Five groups of 7 bits hold any 32-bit value.
  uint8_t digits[5];
  int n = 0;
  // Runs at least once, so 0 still gives one byte. All bytes but the last carry the high bit:
  // 32473 becomes 81 FD 59.
  do {
    digits[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<uint8_t>(digits[--n] | 0x80));
  out.push_back(digits[0]);
}

}  // namespace

Bytes Tlv(uint8_t tag, const Bytes& content) {
  Bytes out;
  out.reserve(content.size() + 6);
  out.push_back(tag);
  PutLength(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes Constructed(uint8_t tag, std::initializer_list<Bytes> parts) {
  Bytes content;
  for (const Bytes& p : parts) content.insert(content.end(), p.begin(), p.end());
  return Tlv(tag, content);
}

Bytes Integer(int64_t value, uint8_t tag) {
  Bytes content;
  int n = 8;
  // Drop leading bytes that only repeat the sign of the next one.
  while (n > 1) {
    uint8_t top = static_cast<uint8_t>(value >> (8 * (n - 1)));
    uint8_t next = static_cast<uint8_t>(value >> (8 * (n - 2)));
    // The sign must survive: 128 stays 00 80, since 80 alone would read as -128, while -1 shrinks
    // to FF.
    if (!((top == 0x00 && !(next & 0x80)) || (top == 0xFF && (next & 0x80)))) break;
    --n;
  }
  for (int i = n - 1; i >= 0; --i) content.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return Tlv(tag, content);
}

Bytes OctetString(std::string_view text) { return Tlv(kOctetString, Bytes(text.begin(), text.end())); }

Bytes ObjectIdentifier(const std::vector<uint32_t>& arcs) {
  Bytes content;
  // With fewer than two arcs the content stays empty.
  if (arcs.size() >= 2) {
    // Arcs 1 and 3 become the single byte 2B (43).
    PutBase128(content, arcs[0] * 40 + arcs[1]);
    for (size_t i = 2; i < arcs.size(); ++i) PutBase128(content, arcs[i]);
  }
  return Tlv(kObjectIdentifier, content);
}

// The explicit vector selects the other overload; passing arcs on directly would call this one
// again.
Bytes ObjectIdentifier(std::initializer_list<uint32_t> arcs) { return ObjectIdentifier(std::vector<uint32_t>(arcs)); }

Bytes IpAddress(uint32_t address) {
  // Highest byte first, whatever the machine's byte order: 0x0A0B0C0D gives 0A 0B 0C 0D.
  return Tlv(kIpAddress, Bytes{static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                               static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)});
}

}  // namespace alerts::snmp::ber
