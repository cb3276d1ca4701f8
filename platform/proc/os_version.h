#pragma once
// The operating system version that programs see: what the [Version] section of the system
// root's system.ini says (Platform, Major, Minor, Build, Csd), by default Windows 95.
#include <cstdint>
#include <string>

namespace plat::proc {

inline constexpr uint32_t kPlatformWindows = 1;  // the Windows 95 family
inline constexpr uint32_t kPlatformNt = 2;

struct OsVersion {
  uint32_t platform;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  std::string csd;  // service pack text, usually empty
};

OsVersion GetOsVersion();
// The packed form: major in the low byte, minor in the next, build in the high word (15 bits),
// the top bit set outside the NT platform.
uint32_t PackedOsVersion();

}  // namespace plat::proc
