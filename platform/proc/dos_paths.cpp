#include "platform/proc/dos_paths.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <climits>

#include "platform/ini/ini.h"
#include "platform/root/root.h"

// Until the DOS namespace of platform/fs is linked here, drives come straight from drives.ini
// and the current directory is the host's.
namespace plat::proc::dos {
namespace {

struct Drive {
  char letter;
  std::string folder;  // host, no trailing slash except for "/"
};

std::vector<Drive> Drives() {
  std::string file = root::HostPath("drives.ini");
  std::vector<Drive> drives;
  for (const std::string& section : ini::Sections(file)) {
    if (section.size() != 1 || !isalpha(static_cast<unsigned char>(section[0]))) continue;
    std::string path = ini::GetString(file, section, "Path");
    if (path.empty()) continue;
    if (path[0] != '/') path = root::Path() + "/" + path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    drives.push_back({static_cast<char>(toupper(static_cast<unsigned char>(section[0]))), path});
  }
  return drives;
}

bool IsPrefixFolder(const std::string& folder, const std::string& path) {
  if (folder == "/") return path[0] == '/';
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::string FromHost(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return {};
  const std::vector<Drive> drives = Drives();
  const Drive* best = nullptr;
  for (const Drive& d : drives) {
    if (IsPrefixFolder(d.folder, hostPath) && (!best || d.folder.size() > best->folder.size())) best = &d;
  }
  if (!best) return {};
  std::string rest = best->folder == "/" ? hostPath.substr(1) : hostPath.substr(best->folder.size());
  while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  std::string dos(1, best->letter);
  dos += ":\\";
  for (char c : rest) dos += c == '/' ? '\\' : c;
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  return dos;
}

std::string ToHost(std::string_view dosPath) {
  std::string path(dosPath);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::string base;
  std::string rest;
  if (path.size() >= 2 && path[1] == ':' && isalpha(static_cast<unsigned char>(path[0]))) {
    char letter = static_cast<char>(toupper(static_cast<unsigned char>(path[0])));
    for (const Drive& d : Drives()) {
      if (d.letter == letter) base = d.folder;
    }
    if (base.empty()) return {};
    rest = path.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      // Drive-relative: the host current directory when it lies on that drive.
      std::string cwd = CurrentHostDirectory();
      std::string cwdDos = FromHost(cwd);
      if (!cwdDos.empty() && toupper(static_cast<unsigned char>(cwdDos[0])) == letter) base = cwd;
    }
  } else if (!path.empty() && path[0] == '\\') {
    std::string cwdDos = FromHost(CurrentHostDirectory());
    if (cwdDos.empty()) return {};
    return ToHost(cwdDos.substr(0, 2) + path);
  } else {
    base = CurrentHostDirectory();
    rest = path;
  }
  std::string host = base;
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = rest.find('\\', i);
    if (j == std::string::npos) j = rest.size();
    std::string part = rest.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (host.size() > base.size()) host = HostFolderOf(host);
      continue;
    }
    std::string found = FindNoCase(host, part);
    host = found.empty() ? (host == "/" ? "/" + part : host + "/" + part) : found;
  }
  return host;
}

std::string CurrentHostDirectory() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return "/";
  return buf;
}

void InitCurrentDirectoryFromHost() {}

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
    if (strlen(e->d_name) == name.size() && strncasecmp(e->d_name, name.data(), name.size()) == 0) {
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
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace plat::proc::dos
