// A module whose attach refuses.
#include "platform/proc/module.h"
#include "platform/proc/tests/modules/module_log.h"

namespace {

bool Attach(plat::proc::ModuleHandle) {
  LogEvent("fail-attach");
  // Logged before refusing, so the log shows the attach ran.
  return false;
}

// Its own word makes any detach of this module visible.
void Detach(plat::proc::ModuleHandle) { LogEvent("fail-detach"); }

int Anything() { return 1; }

}  // namespace

PLAT_MODULE_ATTACH(Attach)
PLAT_MODULE_DETACH(Detach)
PLAT_EXPORTS({"Anything", 1, PLAT_FN(Anything)})
