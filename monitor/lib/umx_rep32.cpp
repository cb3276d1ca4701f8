// UmxRep32.so: the incident report of the monitor's alerts.
#include "monitor/lib/report.h"
#include "platform/proc/module.h"

PLAT_EXPORTS({"RepMain", 1, PLAT_FN(RepMain)})
