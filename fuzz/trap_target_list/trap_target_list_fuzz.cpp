// Any bytes as TCP_IP.CFG (the first 2048) and the caller's texts (the rest): unscrambling
// inverts scrambling, every field is read within its size, and the trap fits in one message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alerts/snmp/alert_trap.h"
#include "alerts/snmp/trap_sender.h"
#include "alerts/snmp/trap_target_list.h"

using namespace alerts::snmp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Zero-filled, so an input shorter than the list reads as one padded with zeros, never as
  // leftover stack bytes.
  uint8_t list[kTrapTargetBlockSize] = {};
  memcpy(list, data, size < kTrapTargetListSize ? size : kTrapTargetListSize);
  uint8_t file[kTrapTargetListSize];
  memcpy(file, list, sizeof file);
  UnscrambleTargetList(list);
  uint8_t again[kTrapTargetListSize];
  memcpy(again, list, sizeof again);
  ScrambleTargetList(again);
  if (memcmp(again, file, sizeof file) != 0) abort();

  // Read after unscrambling, so the input can steer it to any byte value.
  uint8_t kind = list[kListKindOffset];
  // A slot's text must stay below the slot size, while the alert text and the community may reach
  // their maximum exactly.
  for (size_t i = 0; i < MaxTargets(kind); ++i)
    if (TargetSlotText(list, kind, i).size() >= TargetSlotSize(kind)) abort();
  if (TargetListAlertText(list).size() > kListAlertTextMax || TargetListCommunity(list).size() > kListCommunityMax)
    abort();

  std::string rest = size > kTrapTargetListSize
                         ? std::string(reinterpret_cast<const char*>(data) + kTrapTargetListSize, size - kTrapTargetListSize)
                         : std::string();
  // Five bytes split into two and three; c_str() then ends each text at its first zero byte.
  std::string text1 = rest.substr(0, rest.size() / 2), text2 = rest.substr(rest.size() / 2);
  // The longest host name pushes the message towards its size limit.
  std::vector<uint8_t> trap = BuildTrapForList(list, std::string(kMaxHostName, 'h'), 0x0A000001, list[1], list[2],
                                               static_cast<int8_t>(list[3]), text1.c_str(), text2.c_str());
  if (trap.empty() || trap.size() > kMaxTrapSize || trap[0] != 0x30) abort();
  return 0;
}
