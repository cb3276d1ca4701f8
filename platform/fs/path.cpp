/*
 * Translates between DOS paths and host paths. A DOS path is first parsed as text into a drive and
 * parts, with relative ones completed from the current directory of their drive, then walked on
 * the host part by part to find the real names. The way back makes a host path canonical, picks
 * the drive whose folder holds it and looks up each name. The current directories live in one
 * table under g_mutex and are set up afresh when the system root changes.
 */
#include "platform/fs/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/fs/dirlist.h"
#include "platform/fs/drives.h"
#include "platform/fs/error.h"
#include "platform/fs/names.h"
#include "platform/fs/path_parse.h"
#include "platform/root/root.h"

namespace plat::fs {
namespace {

// Current directories: per drive the path below its root ("" or "\DIR\SUB").
struct CurrentDirs {
  std::string root;  // the system root they belong to
  char drive = 'C';
  std::string dirs[26];
};

// Recursive because holders of the lock call functions that take it again, as SetCurrentDirectory
// does through ParseDosPath.
std::recursive_mutex g_mutex;
CurrentDirs g_cwd;

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSep(char c) { return c == '\\' || c == '/'; }

void InitFromHostLocked();

// Call with g_mutex held and keep it while using the reference.
CurrentDirs& Cwd() {
  if (g_cwd.root != root::Path()) InitFromHostLocked();
  return g_cwd;
}

void InitFromHostLocked() {
  g_cwd = CurrentDirs{};
  // Set before anything can fail: an early return then leaves C: and root folders as a valid state
  // that Cwd does not rebuild on each call.
  g_cwd.root = root::Path();
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return;
  std::optional<std::string> dos = DosFromHost(buf);
  if (!dos || dos->size() < 3) return;
  g_cwd.drive = (*dos)[0];
  // "C:\DIR" is kept as "\DIR"; "C:\" alone, three characters, as an empty string.
  g_cwd.dirs[g_cwd.drive - 'A'] = dos->size() > 3 ? dos->substr(2) : std::string();
}

std::nullopt_t None(uint32_t code) {
  SetLastError(code);
  return std::nullopt;
}

// Follows the parts from the drive's host folder down, gathering host, long and short paths
// together. Only the last part may be missing, and only when mustExist is false; the result then
// describes where a new file or folder would go.
std::optional<Resolved> Walk(const detail::ParsedPath& p, bool mustExist) {
  Resolved r;
  r.drive = p.drive;
  r.dosPath = detail::JoinDosPath(p.drive, p.parts, p.parts.size());
  std::optional<Drive> drive = FindDrive(p.drive);
  if (!drive) return None(kErrorPathNotFound);
  if (drive->hostPath.empty()) return None(kErrorNotReady);
  struct stat st;
  if (stat(drive->hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    // A removable or CD drive without its folder counts as a drive with no medium in it; for other
    // types the path is simply not there.
    bool media = drive->type == DriveType::kRemovable || drive->type == DriveType::kCdrom;
    return None(media ? kErrorNotReady : kErrorPathNotFound);
  }
  std::string host = drive->hostPath;
  r.readOnlyMedium = drive->type == DriveType::kCdrom;
  r.longPath = r.shortPath = std::string(1, p.drive) + ":";
  r.exists = r.isDirectory = true;
  for (size_t i = 0; i < p.parts.size(); ++i) {
    const std::string& part = p.parts[i];
    bool last = i + 1 == p.parts.size();
    std::optional<detail::DirEntry> e = detail::FindInHostDir(host, part);
    if (!e) {
      if (!last) return None(kErrorPathNotFound);
      if (mustExist) return None(kErrorFileNotFound);
      // A host file that has no DOS name is not there for DOS programs, nor may they replace it.
      if (lstat(detail::JoinHost(host, part).c_str(), &st) == 0) return None(kErrorAccessDenied);
      r.exists = r.isDirectory = false;
      r.hostPath = detail::JoinHost(host, part);
      r.longPath += "\\" + part;
      r.shortPath += "\\" + part;
      r.lastName = part;
      return r;
    }
    host = detail::JoinHost(host, e->hostName);
    r.longPath += "\\" + e->longName;
    r.shortPath += "\\" + e->shortName;
    bool isDir = e->isDirectory;
    if (!last && !isDir) return None(kErrorPathNotFound);
    if (last) {
      r.isDirectory = isDir;
      // The name as typed, not as stored: MoveFile takes a new spelling from it. It stays empty
      // for a root.
      r.lastName = part;
    }
  }
  // The paths began as "C:" without a separator, which only a root still needs.
  if (p.parts.empty()) {
    r.longPath += "\\";
    r.shortPath += "\\";
  }
  r.hostPath = host;
  return r;
}

}  // namespace

namespace detail {

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string s = dir;
  if (s.empty() || s.back() != '/') s += '/';
  s += name;
  return s;
}

std::string JoinDosPath(char drive, const std::vector<std::string>& parts, size_t count) {
  std::string s(1, drive);
  s += ":\\";
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

// Works on text alone apart from the current directories, so "C:\NONE\..\X" becomes C:\X whether
// or not NONE exists. wildLast allows wildcards in the last part.
std::optional<ParsedPath> ParseDosPath(std::string_view path, bool wildLast) {
  if (path.empty()) return None(kErrorPathNotFound);
  // Two leading separators would name a network share, which has no drive letter.
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) return None(kErrorPathNotFound);
  ParsedPath p;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CurrentDirs& cwd = Cwd();
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    if (!IsLetter(path[0])) return None(kErrorInvalidName);
    p.drive = UpperLetter(path[0]);
    rest = path.substr(2);
  } else {
    p.drive = cwd.drive;
  }
  std::string full;
  // With "\DIR" current on C:, "C:FILE" becomes "\DIR\FILE"; "\FILE" takes only the drive.
  if (rest.empty() || !IsSep(rest[0])) {
    full = cwd.dirs[p.drive - 'A'];
    full += '\\';
  }
  full += rest;
  p.trailingSeparator = !rest.empty() && IsSep(rest.back());

