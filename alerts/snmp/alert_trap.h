#pragma once
// AlertTrap: the SNMPv1 Trap-PDU message of one virus alert.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "alerts/snmp/ber.h"

namespace alerts::snmp {

// Our private enterprise number: the traps' enterprise is 1.3.6.1.4.1.kEnterpriseNumber.s1.s2 and
// their variables 1.3.6.1.4.1.kEnterpriseNumber.10.1 to .10.4.
constexpr uint32_t kEnterpriseNumber = 32473;
constexpr uint16_t kTrapPort = 162;
// Every SNMPv1 receiver accepts messages of this size; longer texts are shortened to fit.
constexpr size_t kMaxTrapSize = 484;
constexpr size_t kMaxHostName = 49;

struct AlertTrapFields {
  std::string_view community;
  uint32_t enterprise1 = 0;   // s1
  uint32_t enterprise2 = 0;   // s2
  uint32_t agentAddress = 0;  // IPv4, host order
  int32_t specificTrap = 0;
  std::string_view user;      // "nobody@" and the host name
  std::string_view text1;
  std::string_view text2;
  std::string_view alertText;
};

// The encoded message, at most kMaxTrapSize bytes: when the texts would make it longer, the
// longest of text1, text2 and alertText is cut, again and again, until it fits. Empty when even
// the message without those texts does not fit.
ber::Bytes BuildAlertTrap(AlertTrapFields fields);

}  // namespace alerts::snmp
