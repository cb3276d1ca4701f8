// A module that links the base module.
#include "platform/proc/module.h"
#include "platform/proc/tests/modules/module_log.h"

extern "C" int BaseValue();

namespace {

bool Attach(plat::proc::ModuleHandle) {
  // A word of its own keeps this attach apart from base-attach in the shared log.
  LogEvent("user-attach");
  return true;
}

void Detach(plat::proc::ModuleHandle) { LogEvent("user-detach"); }

// 40 from the base module plus 2 gives 42.
int UserValue() { return BaseValue() + 2; }

}  // namespace

PLAT_MODULE_ATTACH(Attach)
PLAT_MODULE_DETACH(Detach)
PLAT_EXPORTS({"UserValue", 1, PLAT_FN(UserValue)})
