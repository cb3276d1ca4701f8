#pragma once
// The shell's special folders, kept as the registry's shell-folder values: those of the current
// user under HKEY_CURRENT_USER, those of all users ("Common ...") under HKEY_LOCAL_MACHINE. On
// first use the missing values are set to folders below the Windows directory of the system root,
// and those folders are made.
#include <optional>
#include <string>
#include <string_view>

namespace plat::shell {

inline constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Sets every missing value and creates its folder; values already there are left as they are.
// False when the registry cannot be written.
bool EnsureShellFolders();
// A folder by its value name ("Programs", "Startup", "Common Programs", ...); "Common ..." names
// come from HKEY_LOCAL_MACHINE. Nothing when the value is missing after EnsureShellFolders.
std::optional<std::string> ShellFolder(std::string_view name);

}  // namespace plat::shell
