/*
 * Builds and reads the fixed 2048-byte block of trap targets and scrambles it in place. A writer
 * calls LayOutTargetList and then ScrambleTargetList. A reader calls UnscrambleTargetList first,
 * since the check sum and the text getters work on plain bytes at fixed offsets.
 */
#include "alerts/snmp/trap_target_list.h"

#include <cstring>

#include "platform/core/bounded.h"

namespace alerts::snmp {
namespace {

// Our scrambling and check constants; any writer of TCP_IP.CFG must use the same.
constexpr uint8_t kFirstByteKey = 0x5C;
constexpr uint8_t kPreviousFactor = 0x2D;
constexpr uint8_t kPositionFactor = 0x3B;
constexpr uint8_t kKeyBias = 0xA7;
constexpr uint8_t kChecksumFactor = 0x07;

// Only the low eight bits survive the cast, so the position term wraps. With a previous byte of 0
// at position 1 the key is 0x3B + 0xA7 = 0xE2.
uint8_t Key(uint8_t previousScrambled, size_t position) {
  return static_cast<uint8_t>(previousScrambled * kPreviousFactor + position * kPositionFactor + kKeyBias);
}

void PutText(uint8_t* list, size_t offset, size_t maxChars, std::string_view text) {
  plat::core::CopyBounded(reinterpret_cast<char*>(list + offset), maxChars + 1, text);
}

}  // namespace

size_t TargetSlotSize(uint8_t kind) {
  return kind == kTargetsAddresses ? kAddressSlotSize : kind == kTargetsHostNames ? kHostNameSlotSize : 0;
}

size_t MaxTargets(uint8_t kind) {
  size_t slot = TargetSlotSize(kind);
  return slot ? (kListSlotsEnd - kListSlotsOffset) / slot : 0;
}

uint8_t TargetListChecksum(const uint8_t* list) {
  uint8_t sum = 0;
  for (size_t i = kListChecksumFirst; i <= kListChecksumLast; ++i)
    sum = static_cast<uint8_t>(sum + list[i] * kChecksumFactor + i);
  return sum;
}

void ScrambleTargetList(uint8_t* list) {
  list[0] ^= kFirstByteKey;
  for (size_t i = 1; i < kTrapTargetListSize; ++i) list[i] ^= Key(list[i - 1], i);
}

void UnscrambleTargetList(uint8_t* list) {
  // Runs from the end because each key needs the byte before it still scrambled; going forward
  // would derive keys from plain bytes. Byte 0 has no predecessor and comes last.
  for (size_t i = kTrapTargetListSize - 1; i >= 1; --i) list[i] ^= Key(list[i - 1], i);
  list[0] ^= kFirstByteKey;
}

std::string_view TargetSlotText(const uint8_t* list, uint8_t kind, size_t index) {
  size_t slot = TargetSlotSize(kind);
  // The bound is the capacity of the kind, not the count stored in the list.
  if (!slot || index >= MaxTargets(kind)) return {};
  return plat::core::FieldText(reinterpret_cast<const char*>(list + kListSlotsOffset + index * slot), slot - 1);
}

std::string_view TargetListAlertText(const uint8_t* list) {
  return plat::core::FieldText(reinterpret_cast<const char*>(list + kListAlertTextOffset), kListAlertTextMax);
}

std::string_view TargetListCommunity(const uint8_t* list) {
  return plat::core::FieldText(reinterpret_cast<const char*>(list + kListCommunityOffset), kListCommunityMax);
}

void LayOutTargetList(uint8_t* list, uint8_t kind, const std::vector<std::string>& targets,
                      std::string_view alertText, std::string_view community) {
  memset(list, 0, kTrapTargetListSize);
  size_t slot = TargetSlotSize(kind);
  // An invalid kind has capacity 0, so count is 0 and slot - 1 below is never evaluated.
  size_t count = targets.size() < MaxTargets(kind) ? targets.size() : MaxTargets(kind);
  if (count > 127) count = 127;  // a signed count byte
  list[kListCountOffset] = static_cast<uint8_t>(count);
  list[kListKindOffset] = kind;
  for (size_t i = 0; i < count; ++i) PutText(list, kListSlotsOffset + i * slot, slot - 1, targets[i]);
  PutText(list, kListAlertTextOffset, kListAlertTextMax, alertText);
  PutText(list, kListCommunityOffset, kListCommunityMax, community);
  // Set last, as the sum covers the count, kind, slots and texts. The check byte at offset 0 lies
  // outside the summed range.
  list[kListCheckOffset] = TargetListChecksum(list);
}

}  // namespace alerts::snmp
