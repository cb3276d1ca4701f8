/*
 * Checks the splitting and quoting of command lines in three ways: joined lists must split back
 * into themselves, quoting must agree with Python's, and hand-written lines must give known words.
 * One table of argument lists feeds the first two checks, so a list added there is tested by both.
 * The hand-written lines cover input that the joiner might never write, such as an unclosed quote.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/proc/command_line.h"
#include "platform/proc/program_main.h"

namespace proc = plat::proc;
using Strings = std::vector<std::string>;

// Tricky argument lists; each must come back whole through a command line.
const std::vector<Strings> kArgumentLists = {
    {"PROG.EXE"},
    {"PROG.EXE", ""},
    {"PROG.EXE", "a b", "c"},
    {"C:\\Program Files\\Suite\\PROG.EXE", "/S", "C:\\"},
    {"PROG.EXE", "say \"hi\""},
    {"PROG.EXE", "\""},
    {"PROG.EXE", "\"\""},
    {"PROG.EXE", "back\\slash"},
    {"PROG.EXE", "trailing\\"},
    {"PROG.EXE", "trailing blank\\"},
    {"PROG.EXE", "two\\\\ ", "\\\\\\\"", "\\"},
    {"PROG.EXE", "tab\there", " lead", "trail "},
    {"PROG.EXE", "a\\\"b", "a\\\\\"b c"},
    {"PROG.EXE", "'quoted'", "`grave`", "$HOME", ";", "|", "&&", "*.*"},
    {"PROG.EXE", "", "", "x"},
};

TEST(CommandLine, ArgumentListsComeBackWhole) {
  for (const Strings& argv : kArgumentLists) {
    std::string line = proc::JoinCommandLine(argv);
    EXPECT_EQ(proc::SplitCommandLine(line), argv) << line;
  }
  // And random lists over the characters that matter.
  std::mt19937 rng(1995);
  // An array of single characters, not a string literal, so sizeof is 6 and no terminating zero
  // gets into the arguments.
  const char alphabet[] = {'a', ' ', '\t', '"', '\\', '\''};
  for (int round = 0; round < 2000; ++round) {
    // The program word stays a plain "P" because it follows other rules: backslashes before a
    // quote do not escape it there. Lengths run from 0 to 6, so empty arguments come up too.
    Strings argv{"P"};
    int count = static_cast<int>(rng() % 4);
    for (int i = 0; i < count; ++i) {
      std::string arg;
      int len = static_cast<int>(rng() % 7);
      for (int k = 0; k < len; ++k) arg += alphabet[rng() % sizeof alphabet];
      argv.push_back(arg);
    }
    std::string line = proc::JoinCommandLine(argv);
    ASSERT_EQ(proc::SplitCommandLine(line), argv) << line;
  }
}

// Python's list2cmdline writes arguments by the same run-time rules; ours must match it.
TEST(CommandLine, QuotingMatchesPythonsList2cmdline) {
  std::string script = "import subprocess,sys\nargs=[]\n";
  std::string expected;
  for (const Strings& argv : kArgumentLists) {
    // The program word is left out, since QuoteArgument is for arguments. A list of the program
    // alone leaves an empty tail and expects an empty line.
    Strings tail(argv.begin() + 1, argv.end());
    script += "args.append([";
    for (const std::string& a : tail) {
      // Bytes are written as numbers so that quotes and backslashes need no Python escaping: "a b"
      // becomes bytes([97,32,98,]).
      script += "bytes([";
      for (unsigned char c : a) script += std::to_string(c) + ",";
      script += "]).decode(),";
    }
    script += "])\n";
    std::string joined;
    for (const std::string& a : tail) joined += (joined.empty() && &a == &tail[0] ? "" : " ") + proc::QuoteArgument(a);
    expected += joined + "\n";
  }
  script += "for a in args: sys.stdout.write(subprocess.list2cmdline(a)+'\\n')\n";
  std::string path = testing::TempDir() + "/list2cmdline.py";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(script.c_str(), f);
  fclose(f);
  FILE* p = popen(("python3 " + path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Waits for the script and checks its exit status, so a missing python3 fails here and not as a
  // difference in the text.
  ASSERT_EQ(pclose(p), 0);
  EXPECT_EQ(out, expected);
}

TEST(CommandLine, HandWrittenLinesSplitByTheRunTimeRules) {
  struct Case {
    const char* line;
    Strings argv;
  };
  // Backslashes count only in front of a quote, where each pair gives one. Three and a quote give
  // one backslash and a plain quote; four and a quote give two, and the quote opens a quoted part.
  const Case cases[] = {
      {"P \"a b c\" d e", {"P", "a b c", "d", "e"}},
      {"P \"ab\\\"c\" \"\\\\\" d", {"P", "ab\"c", "\\", "d"}},
      {"P a\\\\\\b d\"e f\"g h", {"P", "a\\\\\\b", "de fg", "h"}},
      {"P a\\\\\\\"b c d", {"P", "a\\\"b", "c", "d"}},
      {"P a\\\\\\\\\"b c\" d e", {"P", "a\\\\b c", "d", "e"}},
      // "" inside quotes is one quote and ends the quoting.
      {"P \"a\"\"b c\"", {"P", "a\"b", "c"}},
      {"P \"\"\"\"", {"P", "\""}},
      {"P \"\"", {"P", ""}},
      {"P \"unterminated arg", {"P", "unterminated arg"}},
      // The program word: quotes group, backslashes stay.
      {"\"C:\\Program Files\\X.EXE\" /S", {"C:\\Program Files\\X.EXE", "/S"}},
      {"C:\\DIR\\\"X\".EXE", {"C:\\DIR\\X.EXE"}},
      {"  \tP\t a  ", {"P", "a"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(proc::SplitCommandLine(c.line), c.argv) << c.line;
}

TEST(CommandLine, ArgumentsFollowTheProgramWord) {
  struct Case {
    const char* line;
    const char* arguments;
  };
  // A blank inside a quoted program word does not end it, so the cut in the second line comes
  // after the closing quote.
  const Case cases[] = {
      {"QTX95.EXE /S C:\\", "/S C:\\"},
      {"\"C:\\Program Files\\QTX95.EXE\"   /S", "/S"},
      {"  PELX95 ", ""},
      {"VORLUN32", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(proc::ArgumentsOf(c.line), c.arguments) << c.line;
}
