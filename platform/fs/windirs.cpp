/*
 * Tells programs where the system folders are and gives them INI settings from files named by DOS
 * paths. The Windows and system folders are fixed, while the temporary folder is read from
 * system.ini again on each call. The profile calls turn the DOS name into a host path through
 * ProfilePath and pass that to plat::ini; without a host path the readers return the caller's
 * default and the writer returns false.
 */
#include "platform/fs/windirs.h"

#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace plat::fs {

std::string WindowsDirectory() { return "C:\\WINDOWS"; }
std::string SystemDirectory() { return "C:\\WINDOWS\\SYSTEM"; }

std::string TempDirectory() {
  std::string temp = ini::GetString(root::HostPath("system.ini"), "Paths", "Temp");
  std::optional<std::string> full;
  // An entry that FullPath refuses is treated like a missing one, so the default folder is used.
  if (!temp.empty()) full = FullPath(temp);
  std::string dir = full ? *full : WindowsDirectory() + "\\TEMP";
  // A root such as "T:\" already ends in a backslash and must not get a second one.
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

std::optional<std::string> ProfilePath(std::string_view dosFile) {
  // A colon counts too: "C:X.INI" names a drive, so it is passed on as written and not put in the
  // Windows folder.
  bool bare = dosFile.find_first_of("\\/:") == std::string_view::npos;
  std::string path = bare ? WindowsDirectory() + "\\" + std::string(dosFile) : std::string(dosFile);
  return HostFromDos(path);
}

std::string ProfileString(std::string_view dosFile, std::string_view section, std::string_view key,
                          std::string_view def) {
  auto host = ProfilePath(dosFile);
  if (!host) return std::string(def);
  return ini::GetString(*host, section, key, def);
}

long ProfileInt(std::string_view dosFile, std::string_view section, std::string_view key, long def) {
  auto host = ProfilePath(dosFile);
  if (!host) return def;
  return ini::GetInt(*host, section, key, def);
}

bool WriteProfileString(std::string_view dosFile, std::string_view section, std::string_view key,
                        std::string_view value) {
  auto host = ProfilePath(dosFile);
  return host && ini::WriteString(*host, section, key, value);
}

}  // namespace plat::fs
