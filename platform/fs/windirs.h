#pragma once
// The folders of the system drive that programs ask for, and INI files named by DOS paths.
#include <optional>
#include <string>
#include <string_view>

namespace plat::fs {

std::string WindowsDirectory();  // "C:\WINDOWS"
std::string SystemDirectory();   // "C:\WINDOWS\SYSTEM"
// "C:\WINDOWS\TEMP\" unless system.ini [Paths] Temp= names another folder; always ends in '\'.
std::string TempDirectory();

// The host path of an INI file named by a DOS path; a bare file name lies in the Windows
// directory ("WIN.INI" is C:\WINDOWS\WIN.INI).
std::optional<std::string> ProfilePath(std::string_view dosFile);
// The profile calls over ProfilePath (the rules of plat::ini).
std::string ProfileString(std::string_view dosFile, std::string_view section, std::string_view key,
                          std::string_view def = {});
long ProfileInt(std::string_view dosFile, std::string_view section, std::string_view key, long def);
bool WriteProfileString(std::string_view dosFile, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace plat::fs
