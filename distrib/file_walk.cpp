/*
 * Lists folders through the platform's find calls and walks trees on top of that. ListEntries
 * reads one folder and keeps what the filter lets through; WalkTree checks the pattern and hands
 * it to WalkLevel, which shows the files to the visitor and then calls itself for each subfolder
 * with the same mask.
 */
#include "distrib/file_walk.h"

#include "platform/fs/fs.h"

namespace vorlun {
namespace {

namespace fs = plat::fs;

// Deeper trees than this are not walked: a bound on outside data.
constexpr int kMaxDepth = 64;

bool Passes(uint32_t attributes, EntryFilter filter) {
  switch (filter) {
    case EntryFilter::kFiles: return !(attributes & fs::kAttrDirectory);
    case EntryFilter::kHidden: return (attributes & fs::kAttrHidden) != 0;
    case EntryFilter::kDirectories: return (attributes & fs::kAttrDirectory) != 0;
    // An entry with none of these five attribute bits set does not pass.
    case EntryFilter::kTree:
      return (attributes & (fs::kAttrReadOnly | fs::kAttrHidden | fs::kAttrSystem | fs::kAttrDirectory |
                            fs::kAttrArchive)) != 0;
  }
  return false;
}

int WalkLevel(const std::string& pattern, const Visitor& visitor, EntryFilter filter, int depth) {
  const size_t slash = pattern.rfind('\\');
  // "C:\DIR\*.TXT" splits into "C:\DIR\" and "*.TXT". WalkTree has already made sure that there is
  // a backslash.
  const std::string dir = pattern.substr(0, slash + 1);
  const std::string mask = pattern.substr(slash + 1);
  std::vector<std::string> folders;
  int stop = 0;
  // The listing is complete and its find handle closed before the first visit, so a visitor that
  // deletes files does not disturb the search.
  for (const ListedEntry& e : ListEntries(pattern, filter)) {
    if (e.attributes & fs::kAttrDirectory) {
      // Entering "." or ".." would walk the same folders again. The test takes in every folder
      // whose name starts with a dot.
      if (e.name[0] != '.') folders.push_back(e.name);
    } else if (stop == 0) {
      stop = visitor({dir + e.name, e.size, false});
    }
  }
  if (filter != EntryFilter::kTree && filter != EntryFilter::kDirectories) return stop;
  for (const std::string& folder : folders) {
    // At the depth limit the contents are left out, but the folder itself is still shown to the
    // visitor below. Contents come first, so a deleting visitor finds the folder already emptied.
    if (stop == 0 && depth < kMaxDepth) stop = WalkLevel(dir + folder + "\\" + mask, visitor, filter, depth + 1);
    int after = visitor({dir + folder, 0, true});
    if (stop == 0) stop = after;
  }
  return stop;
}

}  // namespace

std::vector<ListedEntry> ListEntries(const std::string& pattern, EntryFilter filter) {
  std::vector<ListedEntry> entries;
  fs::FindData data;
  fs::FindHandle h = fs::FindFirst(pattern, fs::kFindAll, &data);
  if (h == fs::kInvalidFind) return entries;
  do {
    if (Passes(data.attributes, filter))
      entries.push_back({data.name, data.attributes, static_cast<uint32_t>(data.sizeLow)});
  } while (fs::FindNext(h, &data));
  fs::FindClose(h);
  return entries;
}

int WalkTree(const std::string& pattern, const Visitor& visitor, EntryFilter filter) {
  if (pattern.find('\\') == std::string::npos) return 2;
  return WalkLevel(pattern, visitor, filter, 0);
}

// The separator stays at the end so that a file name can be appended directly. Forward slashes
// count here, unlike in WalkTree.
std::string DirectoryPart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

}  // namespace vorlun
