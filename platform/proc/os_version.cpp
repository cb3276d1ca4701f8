/*
 * Builds the version from system.ini on each call, with Windows 95 values as defaults.
 */
#include "platform/proc/os_version.h"

#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace plat::proc {
namespace {

// A negative number yields def, since the result is unsigned.
uint32_t Field(const std::string& file, const char* key, long def) {
  long v = ini::GetInt(file, "Version", key, def);
  return v < 0 ? static_cast<uint32_t>(def) : static_cast<uint32_t>(v);
}

}  // namespace

OsVersion GetOsVersion() {
  std::string file = root::HostPath("system.ini");
  OsVersion v;
  v.platform = Field(file, "Platform", kPlatformWindows);
  v.major = Field(file, "Major", 4);
  v.minor = Field(file, "Minor", 0);
  v.build = Field(file, "Build", 950);
  v.csd = ini::GetString(file, "Version", "Csd");
  return v;
}

uint32_t PackedOsVersion() {
  OsVersion v = GetOsVersion();
  // The defaults 4, 0 and 950 (0x3B6) give 0x03B60004, and the top bit makes that 0x83B60004.
  uint32_t packed = (v.major & 0xFF) | (v.minor & 0xFF) << 8 | (v.build & 0x7FFF) << 16;
  if (v.platform != kPlatformNt) packed |= 0x80000000u;
  return packed;
}

}  // namespace plat::proc
