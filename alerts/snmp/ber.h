#pragma once
// BER encoding of the few ASN.1 types an SNMPv1 trap holds. Every length is definite: the short
// form below 128, else the long form with the fewest length bytes.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace alerts::snmp::ber {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kObjectIdentifier = 0x06;
constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kIpAddress = 0x40;
constexpr uint8_t kTimeTicks = 0x43;
constexpr uint8_t kTrapPdu = 0xA4;

// One tag-length-value with the given content.
Bytes Tlv(uint8_t tag, const Bytes& content);
// A constructed value holding the given encodings in order.
Bytes Constructed(uint8_t tag, std::initializer_list<Bytes> parts);
// Two's complement integer in the fewest content bytes (tag kInteger or an application tag).
Bytes Integer(int64_t value, uint8_t tag = kInteger);
Bytes OctetString(std::string_view text);
// Arcs of an object identifier; the first two are joined as 40 * a + b.
Bytes ObjectIdentifier(std::initializer_list<uint32_t> arcs);
Bytes ObjectIdentifier(const std::vector<uint32_t>& arcs);
Bytes IpAddress(uint32_t address);

}  // namespace alerts::snmp::ber
