/*
 * Searches a buffer for a pattern whose parts are stored scrambled. MatchSignature unscrambles one
 * part at a time into the area behind the self tag, FindPart looks for it in the buffer, and the
 * gap stored after the part sets the range for the next one. If a later part is missing, the
 * search returns to the first part's next position. The decode area and g_currentRecordFlags are
 * shared globals, so matches must not overlap in time.
 */
#include "engine/signature_match.h"

#include <cstring>

#include "engine/db_format.h"
#include "engine/db_scramble.h"
#include "engine/self_tag.h"
#include "platform/core/le.h"

namespace engine {

uint16_t g_currentRecordFlags = 0;
uint32_t g_currentRecord = 0;

namespace {

// Unscrambles a part into the decode area behind the self tag.
void DecodePart(const uint8_t* part, uint8_t length) {
  uint8_t* area = SelfTagDecodeArea();
  for (int j = 0; j < length; ++j) area[j] = scramble::MatchLayerByte(part[j], j);
}

// The first of `count` positions from offset `from` (relative to the buffer's start, possibly
// negative) where the decoded part lies wholly inside the buffer; -1 when none.
int64_t FindPart(MatchBuffer buffer, int64_t from, uint32_t count, uint8_t length) {
  const uint8_t* part = SelfTagDecodeArea();
  int64_t size = buffer.end - buffer.begin;
  int64_t lo = from < 0 ? 0 : from;
  int64_t hi = from + static_cast<int64_t>(count);  // one past the last candidate
  // The part must end inside the buffer: with 512 bytes and length 7, hi is at most 506 and the
  // last candidate 505. A part longer than the buffer leaves nothing to try.
  if (hi > size - length + 1) hi = size - length + 1;
  for (int64_t at = lo; at < hi;) {
    const void* hit = memchr(buffer.begin + at, part[0], static_cast<size_t>(hi - at));
    if (!hit) return -1;
    at = static_cast<const uint8_t*>(hit) - buffer.begin;
    if (memcmp(buffer.begin + at + 1, part + 1, length - 1u) == 0) return at;
    ++at;
  }
  return -1;
}

bool BehindSelfTag(MatchBuffer buffer, int64_t at) {
  if (at < kSelfTagMarkerSize) return false;
  return memcmp(buffer.begin + at - kSelfTagMarkerSize, g_selfTag, kSelfTagMarkerSize) == 0;
}

}  // namespace

int MatchSignature(MatchBuffer buffer, const uint8_t* start, uint32_t window, const uint8_t* firstPart,
                   uint8_t firstLength) {
  if (!firstPart || firstLength == 0 || firstLength > kMaxPartLength || window == 0) return 0;
  if (start < buffer.begin || start > buffer.end) return 0;
  const bool aroundFirst = (g_currentRecordFlags & kRecordAroundFirst) != 0;

  int64_t searchFrom = start - buffer.begin;
  uint32_t count = window;
  const uint8_t* part = firstPart;
  uint8_t length = firstLength;

  bool firstPlaced = false;
  int64_t resumeAt = 0;  // backtrack state of the first part
  uint32_t resumeCount = 0;
  int64_t firstPos = 0;
  uint16_t firstGap = 0;

  for (;;) {
    DecodePart(part, length);
    int64_t at = FindPart(buffer, searchFrom, count, length);
    if (at >= 0) {
      uint16_t gap = plat::core::Le16(part + length);
      // The decode area now holds the last part, so that part's position is the one tested against
      // the marker.
      if (gap == 0) return BehindSelfTag(buffer, at) ? 0 : 1;
      if (!firstPlaced) {
        firstPlaced = true;
        resumeAt = at + 1;
        // A window of 512 from 0 with a hit at 300 leaves 211 positions from 301.
        resumeCount = count - static_cast<uint32_t>(at - searchFrom) - 1;
        firstPos = at;
        firstGap = gap;
      }
      const uint8_t* next = part + length + 2;
      uint8_t nextLength = next[0];
      if (nextLength == 0 || nextLength > kMaxPartLength) return 0;  // the loader refuses such records
      if (aroundFirst) {
        // A first part at 510 with gap 12 gives 24 positions from 499. The start may fall below 0;
        // FindPart clamps it.
        searchFrom = firstPos + 1 - firstGap;
        count = 2u * firstGap;
      } else {
        searchFrom = at + length + gap;
        count = nextLength;
      }
      part = next + 1;
      length = nextLength;
      continue;
    }
    if (!firstPlaced || resumeCount == 0) return 0;
    firstPlaced = false;
    searchFrom = resumeAt;
    count = resumeCount;
    part = firstPart;
    length = firstLength;
  }
}

}  // namespace engine
