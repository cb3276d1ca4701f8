// The QTX.MSG reader over templates written in the test.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "alerts/msg/template_location.h"
#include "alerts/msg/template_reader.h"

using namespace alerts::msg;

namespace {

// What one template must leave in its TemplateState, apart from target.
struct Expected {
  bool error;
  int32_t bits;
  uint32_t switches;
  std::map<int, std::string> strings;  // every other string is missing
};

// Feeds the text in chunks of the given size, the last one shorter if need be, then finishes. The
// piece must be above 0, or the loop would not advance.
TemplateState Read(const std::string& text, size_t piece) {
  TemplateState s;
  TemplateReader r(&s);
  for (size_t at = 0; at < text.size(); at += piece) r.Feed(text.data() + at, std::min(piece, text.size() - at));
  r.Finish();
  return s;
}

TEST(TemplateReader, TemplatesGiveTheirSwitchesTextsAndErrors) {
  // Exactly one full line buffer, so the reader flushes it before it sees any line end.
  const std::string c99(99, 'c');
  // 10 characters of key, 3 of "C:\" and 120 of N make 133. The first 99 form the switch line,
  // leaving 89 for the value; the other 34 arrive as a new line and become general text.
  const std::string longName = "@REP_NAM@=C:\\" + std::string(120, 'N');
  // Each row is a template with its expected result. In the row with every switch, the fourteen
  // bits from 0x1 to 0x2000 add up to 0x3FFF, and YES and NO for "@REP_FIL@" both stay set, as
  // bits are only ever added. Rows with an error still list what was read, because parsing goes on
  // past it.
  struct Case {
    const char* what;
    std::string text;
    Expected expected;
  } cases[] = {
      {"comments and blanks only", "; comment\r\n\r\n   \r\n\t ;indented comment\r\n", {false, 0, 0, {}}},
      {"forced report name", "@REP_NAM@=C:\\LOGS\\SCAN.RPT\r\n", {false, 1, 0, {{kReportName, "C:\\LOGS\\SCAN.RPT"}}}},
      {"move directory after its first '='", "@MOV_DIR@=D:\\INF=X\n", {false, 1, 0, {{kMoveDirectory, "D:\\INF=X"}}}},
      {"a later value replaces", "@REP_NAM@=A.RPT\n@REP_NAM@=B.RPT\n", {false, 1, 0, {{kReportName, "B.RPT"}}}},
      {"YES and a longer NO", "@REP_FIL@=YES\n", {false, 1, 0x200, {}}},
      {"NOPE begins with NO", "@REP_FIL@=NOPE\n", {false, 1, 0x400, {}}},
      {"keys are case-sensitive", "@rep_fil@=no\n", {true, 0, 0, {}}},
      {"unknown switch", "@FOO@=1\n", {true, 0, 0, {}}},
      {"every switch",
       "@USR_MSG@=NO\n@KEY_CNT@=NO\n@KEY_ABT@=NOT\n@KEY_DEL@=NO\n@KEY_MOV@=NO\n@REP_APP@=NO\n@REP_OVW@=NO\n"
       "@REP_NEW@=NO\n@REP_NOR@=NO\n@REP_FIL@=YES\n@REP_FIL@=NO\n@LOG_DIR@=YES\n@LOG_FIL@=YES\n@MOD_AUT@=NO\n",
       {false, 1, 0x3FFF, {}}},
      {"title", "@HIVI@Virus alert!\n", {false, 2, 0, {{kTitle, "Virus alert!"}}}},
      {"section of two lines", "#INBS\r\n  first line\r\nsecond line\r\n#END\r\n",
       {false, 2, 0, {{kTextInBs, "first line\r\nsecond line"}}}},
      {"sections in order and the general text",
       "general\n#C_INRAM\nc\n#END\n#INRAM\nr\n#END\n#INFILE\nf\n#END\n#INARCH\na\n#END\nmore\n",
       {false, 2, 0,
        {{kTextGeneral, "general\r\nmore"}, {kTextCInRam, "c"}, {kTextInRam, "r"}, {kTextInFile, "f"},
         {kTextInArch, "a"}}}},
      {"a section inside a section", "#INRAM\nram text\n#INBS\nstill ram\n",
       {true, 2, 0, {{kTextInRam, "ram text\r\nstill ram"}}}},
      {"#END without a section", "#END\n", {true, 0, 0, {}}},
      {"unknown section", "#INDISK\n", {true, 0, 0, {}}},
      {"reading goes on after an error", "@NOPE\n@KEY_DEL@=NO\ntext\n",
       {true, 3, 0x8, {{kTextGeneral, "text"}}}},
      {"section open at the end", "#INFILE\nfile text", {false, 2, 0, {{kTextInFile, "file text"}}}},
      {"CR-only lines", "@KEY_MOV@=NO\rgeneral text\r  indented\r", {false, 3, 0x10,
                                                                        {{kTextGeneral, "general text\r\nindented"}}}},
      {"LF CR and CR LF", "one\n\rtwo\r\nthree", {false, 2, 0, {{kTextGeneral, "one\r\ntwo\r\nthree"}}}},
      {"a long line in 99-character pieces", c99 + c99 + "tail\r\n",
       {false, 2, 0, {{kTextGeneral, c99 + "\r\n" + c99 + "\r\ntail"}}}},
      {"exactly 99 characters", c99 + "\r\nnext", {false, 2, 0, {{kTextGeneral, c99 + "\r\nnext"}}}},
      {"a long switch line goes on as text", longName + "\n",
       {false, 3, 0,
        {{kReportName, longName.substr(10, 89)}, {kTextGeneral, longName.substr(99)}}}},
  };
  for (const Case& c : cases) {
    // The same text must give the same result however it is cut: all at once, byte by byte, and in
    // sevens, which can split keys and CR LF pairs between two Feed calls.
    for (size_t piece : {c.text.size() + 1, size_t(1), size_t(7)}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      TemplateState s = Read(c.text, piece);
      EXPECT_EQ(s.error, c.expected.error);
      EXPECT_EQ(s.resultBits, c.expected.bits);
      EXPECT_EQ(s.switches, c.expected.switches);
      // Walks all slots rather than the expected ones, so a string that should be missing is
      // caught too.
      for (int i = 0; i < kTemplateStringCount; ++i) {
        auto it = c.expected.strings.find(i);
        if (it == c.expected.strings.end()) {
          // The message is built only on failure, when the string does exist, so reading it there
          // is valid.
          EXPECT_FALSE(s.strings[i].has_value()) << "string " << i << ": " << *s.strings[i];
        } else {
          // Must be an ASSERT, since the next line reads the value.
          ASSERT_TRUE(s.strings[i].has_value()) << "string " << i;
          EXPECT_EQ(*s.strings[i], it->second) << "string " << i;
        }
      }
    }
  }
}

// A separator already at the end is kept as it is, so "C:/NET/" gives a path with mixed slashes.
TEST(TemplateLocation, TheFolderGetsOneSeparator) {
  EXPECT_EQ(TemplatePathIn("C:\\NET"), "C:\\NET\\QTX.MSG");
  EXPECT_EQ(TemplatePathIn("C:\\NET\\"), "C:\\NET\\QTX.MSG");
  EXPECT_EQ(TemplatePathIn("C:/NET/"), "C:/NET/QTX.MSG");
}

}  // namespace
