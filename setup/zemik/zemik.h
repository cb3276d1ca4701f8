#pragma once
// ZEMIK: what the uninstaller calls before it removes the suite's files: it ends the two
// resident programs, deletes the files the suite made after installation and removes the
// uninstall log entry of SETUP.INI.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/callconv.h"

namespace zemik {

// The installation directory named after "-c" (or "-C") of a command line, ending in '\'; empty
// when there is none.
std::string InstallDirectoryFrom(std::string_view commandLine);
// The same for this process's command line.
std::string GetInstallDirectory();

extern "C" {
PLAT_STDCALL int32_t UninstInitialize(uint32_t, uint32_t, uint32_t);
PLAT_STDCALL int32_t UninstUnInitialize(uint32_t, uint32_t, uint32_t);
}

}  // namespace zemik
