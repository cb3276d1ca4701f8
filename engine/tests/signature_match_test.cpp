// The matcher over patterns laid out as records lie in memory (only the match layer left).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/db_format.h"
#include "engine/db_scramble.h"
#include "engine/self_tag.h"
#include "engine/signature_match.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A pattern: parts with the gaps between them, as the record holds them after its first part's
// length byte.
struct Pattern {
  std::vector<std::string> parts;
  std::vector<uint16_t> gaps;  // gaps[i] lies between parts[i] and parts[i+1]

  Bytes Encode() const {
    Bytes out;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out.push_back(static_cast<uint8_t>(parts[i].size()));
      for (size_t j = 0; j < parts[i].size(); ++j) {
        out.push_back(engine::scramble::MatchLayerByte(static_cast<uint8_t>(parts[i][j]), static_cast<int>(j)));
      }
      uint16_t gap = i + 1 < parts.size() ? gaps[i] : 0;
      out.push_back(static_cast<uint8_t>(gap));
      out.push_back(static_cast<uint8_t>(gap >> 8));
    }
    return out;
  }
};

int Match(const std::string& text, uint32_t window, const Pattern& p, uint16_t flags = 0) {
  Bytes rec = p.Encode();
  engine::g_currentRecordFlags = flags;
  // The buffer is a copy of exactly the text, so any read past it shows under the sanitizers.
  Bytes buf(text.begin(), text.end());
  return engine::MatchSignature(buf.data(), static_cast<uint32_t>(buf.size()), window, rec.data(),
                                static_cast<uint8_t>(p.parts[0].size()));
}

class SignatureMatch : public ::testing::Test {
 protected:
  void SetUp() override { engine::WriteSelfTag(); }
};

TEST_F(SignatureMatch, OnePartWithinItsWindow) {
  Pattern p{{"VIRUS"}, {}};
  EXPECT_EQ(Match("..VIRUS..", 3, p), 1);
  EXPECT_EQ(Match("..VIRUS..", 2, p), 0);   // positions 0 and 1 only
  EXPECT_EQ(Match("..VIRU", 100, p), 0);    // the part runs past the buffer's end
  EXPECT_EQ(Match("VIRUS", 1, p), 1);
  EXPECT_EQ(Match("", 10, p), 0);
}

TEST_F(SignatureMatch, GapsAfterThePreviousPart) {
  // Gap 4 and a second part of length 3: it may begin 4, 5 or 6 bytes after the first's end.
  Pattern p{{"AB", "xyz"}, {4}};
  struct Case {
    int filler;
    int expected;
  } cases[] = {{3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Match("AB" + std::string(c.filler, '.') + "xyz", 1, p), c.expected) << c.filler;
  }
}

TEST_F(SignatureMatch, BacktracksOverTheFirstPartOnly) {
  // The second part follows only the second occurrence of the first.
  Pattern two{{"AB", "CD"}, {1}};
  EXPECT_EQ(Match("AB...AB.CD", 10, two), 1);
  // Third part fails after the first two matched: the search resumes at the next occurrence of
  // the first part, not of the second.
  Pattern three{{"AB", "CD", "EF"}, {1, 1}};
  EXPECT_EQ(Match("AB.CD.xx..AB.CD.EF", 20, three), 1);
  EXPECT_EQ(Match("AB.CD.xx.CD.EF", 20, three), 0);
  // The window limits the first part's occurrences that backtracking may try.
  EXPECT_EQ(Match("AB...AB.CD", 5, two), 0);
}

TEST_F(SignatureMatch, AroundTheFirstPart) {
  // With kRecordAroundFirst and first gap 10, later parts begin anywhere from 9 bytes before the
  // first part's start to 10 after it.
  Pattern p{{"FIRST", "SEC"}, {10}};
  EXPECT_EQ(Match("SEC..FIRST....", 20, p, engine::kRecordAroundFirst), 1);        // 5 before
  EXPECT_EQ(Match("SEC.......FIRST....", 20, p, engine::kRecordAroundFirst), 0);   // 10 before
  EXPECT_EQ(Match("SEC......FIRST....", 20, p, engine::kRecordAroundFirst), 1);    // 9 before
  // A part that would begin before the buffer's start does not match there.
  EXPECT_EQ(Match("FIRST..SEC", 1, p, engine::kRecordAroundFirst), 1);
  EXPECT_EQ(Match("FIRST..SEC", 1, p), 0);  // without the flag the gap is after the first part  // without the flag the gap is after the first part
}

TEST_F(SignatureMatch, AHitRightBehindTheSelfTagIsNoHit) {
  Pattern p{{"PATTERN"}, {}};
  std::string text(reinterpret_cast<const char*>(engine::g_selfTag), engine::kSelfTagMarkerSize);
  EXPECT_EQ(text.substr(0, 7), "wgQTXgw");
  EXPECT_EQ(Match(text + "PATTERN", 100, p), 0);
  EXPECT_EQ(Match("x" + text + "PATTERN", 100, p), 0);
  EXPECT_EQ(Match(text.substr(1) + "PATTERN", 100, p), 1);  // the marker must be whole
}

}  // namespace
