#pragma once
// Runs the real VORLUN32 on scripts in C:\WORK of a fresh system root, on the test clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlun::test {

// Monday February 2 1998, 10:20:30 UTC.
inline constexpr long long kStartMs = 886414830000LL;

struct Result {
  int exitCode = -1;
  std::string console;
  std::string log;  // WORK\<log file> when asked for
};

class VorlunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Host path of a file in C:\WORK.
  std::string WorkFile(const std::string& name) const { return work_ + "/" + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& hostPath) const;
  // A script from lines joined with CR LF (each line ended).
  void WriteScript(const std::string& name, const std::vector<std::string>& lines) const;
  Result Run(const std::vector<std::string>& args, const std::string& input = "",
             const std::string& logName = "") const;
  // The same with standard output on a terminal (stdin and stdout on one pseudo-terminal).
  Result RunOnTerminal(const std::vector<std::string>& args) const;
  // Runs lines as T.KJP with /LF and returns the message texts of the log, less the three
  // progress lines.
  std::vector<std::string> Messages(const std::vector<std::string>& lines, const std::vector<std::string>& more = {});
  // The texts of "[hh:mm:ss] text" lines.
  static std::vector<std::string> MessageTexts(const std::string& text);

  std::vector<std::string> Environment() const;

  std::string root_;
  std::string work_;
};

}  // namespace vorlun::test
