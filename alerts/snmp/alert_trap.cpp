/*
 * Encodes an alert as one SNMP message by nesting BER values from the inside out, and shortens its
 * texts until the result fits the size limit.
 */
#include "alerts/snmp/alert_trap.h"

namespace alerts::snmp {
namespace {

// In SNMPv1, generic trap 6 says that the specific trap number carries the meaning.
constexpr int64_t kGenericEnterpriseSpecific = 6;

ber::Bytes Variable(uint32_t index, std::string_view text) {
  return ber::Constructed(ber::kSequence, {ber::ObjectIdentifier({1, 3, 6, 1, 4, 1, kEnterpriseNumber, 10, index}),
                                           ber::OctetString(text)});
}

ber::Bytes Encode(const AlertTrapFields& f) {
  ber::Bytes bindings = ber::Constructed(
      ber::kSequence, {Variable(1, f.user), Variable(2, f.text1), Variable(3, f.text2), Variable(4, f.alertText)});
  ber::Bytes pdu = ber::Constructed(
      ber::kTrapPdu,
      {ber::ObjectIdentifier({1, 3, 6, 1, 4, 1, kEnterpriseNumber, f.enterprise1, f.enterprise2}),
       ber::IpAddress(f.agentAddress), ber::Integer(kGenericEnterpriseSpecific), ber::Integer(f.specificTrap),
       ber::Integer(0, ber::kTimeTicks), bindings});
  // Version 0 stands for SNMPv1.
  return ber::Constructed(ber::kSequence, {ber::Integer(0), ber::OctetString(f.community), pdu});
}

}  // namespace

// The fields are a copy of views, so cutting them leaves the caller's texts alone.
ber::Bytes BuildAlertTrap(AlertTrapFields fields) {
  for (;;) {
    // Encoded anew each round, because shorter texts can also shrink the length fields around
    // them.
    ber::Bytes message = Encode(fields);
    if (message.size() <= kMaxTrapSize) return message;
    std::string_view* texts[3] = {&fields.text1, &fields.text2, &fields.alertText};
    std::string_view* longest = texts[0];
    size_t second = 0;
    for (std::string_view* t : texts)
      if (t->size() > longest->size()) longest = t;
    for (std::string_view* t : texts)
      if (t != longest && t->size() > second) second = t->size();
    // All three texts are used up, so nothing is left to cut.
    if (longest->empty()) return {};
    size_t excess = message.size() - kMaxTrapSize;
    // Cuts the longest only down to the second. Sizes 300, 200 and 50 with an excess of 150 lose
    // 100 first; the tie at 200 then gives 0, raised to 1 so that every round makes progress.
    size_t cut = longest->size() - second;
    if (cut > excess) cut = excess;
    if (cut == 0) cut = 1;
    longest->remove_suffix(cut);
  }
}

}  // namespace alerts::snmp
