#pragma once
// Directory listings with the attribute filters of the file commands, and the tree walk that
// DELETE RECURSE and SEARCH use.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlun {

enum class EntryFilter { kFiles, kHidden, kDirectories, kTree };

struct ListedEntry {
  std::string name;
  uint32_t attributes = 0;
  uint32_t size = 0;
};

// The entries of a pattern that pass the filter ("." and ".." included where found).
std::vector<ListedEntry> ListEntries(const std::string& pattern, EntryFilter filter);

struct Visit {
  std::string path;
  uint32_t size = 0;
  bool directory = false;
};
// 0 goes on; any other value stops the walk and is its result.
using Visitor = std::function<int(const Visit&)>;

// Visits the files of the pattern's folder, then each subfolder's contents and the subfolder
// itself; 2 when the pattern has no backslash (nothing visited).
int WalkTree(const std::string& pattern, const Visitor& visitor, EntryFilter filter);

// "C:\DIR\" of "C:\DIR\*.TXT"; "C:" of "C:FILE"; empty for a bare name.
std::string DirectoryPart(const std::string& path);

}  // namespace vorlun
