// The executor's commands, run through the real program: variables, expansion, IF, OPTION:,
// RUN, BEEP and the way command words are matched.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <set>

#include "distrib/commands.h"
#include "distrib/tests/vorlun_runner.h"
#include "distrib/text.h"
#include "platform/fs/attrib.h"
#include "platform/fs/path.h"

namespace vorlun::test {
namespace {

using Texts = std::vector<std::string>;

// Lines 2.. of a block.
std::vector<std::string> Block(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "KJP BEGIN");
  lines.push_back("KJP END");
  return lines;
}

// FindCommand also accepts a word that merely holds a keyword, so one row can hide another.
// Walking the live table checks new rows too.
TEST(CommandTable, EveryKeywordRunsItsOwnCommand) {
  std::set<std::string> seen;
  for (const CommandEntry& e : CommandTable()) {
    SCOPED_TRACE(e.keyword);
    EXPECT_TRUE(seen.insert(e.keyword).second) << "twice in the table";
    EXPECT_EQ(UpperCased(e.keyword), e.keyword) << "command words are upper-cased before the lookup";
    EXPECT_EQ(FindCommand(e.keyword), e.command) << "an earlier row shadows it";
  }
}

TEST(CommandTable, AWholeKeywordWinsOverAnEarlierRowItHolds) {
  // The shorter keyword stands before the longer one that holds it, so a plain first-match scan
  // would give COPYDIR to CmdCopy. CmdMakeDir serves here just as a result that differs from
  // CmdCopy. The last field matters for REGISTER: with true the keyword has to begin the word, so
  // REGISTERX matches and XREGISTER does not, while COPY with false is found inside XCOPYDIR.
  const CommandEntry table[] = {
      {"COPY", CmdCopy, false}, {"COPYDIR", CmdMakeDir, false}, {"REGISTER", CmdRegister, true},
      {"UNREGISTER", CmdUnregister, false}};
  struct Case {
    const char* word;
    Command want;
  };
  const Case cases[] = {
      {"COPYDIR", CmdMakeDir},     {"COPY", CmdCopy},          {"XCOPYDIR", CmdCopy},  // else the first row it holds
      {"REGISTERX", CmdRegister},  {"UNREGISTER", CmdUnregister}, {"XREGISTER", nullptr},
      {"COPYDIRX", CmdCopy},       {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCommandIn(table, c.word), c.want) << c.word;
}

// Some results rest on small parsing rules. Without a + the name runs to the end of the word, so
// $STARTPATH\SUB is looked up as one missing variable, while $STARTPATH+\X gives C:\WORK\X.
// CUTWORD removes the whole word its text is found in, ignoring case, so b turns 'ABC DEF' into '
// DEF'. A refused value for $ERROR leaves the flag down, so 'set' is not displayed.
TEST_F(VorlunTest, VariablesAndExpansion) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // The complete list in order, so an extra message fails the case as well. DISPLAY puts a space
    // after each word it shows, hence "1 ".
    Texts messages;
  } cases[] = {
      {"names ignore case", {"SET $a = 1", "DISPLAY $A"}, {"1 "}},
      {"=E keeps no space", {"SET $A=EDIT", "DISPLAY $A", "SET $A = EDIT", "DISPLAY $A"}, {"<null> ", "EDIT "}},
      {"+ joins, quotes go", {"DISPLAY 'C:\\My dir'+\\FILE.TXT", "SET $W = $STARTPATH+\\X", "DISPLAY $W"},
       {"C:\\My dir\\FILE.TXT ", "C:\\WORK\\X "}},
      {"time stamps", {"DISPLAY %T %S %DATE %X"},
       {"<10:20:30> <Monday February 2 1998 10:20:30> <Monday February 2 1998> %X "}},
      {"missing variable skips the whole line", {"DISPLAY 'a' $NONE", "DISPLAY $STARTPATH\\SUB"},
       {"Variable does not exist, skipping line 2...", "Variable does not exist, skipping line 3..."}},
      {"increment and decrement",
       {"SET $N = 41", "INCREMENT $N", "DISPLAY $N", "SET $M = 0", "DECREMENT $M", "DISPLAY $M", "INCREMENT N",
        "IF $ERROR = TRUE", "DISPLAY 'failed'", "DECREMENT M"},
       {"42 ", "-1 ", "Error: Argument is not a variable!", "Error: Line 8: Incrementing 'N' failed!", "failed ",
        "Error: Argument is not a variable!", "Error: Line 11: Decrementing 'M' failed!"}},
      {"cutword",
       {"SET $A = 'ABC DEF'", "CUTWORD $A b", "DISPLAY '['+$A+']'", "SET $A = 'ABC DEF'", "CUTWORD $A 'B '",
        "DISPLAY '['+$A+']'", "CUTWORD $A XYZ", "IF $ERROR = TRUE", "DISPLAY $A"},
       {"[ DEF] ", "[DEF] ", "Error: Line 8: 'Cutword' failed!", "DEF "}},
      {"paths",
       {"GETPATH $P C:\\DIR\\FILE.TXT", "GETPATH $Q C:\\FILE.TXT", "GETPATH $R FILE.TXT", "GETDRIVE $D C:\\DIR\\F.TXT",
        "GETDRIVE $E \\DIR", "DISPLAY $P $Q $R $D $E"},
       {"C:\\DIR C: <null> C: <null> "}},
      {"$ERROR takes TRUE or FALSE only",
       {"SET $ERROR = yes", "IF $ERROR = TRUE", "DISPLAY 'set'", "SET $ERROR = true", "IF $ERROR = TRUE",
        "DISPLAY 'now set'"},
       {"Error: Line 2: Value 'yes': $ERROR can be only 'TRUE' or 'FALSE'!", "now set "}},
      // A word holding a keyword is taken for it; "!=" becomes "! =", so = is the value compared.
      {"keywords inside words",
       {"NOTIFY EXIST C:\\NONE", "DISPLAY 'skipped'", "RESET $R = 5", "SETUP $S = 6", "DISPLAY $R $S",
        "TRUNCATE NOPROG.EXE", "SET $A = B", "IF $A != B", "DISPLAY 'differs from ='", "IF $A ! B",
        "DISPLAY 'skipped'"},
       {"5 6 ", "Error: Line 7: Cannot RUN 'NOPROG.EXE ', cannot find executable!", "differs from = "}},
      {"options",
       {"OPTION: FOO", "IF $ERROR = TRUE", "DISPLAY 'flag'", "OPTION:VERBOSE", "DISPLAY 'v'", "OPTION: NORMAL",
        "OPTION: LOGFILE", "DISPLAY"},
       {"Error: Line 2: Unknown option 'FOO'!", "flag ", "Line 6: DISPLAY 'v'", "v ", "Line 7: OPTION: NORMAL", ""}},
      {"verbose variable reports", {"OPTION: VERBOSE", "SET $A = 1", "SET $A = 2", "DISPLAY $NONE"},
       {"Line 3: SET $A = 1", "Variable '$A' set to '1'.", "Line 4: SET $A = 2",
        "Variable '$A' contained '1', now contains '2'.", "Line 5: DISPLAY $NONE",
        "Line 5: Variable '$NONE' does not exist.", "Variable does not exist, skipping line 5..."}},
  };
  // In the keyword case NOTIFY runs as IF, RESET and SETUP run as SET, and TRUNCATE runs as RUN.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Messages(Block(c.lines)), c.messages);
  }
}

