/*
 * Translates between DOS and host paths and finds host files by name without regard to case. A
 * path that cannot be mapped becomes an empty string, so callers test for that instead of an
 * optional. CurrentHostDirectory alone falls back, first to getcwd and then to the root.
 */
#include "platform/proc/dos_paths.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <climits>

#include "platform/core/ascii.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace plat::proc::dos {

std::string FromHost(const std::string& hostPath) { return fs::DosFromHost(hostPath).value_or(std::string()); }

std::string ToHost(std::string_view dosPath) { return fs::HostFromDos(dosPath).value_or(std::string()); }

std::string CurrentHostDirectory() {
  if (auto host = fs::HostFromDos(fs::CurrentDirectory())) return *host;
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

void InitCurrentDirectoryFromHost() { fs::InitCurrentDirectory(); }

std::string WindowsHostDirectory() { return root::HostPath("c/WINDOWS"); }
std::string SystemHostDirectory() { return root::HostPath("c/WINDOWS/SYSTEM"); }

std::string FindNoCase(const std::string& hostFolder, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::string exact = (hostFolder == "/" ? "" : hostFolder) + "/" + std::string(name);
  if (access(exact.c_str(), F_OK) == 0) return exact;
  DIR* dir = opendir(hostFolder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (core::EqualNoCase(e->d_name, name)) {
      // readdir promises no order, so the smallest name in byte order wins: of Setup.so and
      // SETUP.so, a search for setup.so gives SETUP.so.
      if (found.empty() || strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;  // stable pick
    }
  }
  closedir(dir);
  if (found.empty()) return {};
  return (hostFolder == "/" ? "" : hostFolder) + "/" + found;
}

std::string HostFolderOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the cut at 0 would leave an empty string, so the root is returned by name.
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace plat::proc::dos
