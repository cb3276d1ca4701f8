#pragma once
// What a shell command writes to its standard output, for tests that ask a real tool (an oracle)
// about a file we made; empty when the command could not be started.
#include <cstdio>
#include <string>

namespace plat::core::test {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace plat::core::test
