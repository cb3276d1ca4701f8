// Loading scripts (line ends, size limit, comments) and the run loop (blocks, labels, skips).
#include "distrib/tests/vorlun_runner.h"

namespace vorlun::test {
namespace {

using Texts = std::vector<std::string>;

TEST_F(VorlunTest, LineEndsAndLineNumbers) {
  // FOO is no command: its message quotes the line number the loader gave it.
  struct Case {
    const char* name;
    std::string bytes;
    Texts messages;
  } cases[] = {
      {"CR LF, empty line counts", "KJP BEGIN\r\n\r\nFOO\r\nKJP END\r\n", {"Error: Line 3: Unreckognized instruction 'FOO'!"}},
      {"LF, empty line vanishes", "KJP BEGIN\n\nFOO\nKJP END\n", {"Error: Line 2: Unreckognized instruction 'FOO'!"}},
      {"CR", "KJP BEGIN\rFOO\rKJP END\r", {"Error: Line 2: Unreckognized instruction 'FOO'!"}},
      {"CR CR is one end", "KJP BEGIN\r\rFOO\r\rKJP END\r", {"Error: Line 2: Unreckognized instruction 'FOO'!"}},
      {"LF CR is one end", "KJP BEGIN\n\rFoo\n\r\n\rKJP END\n", {"Error: Line 2: Unreckognized instruction 'Foo'!"}},
      // The last line runs even without its line end.
      {"no last line end", "KJP BEGIN\r\nFOO\r\nKJP END", {"Error: Line 2: Unreckognized instruction 'FOO'!"}},
      {"no last line end, no KJP END", "KJP BEGIN\r\nFOO", {"Error: Line 2: Unreckognized instruction 'FOO'!",
                                                           "Warning: No end-of-script!"}},
      {"comments", "KJP BEGIN\r\n/ a\r\n* b\r\n; c\r\n@ d\r\n   /* e\r\n#LABEL\r\nKJP END\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("L.KJP", c.bytes);
    Result r = Run({"L.KJP", "/LF"}, "", "L.log");
    EXPECT_EQ(r.exitCode, 0);
    Texts got = MessageTexts(r.log);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(Texts(got.begin() + 2, got.end() - 1), c.messages);
  }
}

TEST_F(VorlunTest, SizeLimit) {
  for (size_t size : {64000u, 64001u}) {
    SCOPED_TRACE(size);
    std::string head = "KJP BEGIN\r\nDISPLAY 'loaded'\r\nKJP END\r\n";
    std::string filler(size - head.size() - 2, 'x');
    WriteFile("BIG.KJP", head + filler + "\r\n");
    Result r = Run({"BIG.KJP", "/LF"}, "", "BIG.log");
    EXPECT_EQ(r.exitCode, 0);
    Texts expected = size == 64000u ? Texts{"Reading KJP-script", "Interpreting script", "loaded ", "Script finished"}
                                    : Texts{"Error: Script file is too big!", "Reading KJP-script", "Interpreting script",
                                            "Error: No script in memory!", "Script finished"};
    EXPECT_EQ(MessageTexts(r.log), expected);
  }
}

TEST_F(VorlunTest, BlocksAndLabels) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Texts messages;
  } cases[] = {
      {"only blocks run, lower-case begin, end in capitals only",
       {"DISPLAY 'before'", "kjp begin", "DISPLAY 'one'", "kjp end", "KJP END", "DISPLAY 'between'", "xx Kjp Begin xx",
        "DISPLAY 'two'", "DISPLAY 'KJP END'", "DISPLAY 'after'"},
       {"one ", "Error: Line 4: Unreckognized instruction 'kjp'!", "two "}},
      {"forward jump, label with a command",
       {"KJP BEGIN", "GOTO #later", "DISPLAY 'skipped'", "#LATER DISPLAY 'here'", "KJP END"}, {"here "}},
      {"backward jump with a counter",
       {"KJP BEGIN", "SET $N = 0", "#AGAIN", "INCREMENT $N", "DISPLAY $N", "IF $N = 3", "GOTO #DONE", "GOTO #AGAIN",
        "#DONE", "KJP END"},
       {"1 ", "2 ", "3 "}},
      {"missing label ends the run",
       {"KJP BEGIN", "GOTO #NOPE", "DISPLAY 'never'", "KJP END"}, {"Error: Cannot find GOTO label: #NOPE"}},
      {"labels of a second block are not found",
       {"KJP BEGIN", "GOTO #LATER", "KJP END", "KJP BEGIN", "#LATER DISPLAY 'x'", "KJP END"},
       {"Error: Cannot find GOTO label: #LATER"}},
      // The first line was upper-cased when the loop passed it outside the block.
      // The first line was upper-cased when the loop passed it outside the block; after the jump
      // the block stays open, so KJP BEGIN itself goes to the executor.
      {"jump to the first line of the file",
       {"#top display 'once'", "KJP BEGIN", "IF $DONE = YES", "GOTO #END", "SET $DONE = YES", "GOTO #TOP", "#END",
        "KJP END"},
       {"ONCE ", "Error: Line 2: Unreckognized instruction 'KJP'!"}},
      {"a false condition on the last line skips KJP END",
       {"KJP BEGIN", "IF EXIST C:\\NONE", "KJP END", "DISPLAY 'still in the block'"},
       {"still in the block ", "Warning: No end-of-script!"}},
      {"a false condition on the last line ends the run",
       {"KJP BEGIN", "DISPLAY 'a'", "IF EXIST C:\\NONE"}, {"a ", "Warning: No end-of-script!"}},
      // The loader moves a trailing comment to column 56; DISPLAY shows its words.
      {"trailing comments", {"KJP BEGIN", "OPTION: VERBOSE", "DISPLAY 'a' /* note", "DISPLAY 'b'/*x", "KJP END"},
       {"Line 3: DISPLAY 'a' " + std::string(43, ' ') + "/* note", "a /* note ",
        "Line 4: DISPLAY 'b'" + std::string(44, ' ') + "/*x", "b /*x "}},
      {"unmatched quotes", {"KJP BEGIN", "DISPLAY 'it's'", "DISPLAY 'it''s'", "KJP END"},
       {"Error: Line 2: Unmatched quotes!", "it''s "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Messages(c.lines, {"$DONE=NO"}), c.messages);
  }
}

TEST_F(VorlunTest, SingleStepAndKeys) {
  WriteScript("K.KJP", {"KJP BEGIN", "DISPLAY 'a'", "WAIT", "DISPLAY $KEY", "OPTION: NOSINGLE", "DISPLAY 'b'", "KJP END"});
  Result r = Run({"K.KJP", "/S", "/Q!", "/LF"}, "12y", "K.log");
  // A prompt before each line up to NOSINGLE, even very quiet; the third key goes to WAIT.
  EXPECT_EQ(r.console, "Push a key...\r\nPush a key...\r\nPush a key...\r\nPush a key...\r\n");
  EXPECT_EQ(r.log.find("Push a key"), std::string::npos);
  Texts texts = MessageTexts(r.log);
  EXPECT_EQ(Texts(texts.begin() + 2, texts.end() - 1),
            (Texts{"Warning: Line 3: Waiting for keypress without screen output."}));

  Result keys = Run({"K.KJP", "/LF"}, "y", "K.log");
  texts = MessageTexts(keys.log);
  EXPECT_EQ(Texts(texts.begin() + 2, texts.end() - 1), (Texts{"a ", "Y ", "b "}));
}

}  // namespace
}  // namespace vorlun::test
