#pragma once
// What passes between the guard agent, the guard configuration program and the guard driver is
// the driver's protocol; the guard's code names its records and codes as guard::.
#include "platform/devices/pelx_records.h"

namespace guard {
using namespace plat::devices::pelx;
}  // namespace guard
