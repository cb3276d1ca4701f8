// A plug-in command library for the tests: each command answers through its buffer.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/bounded.h"
#include "platform/core/callconv.h"
#include "platform/proc/module.h"

namespace {

uint8_t PLAT_STDCALL Answer(char* buffer) {
  plat::core::CopyBounded(buffer, 512, "$X=value");
  return 0;
}

// Exported by its decorated name only: found for MyCmd, not for MYCMD.
uint8_t PLAT_STDCALL MyCmd(char* buffer) {
  std::string text = "$MY=[" + std::string(buffer) + "]";
  plat::core::CopyBounded(buffer, 512, text);
  return 0;
}

uint8_t PLAT_STDCALL Fail(char* buffer) {
  plat::core::CopyBounded(buffer, 512, "disk full");
  return 1;
}

// Fills the whole buffer without a NUL: the caller must not read past it.
uint8_t PLAT_STDCALL Flood(char* buffer) {
  memset(buffer, 'A', 512);
  return 1;
}

}  // namespace

PLAT_EXPORTS({"Answer", 0, PLAT_FN(Answer)}, {"_MyCmd@4", 0, PLAT_FN(MyCmd)}, {"Fail_", 0, PLAT_FN(Fail)},
             {"Flood", 0, PLAT_FN(Flood)})
