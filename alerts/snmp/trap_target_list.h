#pragma once
// TCP_IP.CFG: the 2048-byte list of trap targets, kept scrambled. One definition of its layout
// and of the scrambling constants for every reader and for the writer (tools/cfgbuild).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace alerts::snmp {

constexpr size_t kTrapTargetListSize = 2048;
constexpr size_t kTrapTargetBlockSize = 2050;  // the list read into a block with room to spare

// Offsets of the unscrambled TrapTargetList.
constexpr size_t kListCheckOffset = 0;
constexpr size_t kListCountOffset = 5;     // number of targets
constexpr size_t kListKindOffset = 6;      // kTargetsAddresses or kTargetsHostNames
constexpr size_t kListSlotsOffset = 15;
constexpr size_t kListSlotsEnd = 1750;     // slots that would reach this offset are not used
constexpr size_t kListAlertTextOffset = 1750;
constexpr size_t kListAlertTextMax = 99;   // characters
constexpr size_t kListCommunityOffset = 1910;
constexpr size_t kListCommunityMax = 19;   // characters
constexpr size_t kListChecksumFirst = 2;
constexpr size_t kListChecksumLast = 2046;

constexpr uint8_t kTargetsAddresses = 2;   // 18-byte slots of dotted IPv4 addresses
constexpr uint8_t kTargetsHostNames = 3;   // 50-byte slots of host names
constexpr size_t kAddressSlotSize = 18;
constexpr size_t kHostNameSlotSize = 50;

// Slot size of a kind; 0 for an invalid kind.
size_t TargetSlotSize(uint8_t kind);
// How many slots of a kind lie before kListSlotsEnd (96 addresses, 34 host names).
size_t MaxTargets(uint8_t kind);

// The one-byte check sum over bytes 2 to 2046 of the unscrambled list.
uint8_t TargetListChecksum(const uint8_t* list);
// In place over kTrapTargetListSize bytes.
void ScrambleTargetList(uint8_t* list);
void UnscrambleTargetList(uint8_t* list);

// Text of slot `index` (bounded by the slot, also without a terminator).
std::string_view TargetSlotText(const uint8_t* list, uint8_t kind, size_t index);
std::string_view TargetListAlertText(const uint8_t* list);
std::string_view TargetListCommunity(const uint8_t* list);

// Lays out an unscrambled list with its check byte set (targets beyond the slots and texts
// beyond their fields are cut); the caller scrambles it.
void LayOutTargetList(uint8_t* list, uint8_t kind, const std::vector<std::string>& targets,
                      std::string_view alertText, std::string_view community);

}  // namespace alerts::snmp