  std::vector<std::string> raw;
  size_t i = 0;
  while (i < full.size()) {
    while (i < full.size() && IsSep(full[i])) ++i;
    size_t j = i;
    while (j < full.size() && !IsSep(full[j])) ++j;
    if (j > i) raw.emplace_back(full.substr(i, j - i));
    i = j;
  }
  for (size_t k = 0; k < raw.size(); ++k) {
    std::string part = raw[k];
    if (part == ".") continue;
    if (part == "..") {
      // At the root ".." has nothing to remove and is ignored.
      if (!p.parts.empty()) p.parts.pop_back();
      continue;
    }
    bool last = k + 1 == raw.size();
    // Trailing dots and blanks are dropped, except from a pattern ("*." means "no extension").
    if (!(wildLast && last && HasWildcards(part))) {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
    }
    // A part of only dots or blanks, such as "...", is gone by now.
    if (part.empty()) continue;
    std::string check = part;
    if (wildLast && last) {
      // Only the copy is changed: "FILE?.*" is checked as "FILE_._", so the wildcards pass while
      // other forbidden characters are still refused.
      for (char& c : check) if (c == '*' || c == '?') c = '_';
      while (check.size() > 1 && (check.back() == '.' || check.back() == ' ')) check.pop_back();
    }
    if (!IsValidLongName(check)) return None(kErrorInvalidName);
    p.parts.push_back(std::move(part));
  }
  // One more for the terminating NUL, so 259 characters are the most that pass.
  if (JoinDosPath(p.drive, p.parts, p.parts.size()).size() + 1 > kMaxPath) {
    return None(kErrorFilenameTooLong);
  }
  return p;
}

}  // namespace detail

std::optional<std::string> FullPath(std::string_view path) {
  auto p = detail::ParseDosPath(path, true);
  if (!p) return std::nullopt;
  return detail::JoinDosPath(p->drive, p->parts, p->parts.size());
}

std::optional<Resolved> Resolve(std::string_view path) {
  auto p = detail::ParseDosPath(path, false);
  if (!p) return std::nullopt;
  return Walk(*p, false);
}

std::optional<Resolved> ResolveExisting(std::string_view path) {
  auto p = detail::ParseDosPath(path, false);
  if (!p) return std::nullopt;
  return Walk(*p, true);
}

std::optional<std::string> HostFromDos(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return std::nullopt;
  return r->hostPath;
}

std::optional<std::string> ShortPath(std::string_view dosPath) {
  auto r = ResolveExisting(dosPath);
  if (!r) return std::nullopt;
  return r->shortPath;
}

std::optional<std::string> LongPath(std::string_view dosPath) {
  auto r = ResolveExisting(dosPath);
  if (!r) return std::nullopt;
  return r->longPath;
}

