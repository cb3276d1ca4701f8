#pragma once
// Private: a host folder as the DOS namespace sees it. Every host name gets the long name and
// the 8.3 name it is known by; names with no usable form are left out. The assignment depends
// only on the folder's set of names, so it is the same for every listing of an unchanged folder.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::fs::detail {

struct DirEntry {
  std::string hostName;
  std::string longName;   // as shown: the host name, or the short name when the host name is unusable
  std::string shortName;  // 8.3, upper case
  bool isDirectory = false;
};

struct DirListing {
  std::vector<DirEntry> entries;  // sorted by long name, case-insensitively
  // The entry a DOS name (long or short, any case) stands for, or nullptr.
  const DirEntry* Find(std::string_view name) const;
  // Upper-case long and short names to entry positions.
  std::unordered_map<std::string, size_t> byLong, byShort;
};

// The listing of a host folder; nullptr when it cannot be read. Cached while the folder is
// unchanged.
std::shared_ptr<const DirListing> ListHostDir(const std::string& hostDir);

}  // namespace plat::fs::detail
