#pragma once
// A quick test before the matcher: the byte pairs a buffer holds at the positions where a first
// part may begin. A record whose first part's first two bytes occur nowhere there cannot match,
// so most records of a large database are passed over without a search.
#include <cstdint>

#include "engine/db_scramble.h"
#include "engine/file_check.h"
#include "engine/signature_db.h"

namespace engine {

class BytePairs {
 public:
  // Positions 0 up to the largest window (2048) of a present buffer; an absent buffer has none.
  void Build(const ScanBuffer& buffer);
  // The first two bytes of a record's pattern, or kAnyPair for a one-byte first part.
  static constexpr uint32_t kAnyPair = 0x10000;
  static uint32_t FirstPair(const uint8_t* record) {
    if (RecordFirstLength(record) < 2) return kAnyPair;
    const uint8_t* first = RecordFirstPart(record);
    return (uint32_t{scramble::MatchLayerByte(first[0], 0)} << 8) | scramble::MatchLayerByte(first[1], 1);
  }
  // Building a set costs about as much as matching this many records directly: a smaller
  // database is matched without one.
  static constexpr int32_t kWorthRecords = 64;
  static bool Worth(int32_t records) { return records >= kWorthRecords; }
  // False only when a first part beginning with the pair cannot match in the buffer.
  bool MayHold(uint32_t pair) const { return pair == kAnyPair || ((bits_[pair >> 6] >> (pair & 63)) & 1); }

 private:
  uint64_t bits_[65536 / 64];
};

}  // namespace engine
