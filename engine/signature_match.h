#pragma once
// The pattern matcher every signature check uses. A record's pattern is its first part and the
// parts that follow it in the record, each after a gap. The first part may begin at any of
// `window` positions from the search start; each later part must begin within its own length
// from the point lying `gap` bytes past the end of the previous part, or, for records flagged
// kRecordAroundFirst, within the gap of the first part on either side of where that began.
// Only the first part's position is backtracked. Nothing outside [begin, end) is ever read.
#include <cstdint>

namespace engine {

// The flags of the record being matched; each check sets it just before MatchSignature.
extern uint16_t g_currentRecordFlags;
// The record a check found last (its index in the RecordIndex).
extern uint32_t g_currentRecord;

// The extent of the buffer a check searches.
struct MatchBuffer {
  const uint8_t* begin;
  const uint8_t* end;
};

// 1 when the pattern whose first part (scrambled once more, as it lies in memory) is given
// matches, 0 when not. The search starts at `start`, inside the buffer.
int MatchSignature(MatchBuffer buffer, const uint8_t* start, uint32_t window, const uint8_t* firstPart,
                   uint8_t firstLength);
// The common case: the search starts at the buffer's start.
inline int MatchSignature(const uint8_t* buffer, uint32_t size, uint32_t window, const uint8_t* firstPart,
                          uint8_t firstLength) {
  return MatchSignature(MatchBuffer{buffer, buffer + size}, buffer, window, firstPart, firstLength);
}

}  // namespace engine