// A missing variable on the right drops the IF line itself, so the DISPLAY after it runs
// unguarded, following the skip message; on the left, the next line runs without a message. UPDATE
// treats a missing target as out of date, but a missing source is an error and the next line is
// skipped.
TEST_F(VorlunTest, IfForms) {
  WriteFile("OLD.TXT", "old");
  WriteFile("NEW.TXT", "new");
  WriteFile("RO.TXT", "ro");
  mkdir(WorkFile("SUB").c_str(), 0700);
  // Access and modification time, in seconds since 1970. Ten years lie between the two files, so
  // the UPDATE cases do not depend on how fast or in which order they were written.
  utimbuf oldTime{631152000, 631152000};  // 1990
  utimbuf newTime{946684800, 946684800};  // 2000
  utime(WorkFile("OLD.TXT").c_str(), &oldTime);
  utime(WorkFile("NEW.TXT").c_str(), &newTime);
  ASSERT_TRUE(plat::fs::SetAttributes("C:\\WORK\\RO.TXT", plat::fs::kAttrReadOnly));

  struct Case {
    const char* condition;
    Texts messages;  // "ran " when the next line ran
  } cases[] = {
      {"IF EXIST C:\\WORK\\OLD.TXT", {"ran "}},
      {"IF EXIST C:\\WORK\\NONE.TXT", {}},
      {"IF EXIST C:\\WORK\\SUB\\", {"ran "}},
      {"IF exist C:\\WORK\\RO.TXT WRITE", {}},
      {"IF EXIST C:\\WORK\\RO.TXT READ", {"ran "}},
      {"IF !EXIST C:\\WORK\\NONE.TXT", {"ran "}},
      {"IF !EXIST C:\\WORK\\OLD.TXT", {}},
      {"IF !EXIST C:\\WORK\\RO.TXT WRITE", {"ran "}},
      {"IF EXIST $STARTPATH+\\OLD.TXT", {"ran "}},
      {"IF UPDATE C:\\WORK\\NEW.TXT C:\\WORK\\OLD.TXT", {"ran "}},
      {"IF UPDATE C:\\WORK\\OLD.TXT C:\\WORK\\NEW.TXT", {}},
      {"IF UPDATE C:\\WORK\\OLD.TXT C:\\WORK\\NONE.TXT", {"Target file does not exist, update needed", "ran "}},
      {"IF UPDATE C:\\WORK\\NONE.TXT C:\\WORK\\OLD.TXT",
       {"Error: Cannot 'stat' source file 'C:\\WORK\\NONE.TXT' for age compare"}},
      {"IF $V = abc", {"ran "}},
      {"IF $v = 'ABC'", {"ran "}},
      {"IF $V = $W", {"ran "}},
      {"IF $V ! ABC", {}},
      {"IF $V ! xyz", {"ran "}},
      {"IF $V=xyz", {}},
      {"IF $UNDEFINED = 1", {"ran "}},
      {"IF $V = $NONE", {"Variable does not exist, skipping line 2...", "ran "}},
      {"IF $ERROR = TRUE", {}},
      {"IF $error = FALSE", {"ran "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // $V=ABC and $W=abc go in as program arguments and define the variables before the script
    // runs. They differ only in case, which the comparison has to ignore.
    EXPECT_EQ(Messages(Block({c.condition, "DISPLAY 'ran'"}), {"$V=ABC", "$W=abc"}), c.messages);
  }
  // A failure is seen once: the test clears the flag.
  EXPECT_EQ(Messages(Block({"OPTION: BAD", "IF $ERROR = FALSE", "DISPLAY 'not this'", "IF $ERROR = FALSE",
                            "DISPLAY 'cleared'"})),
            (Texts{"Error: Line 2: Unknown option 'BAD'!", "cleared "}));
}

TEST_F(VorlunTest, RunStartsProgramsOnTheSameClock) {
  std::string helper = *plat::fs::DosFromHost(std::string(getenv("ULBREK_TOOLS")) + "/vorlun_helper");
  // The helper exits with its first argument, so the waited RUN leaves 7 in $RETURNVALUE. With
  // NoWait there is no exit code to wait for and $RETURNVALUE holds the process id; the word after
  // NoWait, here 'more', is not passed on.
  WriteScript("R.KJP", Block({"SET $H = " + helper, "RUN $H 7 'a b' c", "DISPLAY $RETURNVALUE",
                              "RUN $H 0 x NoWait more", "DISPLAY $RETURNVALUE", "RUN NOPROG.EXE x",
                              "IF $ERROR = TRUE", "DISPLAY 'failed'", "DISPLAY $RETURNVALUE"}));
  Result r = Run({"R.KJP", "/LF"}, "", "R.log");
  EXPECT_EQ(r.exitCode, 0);
  // A child reading the machine's real time would not print exactly kStartMs, so this match shows
  // that it shares the parent's clock.
  const std::string clock = " clock=" + std::to_string(kStartMs) + "\n";
  EXPECT_NE(r.console.find("helper: 7 a b c" + clock), std::string::npos) << r.console;
  EXPECT_NE(r.console.find("helper: 0 x" + clock), std::string::npos) << r.console;
  Texts texts = MessageTexts(r.log);
  // Asserted, because the indexes below reach 6. Entries 0 and 1 are the messages written before
  // the script's first command runs, so its output starts at texts[2].
  ASSERT_EQ(texts.size(), 8u) << r.log;
  EXPECT_EQ(texts[2], "7 ");
  std::string pid = texts[3].substr(0, texts[3].size() - 1);
  // all_of is true for an empty string, so emptiness has to be ruled out separately.
  EXPECT_FALSE(pid.empty());
  EXPECT_TRUE(std::all_of(pid.begin(), pid.end(), ::isdigit)) << pid;
  EXPECT_NE(pid, "0");
  EXPECT_EQ(texts[4], "Error: Line 7: Cannot RUN 'NOPROG.EXE  x', cannot find executable!");
  EXPECT_EQ(texts[5], "failed ");
  EXPECT_EQ(texts[6], texts[3]);  // a failed RUN leaves $RETURNVALUE alone
}

TEST_F(VorlunTest, OptionLogVeryQuietAndBeep) {
  WriteScript("O.KJP", Block({"DISPLAY 'before'", "OPTION: LOG", "BEEP C:\\WINDOWS\\DING.WAV", "OPTION: NOSOUND",
                              "BEEP 2", "OPTION: VERYQUIET", "DISPLAY 'hidden'", "OPTION: NORMAL", "DISPLAY 'back'"}));
  Result r = Run({"O.KJP", "/V"}, "", "O.log");
  Texts log = MessageTexts(r.log);
  // The log opened on OPTION: LOG holds what came after it.
  EXPECT_EQ(log, (Texts{"Line 4: BEEP C:\\WINDOWS\\DING.WAV", "Beep #0!", "Line 5: OPTION: NOSOUND", "Line 6: BEEP 2",
                        "Beep #2!", "Line 7: OPTION: VERYQUIET", "Line 8: DISPLAY 'hidden'", "Line 9: OPTION: NORMAL",
                        "back ", "Script finished"}));
  Texts console = MessageTexts(r.console);
  EXPECT_EQ(std::count(console.begin(), console.end(), "before "), 1);
  EXPECT_EQ(std::count(console.begin(), console.end(), "Line 9: OPTION: NORMAL"), 0);
  EXPECT_EQ(std::count(console.begin(), console.end(), "back "), 1);
  // Only the sound played before NOSOUND is recorded.
  EXPECT_EQ(ReadFile(root_ + "/sounds.log"), "C:\\WINDOWS\\DING.WAV\n");
}

}  // namespace
}  // namespace vorlun::test
