/*
 * Registers the VWIN32 class once per process, even when several threads call together.
 */
#include "platform/devices/standard_devices.h"

#include <mutex>

#include "platform/devices/vwin32.h"

namespace plat::devices {

void RegisterStandardDevices() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterVwin32Device(); });
}

}  // namespace plat::devices
