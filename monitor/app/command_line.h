#pragma once
// The two switches of VANTUMX, each found by a case-sensitive search anywhere in the line.
#include <cstdint>

namespace vantumx {

bool HasNoLogo(const char* commandLine);
// Milliseconds to wait before the monitor starts: 5000 for "/DELAY:" ending the line, the
// decimal seconds after the colon times 1000 otherwise, 0 without the switch or a number.
uint32_t StartDelayMs(const char* commandLine);

}  // namespace vantumx