std::optional<std::string> DosFromHost(std::string_view hostPath) {
  std::string abs(hostPath);
  if (abs.empty()) return None(kErrorPathNotFound);
  if (abs[0] != '/') {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return None(kErrorPathNotFound);
    abs = detail::JoinHost(buf, abs);
  }
  // Canonical form, so that it compares with the drive folders; a missing last name is kept.
  char buf[PATH_MAX];
  std::string canon;
  // realpath fails for a name that does not exist, so then only its parent is made canonical and
  // the name is put back.
  if (realpath(abs.c_str(), buf)) {
    canon = buf;
  } else {
    while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    size_t slash = abs.rfind('/');
    std::string parent = slash == 0 ? "/" : abs.substr(0, slash);
    if (!realpath(parent.c_str(), buf)) return None(kErrorPathNotFound);
    canon = detail::JoinHost(buf, abs.substr(slash + 1));
  }
  const Drive* best = nullptr;
  std::vector<Drive> drives = AllDrives();
  for (const Drive& d : drives) {
    if (d.hostPath.empty()) continue;
    // The slash test keeps /data/cd out of a drive at /data/c.
    bool inside = d.hostPath == "/" ||
                  (canon.compare(0, d.hostPath.size(), d.hostPath) == 0 &&
                   (canon.size() == d.hostPath.size() || canon[d.hostPath.size()] == '/'));
    // Drive folders may lie inside one another; the deepest one gives the shortest DOS path.
    if (inside && (!best || d.hostPath.size() > best->hostPath.size())) best = &d;
  }
  if (!best) return None(kErrorPathNotFound);
  std::string dos(1, best->letter);
  dos += ":";
  std::string host = best->hostPath;
  std::string_view rest = std::string_view(canon).substr(best->hostPath == "/" ? 0 : best->hostPath.size());
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == '/') ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != '/') ++j;
    if (j == i) break;
    std::string_view name = rest.substr(i, j - i);
    std::optional<detail::DirEntry> found = detail::FindHostName(host, name);
    // A name that is not found is accepted only at the end, where it may be one still to be
    // created.
    if (found) {
      dos += "\\" + found->longName;
    } else if (j == rest.size() && IsValidLongName(name)) {
      dos += "\\";
      dos += name;
    } else {
      return None(found || j == rest.size() ? kErrorInvalidName : kErrorPathNotFound);
    }
    // Goes on with the host name; the DOS name may be spelled differently.
    host = detail::JoinHost(host, name);
    i = j;
  }
  if (dos.size() == 2) dos += "\\";
  if (dos.size() + 1 > kMaxPath) return None(kErrorFilenameTooLong);
  return dos;
}

std::string CurrentDirectory() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CurrentDirs& cwd = Cwd();
  return CurrentDirectoryOf(cwd.drive);
}

std::string CurrentDirectoryOf(char drive) {
  drive = UpperLetter(drive);
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  CurrentDirs& cwd = Cwd();
  // Anything but a letter means the current drive.
  if (drive < 'A' || drive > 'Z') drive = cwd.drive;
  const std::string& d = cwd.dirs[drive - 'A'];
  return std::string(1, drive) + ":" + (d.empty() ? std::string("\\") : d);
}

char CurrentDrive() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return Cwd().drive;
}

bool SetCurrentDirectory(std::string_view dosPath) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Resolved before anything is changed, so a failure leaves the current directory as it was.
  auto r = ResolveExisting(dosPath);
  if (!r) return false;
  if (!r->isDirectory) return Failed(kErrorPathNotFound);
  CurrentDirs& cwd = Cwd();
  cwd.drive = r->drive;
  cwd.dirs[r->drive - 'A'] = r->dosPath.size() > 3 ? r->dosPath.substr(2) : std::string();
  // The host directory follows where it can; the DOS view is what counts.
  int followed = chdir(r->hostPath.c_str());
  (void)followed;
  return true;
}

bool SetCurrentDrive(char drive) {
  drive = UpperLetter(drive);
  if (drive < 'A' || drive > 'Z' || !FindDrive(drive)) return Failed(kErrorInvalidDrive);
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Goes through the folder remembered for the drive; if that is gone, the call fails and the
  // current drive stays.
  return SetCurrentDirectory(CurrentDirectoryOf(drive));
}

void InitCurrentDirectory() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  InitFromHostLocked();
}

}  // namespace plat::fs
