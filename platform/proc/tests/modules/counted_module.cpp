// A module with attach and detach, exports by decorated name, by ordinal, and by ordinal only.
#include <cstring>

#include "platform/core/bounded.h"
#include "platform/proc/module.h"
#include "platform/proc/tests/modules/module_log.h"

namespace {

bool Attach(plat::proc::ModuleHandle self) {
  LogEvent(self == plat::proc::ThisModule() ? "attach" : "attach-without-self");
  return true;
}

void Detach(plat::proc::ModuleHandle) { LogEvent("detach"); }

#if defined(__i386__)
#define STDCALL __attribute__((stdcall))
#else
#define STDCALL
#endif

int STDCALL Add(int a, int b) { return a + b; }
int Multiply(int a, int b) { return a * b; }
int Secret() { return 4711; }

// The module's own file, found through its own handle.
int OwnPath(char* buffer, int size) {
  plat::core::CopyBounded(buffer, static_cast<size_t>(size), plat::proc::ModuleFileName(plat::proc::ThisModule()));
  return static_cast<int>(strlen(buffer));
}

}  // namespace

PLAT_MODULE_ATTACH(Attach)
PLAT_MODULE_DETACH(Detach)
PLAT_EXPORTS({"_Add@8", 0, PLAT_FN(Add)}, {"Multiply", 7, PLAT_FN(Multiply)}, {nullptr, 3, PLAT_FN(Secret)},
             {"OwnPath", 0, PLAT_FN(OwnPath)})
