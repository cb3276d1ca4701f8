#pragma once
// DOS paths over the drive map. A DOS path may name a drive ("C:\DIR", "C:DIR" relative to that
// drive's current directory, "C:" alone for that directory), start at the current drive's root
// ("\DIR") or at the current directory ("DIR"); '\' and '/' both separate; "." and ".." are taken
// lexically and never climb above the drive's root; trailing dots and blanks of a component are
// dropped. Components are looked up without regard to case, by long or 8.3 name.
// Failures return nullopt/false and set LastError().
#include <optional>
#include <string>
#include <string_view>

namespace plat::fs {

// The full DOS path ("C:\DIR\FILE.EXT"), taken lexically: nothing needs to exist, and the last
// component may be a pattern.
std::optional<std::string> FullPath(std::string_view path);

struct Resolved {
  char drive = 0;
  std::string dosPath;    // full DOS path, components as the caller wrote them
  std::string longPath;   // the same with each existing component's long name as shown
  std::string shortPath;  // the same with each existing component's 8.3 name
  std::string hostPath;   // the host path; for a missing last component, its name as written
  std::string lastName;   // the last component as written (empty for a drive root)
  bool exists = false;    // the last component exists
  bool isDirectory = false;
  bool readOnlyMedium = false;  // a cdrom drive: nothing on it is written
};
// Resolves a path whose folders exist; the last component may be missing.
std::optional<Resolved> Resolve(std::string_view path);
// Resolves a path that must exist.
std::optional<Resolved> ResolveExisting(std::string_view path);

std::optional<std::string> HostFromDos(std::string_view dosPath);
// The DOS path of a host path (relative ones start at the host's current directory): the drive
// whose folder is the longest prefix, then each component by its long name as shown.
std::optional<std::string> DosFromHost(std::string_view hostPath);
// The 8.3 form and the long form of an existing path.
std::optional<std::string> ShortPath(std::string_view dosPath);
std::optional<std::string> LongPath(std::string_view dosPath);

// The process's current directory ("C:\WINDOWS"), one per drive plus the current drive. They
// start from the host's current directory translated to DOS, the first time they are needed.
std::string CurrentDirectory();
std::string CurrentDirectoryOf(char drive);
char CurrentDrive();
// Changes the directory of the path's drive and makes that drive current; the host process
// follows, so that children and host calls agree.
bool SetCurrentDirectory(std::string_view dosPath);
bool SetCurrentDrive(char drive);
// Sets the current directory from the host's current directory now (program start).
void InitCurrentDirectory();

}  // namespace plat::fs
