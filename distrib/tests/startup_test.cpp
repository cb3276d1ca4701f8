// The program around the script: console and log texts, options, exit codes.
#include <sys/stat.h>

#include "distrib/settings.h"
#include "distrib/tests/vorlun_runner.h"
#include "platform/ini/ini.h"

namespace vorlun::test {
namespace {

// Both the header and the trailer use this rule, and the logs are compared byte for byte, so its
// length of 46 counts.
const std::string kDashes(46, '-');
// The plain console banner. Unlike the log header it opens with an empty line and sets a blank
// before the name, so the two texts cannot share one constant.
const std::string kBanner = std::string("\r\n ULBREK\r\nVORLUN Distribution Tool version 1.32 (Win95/NT)\r\n") +
                            kCopyrightLine + "\r\n\r\n";

// The start of a log, up to the rule above the first message. Date and time are arguments because
// an appended log holds one header for each run.
std::string Header(const std::string& date, const std::string& time) {
  return std::string("ULBREK\r\nVORLUN Software Distribution Tool version 1.32\r\n") + kCopyrightLine +
         "\r\n\r\nLog started: " + date + " at " + time + "\r\n" + kDashes + "\r\n";
}

// The opening CR LF leaves an empty line after the last message. The two empty lines at the end
// separate this run from the header of an appended one.
std::string Trailer(const std::string& date, const std::string& time) {
  return "\r\n" + kDashes + "\r\nLog terminated: " + date + " at " + time + "\r\n\r\n\r\n";
}

// The help page as the console shows it, each line filled with blanks to 47 columns. The line for
// H or ? has 25 characters and gets 22 blanks; an empty line becomes 47 blanks. No text here may
// be longer than 47, since the unsigned subtraction would wrap.
std::string Usage() {
  const char* lines[] = {"Usage: 'vorlun <script file> </options>",
                         "",
                         "Options:",
                         "H or ?     This help page",
                         "LF<file>   Log to file",
                         "LG<file>   Append to file",
                         "Q          Quiet mode (no program output)",
                         "Q!         Very quiet mode (no script output)",
                         "S          Single step script",
                         "V          Verbose mode",
                         "",
                         "Example: 'vorlun QTXW.KJP /Q /LF",
                         ""};
  std::string out;
  for (const char* l : lines) out += std::string(l) + std::string(47 - std::string(l).size(), ' ') + "\r\n";
  return out;
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0;
}

// Compares whole outputs, so a change in a blank, a line end or a stamp fails here.
TEST_F(VorlunTest, LogAndConsoleAreExactAndFollowTheClock) {
  // A percent sign is text, never a format; WAIT moves the clock that the stamps show.
  WriteScript("INST.KJP", {"free text", "KJP BEGIN", "DISPLAY 'done 50%' %s", "WAIT 65", "DISPLAY %T", "KJP END"});
  // A bare /LF names the log after the script, hence INST.log for INST.KJP.
  Result r = Run({"INST.KJP", "/LF"}, "", "INST.log");
  EXPECT_EQ(r.exitCode, 0);
  const std::string date = "Monday February 2 1998";
  // The line before KJP BEGIN leaves no message. WAIT 65 moves 10:20:30 on by one minute and five
  // seconds, so the later stamps and the %T text read 10:21:35.
  std::string messages = "[10:20:30] Reading KJP-script\r\n"
                         "[10:20:30] Interpreting script\r\n"
                         "[10:20:30] done 50% %s \r\n"
                         "[10:21:35] <10:21:35> \r\n"
                         "[10:21:35] Script finished\r\n";
  // The console and the log carry the same stamped messages; only the frame around them differs.
  EXPECT_EQ(r.log, Header(date, "10:20:30") + messages + Trailer(date, "10:21:35"));
  EXPECT_EQ(r.console, kBanner + messages);

  // Appending keeps the earlier run and adds a second header.
  Result again = Run({"/LG", "INST.KJP", "/lf"}, "", "INST.log");
  // The clock starts at the same moment in each run, so the same messages are expected again. The
  // bare /lf gives the log its name, while /LG before it still makes the run append.
  EXPECT_EQ(again.log, r.log + Header(date, "10:20:30") + messages + Trailer(date, "10:21:35"));
}

// Each row is a command line with its exact console output and the log it may leave. A missing
// script name or an unknown option shows the help page, and the exit code is 0 there too.
TEST_F(VorlunTest, OptionMatrix) {
  WriteScript("A.KJP", {"KJP BEGIN", "DISPLAY 'from a'", "KJP END"});
  WriteScript("B.KJP", {"KJP BEGIN", "DISPLAY 'from b' $X", "DISPLAY $A $B", "KJP END"});
  // $B has no value, so the third line of B.KJP is passed over and the script still finishes.
  const std::string skipped = "[10:20:30] Variable does not exist, skipping line 3...\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string console;
    std::string logFile;  // empty: no log file may appear
  } cases[] = {
      {{}, kBanner + Usage(), ""},
      {{"/X", "A.KJP"}, kBanner + Usage(), ""},
      {{"/?"}, kBanner + Usage(), ""},
      {{"A.KJP", "/q!"}, "", ""},
      {{"A.KJP", "/LG"}, kBanner + "[10:20:30] Reading KJP-script\r\n[10:20:30] Interpreting script\r\n"
                                   "[10:20:30] from a \r\n[10:20:30] Script finished\r\n", ""},
      {{"/DX", "A.KJP", "/LFmylog.txt"}, kBanner + "[10:20:30] Reading KJP-script\r\n[10:20:30] Interpreting script\r\n"
                                                  "[10:20:30] from a \r\n[10:20:30] Script finished\r\n", "MYLOG.TXT"},
      // The last script name counts; $A=1 presets, $B without "=" is ignored.
      {{"A.KJP", "$X=x1", "$A=1", "$B", "B.KJP"},
       kBanner + "[10:20:30] Reading KJP-script\r\n[10:20:30] Interpreting script\r\n"
                 "[10:20:30] from b x1 \r\n" + skipped + "[10:20:30] Script finished\r\n", ""},
      // Quiet hides level 0.
      {{"/Q", "B.KJP", "$X=x1"}, kBanner + "[10:20:30] Reading KJP-script\r\n[10:20:30] Interpreting script\r\n"
                                            "[10:20:30] from b x1 \r\n[10:20:30] Script finished\r\n", ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // The cases share one work folder, so a log left by an earlier case would be taken for this
    // one's.
    for (const char* f : {"MYLOG.TXT", "A.log", "B.log"}) unlink(WorkFile(f).c_str());
    Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.console, c.console);
    // An empty logFile equals none of the names, so all three files must be absent. A bare /LG is
    // such a case: it opens no A.log by itself.
    for (const char* f : {"MYLOG.TXT", "A.log", "B.log"}) EXPECT_EQ(Exists(WorkFile(f)), c.logFile == f) << f;
  }
}

TEST_F(VorlunTest, VeryQuietStillLogsEverythingAndDebugTraceMarks) {
  WriteScript("A.KJP", {"KJP BEGIN", "SET $A = $NONE", "DISPLAY 'x'", "KJP END"});
  Result r = Run({"/Q!", "A.KJP", "/LF", "/V"}, "", "A.log");
  EXPECT_EQ(r.console, "");
  // Every level reaches the log; DISPLAY does nothing at all when very quiet.
  EXPECT_EQ(MessageTexts(r.log),
            (std::vector<std::string>{"Reading KJP-script", "Variable '$STARTPATH' set to 'C:\\WORK'.",
                                      "Variable '$SYSTEM' set to 'WIN95'.", "Variable '$WINDIR' set to 'C:\\WINDOWS'.",
                                      "Variable '$WININIDIR' set to 'C:\\WINDOWS'.",
                                      "Variable '$WINSYSDIR' set to 'C:\\WINDOWS\\SYSTEM'.", "Interpreting script",
                                      "Line 2: SET $A = $NONE",
                                      "Line 2: Variable '$NONE' does not exist.",
                                      "Variable does not exist, skipping line 2...", "Line 3: DISPLAY 'x'",
                                      "Script finished"}));

  // Here the trace marks are looked for on the console, so no log is asked for.
  Result d = Run({"/DEB", "A.KJP"});
  for (const char* marker : {"(01)\r\n", "(02)\r\n", "(03)\r\n", "(04)\r\n", "(05)\r\n", "Memory available: "}) {
    EXPECT_NE(d.console.find(marker), std::string::npos) << marker;
  }
  // The memory line belongs between the fourth and the fifth mark. A text that is not found gives
  // npos, the largest value, so the loop above is needed to notice a missing (05).
  EXPECT_LT(d.console.find("(04)"), d.console.find("Memory available: "));
  EXPECT_LT(d.console.find("Memory available: "), d.console.find("(05)"));
}

// DISPLAY puts a blank after each word, which is why the expected texts end in one. The preset
// $updated is found as $UPDATED because names are stored in upper case.
TEST_F(VorlunTest, SystemVariables) {
  EXPECT_EQ(Messages({"KJP BEGIN", "DISPLAY $SYSTEM $WINDIR $WININIDIR $WINSYSDIR $STARTPATH $UPDATED", "KJP END"}),
            (std::vector<std::string>{"WIN95 C:\\WINDOWS C:\\WINDOWS C:\\WINDOWS\\SYSTEM C:\\WORK NO "}));
  // A preset $SYSTEM keeps the others unset.
  EXPECT_EQ(Messages({"KJP BEGIN", "DISPLAY $SYSTEM $UPDATED", "DISPLAY $WINDIR", "KJP END"},
                     {"$SYSTEM=WINNT", "$updated=YES"}),
            (std::vector<std::string>{"Warning: '$SYSTEM' variable manually set by command line option!", "WINNT YES ",
                                      "Variable does not exist, skipping line 3..."}));
}

TEST_F(VorlunTest, ColouredBannerOnlyOnAnNtTerminal) {
  WriteScript("A.KJP", {"KJP BEGIN", "DISPLAY $SYSTEM", "KJP END"});
  // Terminal codes: bold white on green for the name, and below it the sequence that sets the
  // window title.
  const std::string coloured = "\x1b[1;37;42m ULBREK ";
  const std::string title = "\x1b]0;Ulbrek - VORLUN32\x07";
  Result plain95 = RunOnTerminal({"A.KJP"});
  EXPECT_NE(plain95.console.find("\r\n ULBREK\r\n"), std::string::npos) << plain95.console;
  EXPECT_EQ(plain95.console.find(coloured), std::string::npos);

  // This setting turns the test system into NT. Without it the checks below would mean nothing,
  // hence ASSERT; the root belongs to this test alone.
  ASSERT_TRUE(plat::ini::WriteString(root_ + "/system.ini", "Version", "Platform", "2"));
  Result nt = RunOnTerminal({"A.KJP"});
  EXPECT_NE(nt.console.find(coloured), std::string::npos) << nt.console;
  EXPECT_NE(nt.console.find(title), std::string::npos);
  // The script's own output confirms that the program took the system for NT.
  EXPECT_NE(nt.console.find("] WINNT "), std::string::npos);
  // Into a pipe the banner stays plain, even on NT.
  Result piped = Run({"A.KJP"});
  // Only the start is compared, because the messages follow the banner.
  EXPECT_EQ(piped.console.substr(0, kBanner.size()), kBanner);
  EXPECT_EQ(piped.console.find('\x1b'), std::string::npos);
}

// The single expected message also shows that the run stops before "Reading KJP-script".
TEST_F(VorlunTest, UnusableScriptsExitWithOne) {
  WriteFile("TEXT.KJP", "just text\r\n");
  WriteFile("OLD.KJP", "[ulbrek qtx]\r\nx=1\r\n");
  // The 1024 blanks push KJP BEGIN to offset 1024, where it no longer marks the file as a script.
  WriteFile("LATE.KJP", std::string(1024, ' ') + "KJP BEGIN\r\n");
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"NONE.KJP", "Error: Cannot find specified file: 'C:\\WORK\\NONE.KJP'"},
      {"TEXT.KJP", "Error: Script file format not reckognized: 'C:\\WORK\\TEXT.KJP'"},
      {"LATE.KJP", "Error: Script file format not reckognized: 'C:\\WORK\\LATE.KJP'"},
      {"OLD.KJP", "Error: This is an obsolete file format, previously used with 'QTXUPD'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The log name is the script name up to its dot, so LATE.KJP gives LATE.log.
    Result r = Run({c.script, "/LF"}, "", std::string(c.script).substr(0, std::string(c.script).find('.')) + ".log");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(MessageTexts(r.console), std::vector<std::string>{c.message});
    EXPECT_EQ(MessageTexts(r.log), std::vector<std::string>{c.message});
    // A refused script still gets a log that is closed with its trailer.
    EXPECT_NE(r.log.find("Log terminated: "), std::string::npos);
  }
}

TEST_F(VorlunTest, LogThatCannotBeOpened) {
  WriteScript("A.KJP", {"KJP BEGIN", "DISPLAY 'x'", "KJP END"});
  // A log in a folder that does not exist: one error, hidden when quiet, and no trailer anywhere.
  Result r = Run({"A.KJP", "/LFC:\\NOWHERE\\X.LOG"});
  // The error is the first stamped line, ahead of the progress lines.
  EXPECT_EQ(MessageTexts(r.console)[0], "Error: Cannot open log file: 'C:\\NOWHERE\\X.LOG', cannot find path!");
  EXPECT_EQ(r.console.find("Log terminated"), std::string::npos);
  Result q = Run({"A.KJP", "/Q", "/LFC:\\NOWHERE\\X.LOG"});
  EXPECT_EQ(q.console.find("Cannot open log file"), std::string::npos);
  // A log that cannot be opened does not stop the script, so the run still ends with 0.
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
}  // namespace vorlun::test
