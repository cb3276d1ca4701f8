#pragma once
// The guard driver as the configuration program reaches it: by its device name, to bracket the
// reading of a document with the two command words of the control request.
#include <cstdint>

namespace pelxcfg {

constexpr const char kGuardDevice[] = "\\\\.\\PELX95";
constexpr uint32_t kIoctlPelxControl = 0x921E;
constexpr uint32_t kPelxControlBeginRead = 0x50580001;
constexpr uint32_t kPelxControlEndRead = 0x50580002;

}  // namespace pelxcfg
