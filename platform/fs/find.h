#pragma once
// Searches of a folder over a DOS pattern ("C:\DIR\*.*", "*.TXT", "FILE?.DAT"). The pattern is
// matched against the long and the 8.3 name. As DOS does, hidden, system and directory entries
// are found only when the include mask asks for them; "." and ".." come first in any folder but
// a drive's root; the rest follow by name, case-insensitively. The entries are taken when the
// search starts.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/attrib.h"

namespace plat::fs {

using FindHandle = uint32_t;
constexpr FindHandle kInvalidFind = 0xFFFFFFFF;
// Every entry: what a program's search of the 32-bit system returns, which has no filter.
constexpr uint32_t kFindAll = kAttrHidden | kAttrSystem | kAttrDirectory;

struct FindData {
  uint32_t attributes = 0;
  int64_t creationNs = 0, accessNs = 0, writeNs = 0;  // Unix nanoseconds (UTC)
  uint32_t sizeHigh = 0, sizeLow = 0;
  std::string name;       // long name as shown
  std::string shortName;  // 8.3 name, upper case ("." and ".." for those)
  // Host facts for programs that walk trees: the entry is a symbolic link (the rest describes
  // what it leads to), and the host identity of that, equal for two names of one file or folder.
  bool isLink = false;
  uint64_t hostDevice = 0, hostInode = 0;
  uint64_t Size() const { return (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow; }
};

// The first match, or kInvalidFind: 2 when nothing matches, 3 when the folder does not exist.
FindHandle FindFirst(std::string_view pattern, uint32_t include, FindData* out);
// False with 18 after the last entry.
bool FindNext(FindHandle h, FindData* out);
bool FindClose(FindHandle h);

// The host identity of an existing file or folder, as FindData's hostDevice and hostInode give it.
bool HostIdentity(std::string_view dosPath, uint64_t* device, uint64_t* inode);
// A folder of the host's kernel (/proc, /sys, /dev or below): nothing in it is a file to read.
bool IsHostSystemFolder(std::string_view dosPath);

}  // namespace plat::fs
