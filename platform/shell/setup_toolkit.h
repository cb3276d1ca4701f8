#pragma once
// The setup toolkit library msinsstf.dll, built in: it makes Program Manager groups and items,
// which it keeps in progman.ini under the system root ([Group NAME], ITEM=command line). Callers
// load it by name and bind these exports by name; each answers non-zero on success.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/callconv.h"

namespace plat::shell {

inline constexpr const char* kSetupToolkitName = "msinsstf";

// FInitializeInstall(instance, owner window): starts a session; the owner must be a window.
using FInitializeInstallFn = int(PLAT_STDCALL*)(uintptr_t instance, uint32_t ownerWindow);
// FCreateProgManGroupEx(group, group file or null, show): makes the group when it is missing.
using FCreateProgManGroupExFn = int(PLAT_STDCALL*)(const char* group, const char* groupFile, int show);
// FCreateProgManItemEx(group, reserved, item, command line, replace): makes the group as needed
// and puts the item into it.
using FCreateProgManItemExFn = int(PLAT_STDCALL*)(const char* group, int reserved, const char* item,
                                                  const char* commandLine, int replace);
// TerminateInstall(): ends the session.
using TerminateInstallFn = int(PLAT_STDCALL*)();

// Registers the built-in module (done once when the platform's shell library is loaded).
void RegisterSetupToolkit();

// What the Program Manager holds, for tests and tools.
struct ProgramItem {
  std::string name;
  std::string commandLine;
};
bool ProgramGroupExists(const std::string& group);
std::vector<ProgramItem> ProgramGroupItems(const std::string& group);

}  // namespace plat::shell
