#pragma once
// Why the last call of proc on this thread failed, as a Windows error number (the suite shows
// and compares these numbers).
#include <cstdint>

#include "platform/fs/error.h"

namespace plat::proc {

using fs::kErrorAccessDenied;
using fs::kErrorFileNotFound;
using fs::kErrorFilenameTooLong;
using fs::kErrorInvalidParameter;
using fs::kErrorPathNotFound;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorModuleNotFound = 126;
inline constexpr uint32_t kErrorProcNotFound = 127;
inline constexpr uint32_t kErrorBadExeFormat = 193;
inline constexpr uint32_t kErrorDirectory = 267;
inline constexpr uint32_t kErrorDllInitFailed = 1114;

// The one last-error of the platform (that of plat::fs), set by proc's failures too.
inline uint32_t LastError() { return fs::LastError(); }

}  // namespace plat::proc
