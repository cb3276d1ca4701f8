// A module that another module (and a program) links; its attach refuses when
// $TESTMOD_FAIL_BASE is 1.
#include "platform/proc/module.h"
#include "platform/proc/tests/modules/module_log.h"

extern "C" int BaseValue() { return 40; }

namespace {

bool Attach(plat::proc::ModuleHandle) {
  LogEvent("base-attach");
  return !EnvSet("TESTMOD_FAIL_BASE");
}

void Detach(plat::proc::ModuleHandle) { LogEvent("base-detach"); }

}  // namespace

PLAT_MODULE_ATTACH(Attach)
PLAT_MODULE_DETACH(Detach)
PLAT_EXPORTS({"BaseValue", 1, PLAT_FN(BaseValue)})
