#include "monitor/app/command_line.h"

#include <cstring>

namespace vantumx {

bool HasNoLogo(const char* commandLine) { return commandLine && std::strstr(commandLine, "/NOLOGO"); }

uint32_t StartDelayMs(const char* commandLine) {
  const char* sw = commandLine ? std::strstr(commandLine, "/DELAY:") : nullptr;
  if (!sw) return 0;
  const char* p = sw + 7;
  if (!*p) return 5000;
  while (*p == ' ' || *p == '\t') ++p;
  // Bounded so that the product stays within 32 bits; a longer wait is no wait anyone asked for.
  uint32_t seconds = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    seconds = seconds * 10 + static_cast<uint32_t>(*p - '0');
    if (seconds > 4000000) return 0;
  }
  return seconds * 1000;
}

}  // namespace vantumx
