// The command interpreter's batch text and the splitting of each line into arguments, from
// anywhere: lines never hold a line end or come out blank, and every split line joined again
// splits back into the same words.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/proc/command_interpreter.h"
#include "platform/proc/command_line.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = plat::proc::BatchLines(text);
  Check(lines.size() <= size);
  for (const std::string& line : lines) {
    Check(line.find('\n') == std::string::npos);
    Check(line.find_first_not_of(" \t") != std::string::npos);
  }
  for (std::string_view line : lines.empty() ? std::vector<std::string>{std::string(text)} : lines) {
    std::vector<std::string> words = plat::proc::SplitCommandLine(line);
    Check(words.size() <= line.size() + 1);
    if (words.empty()) continue;
    std::string joined = plat::proc::JoinCommandLine(words);
    Check(plat::proc::SplitCommandLine(joined) == words);
    for (size_t i = 1; i < words.size(); ++i) {
      Check(plat::proc::SplitCommandLine("x " + plat::proc::QuoteArgument(words[i])) ==
            std::vector<std::string>({"x", words[i]}));
    }
  }
  return 0;
}
