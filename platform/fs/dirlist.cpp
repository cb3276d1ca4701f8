#include "platform/fs/dirlist.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/fs/names.h"

namespace plat::fs::detail {
namespace {

// Aliases are tried up to this number; a folder needing more leaves the rest out.
constexpr unsigned kMaxAlias = 999999;
constexpr size_t kCacheSize = 256;

struct CacheEntry {
  struct timespec mtime, ctime;
  ino_t ino;
  std::shared_ptr<const DirListing> listing;
  uint64_t used;
};

std::mutex g_mutex;
std::map<std::string, CacheEntry> g_cache;
uint64_t g_useCounter = 0;

std::shared_ptr<DirListing> Build(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return nullptr;
  std::vector<std::pair<std::string, bool>> found;  // name, is a folder
  while (struct dirent* e = readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      isDir = fstatat(dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    found.emplace_back(n, isDir);
  }
  closedir(dir);
  std::sort(found.begin(), found.end());  // host byte order: the basis of a stable assignment
  std::vector<std::string> names;
  for (const auto& f : found) names.push_back(f.first);

  std::vector<DirEntry> entries(names.size());
  std::unordered_set<std::string> taken;  // upper-case short and long names already standing for an entry
  std::vector<bool> needsAlias(names.size(), false);
  // Valid 8.3 names stand for themselves; the first of several that differ in case only wins.
  for (size_t i = 0; i < names.size(); ++i) {
    entries[i].hostName = names[i];
    entries[i].isDirectory = found[i].second;
    if (IsValid83(names[i]) && taken.insert(UpperName(names[i])).second) {
      entries[i].shortName = UpperName(names[i]);
      entries[i].longName = names[i];
    } else {
      needsAlias[i] = true;
    }
  }
  // Other usable long names are reserved before aliases are given out, so no alias hides one.
  std::unordered_set<std::string> longTaken;
  for (size_t i = 0; i < names.size(); ++i) {
    if (needsAlias[i] && IsValidLongName(names[i]) && !taken.count(UpperName(names[i])) &&
        longTaken.insert(UpperName(names[i])).second) {
      entries[i].longName = names[i];
    }
  }
  // Numbers below a stem's counter are all taken already, so each search starts there.
  std::map<std::pair<std::string, std::string>, unsigned> nextNumber;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!needsAlias[i]) continue;
    AliasParts parts = AliasBase(names[i]);
    if (parts.stem.empty()) continue;
    unsigned& next = nextNumber[{parts.stem, parts.ext}];
    if (next == 0) next = 1;
    for (unsigned n = next; n <= kMaxAlias; ++n) {
      next = n + 1;
      std::string alias = AliasName(parts, n);
      if (!taken.count(alias) && !longTaken.count(alias)) {
        taken.insert(alias);
        entries[i].shortName = alias;
        if (entries[i].longName.empty()) entries[i].longName = alias;
        break;
      }
    }
  }
  auto listing = std::make_shared<DirListing>();
  for (auto& e : entries) {
    if (!e.shortName.empty()) listing->entries.push_back(std::move(e));
  }
  std::sort(listing->entries.begin(), listing->entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return NameLess(a.longName, b.longName); });
  for (size_t i = 0; i < listing->entries.size(); ++i) {
    listing->byLong.emplace(UpperName(listing->entries[i].longName), i);
    listing->byShort.emplace(listing->entries[i].shortName, i);
  }
  return listing;
}

}  // namespace

const DirEntry* DirListing::Find(std::string_view name) const {
  std::string key = UpperName(name);
  if (auto it = byLong.find(key); it != byLong.end()) return &entries[it->second];
  if (auto it = byShort.find(key); it != byShort.end()) return &entries[it->second];
  return nullptr;
}

std::shared_ptr<const DirListing> ListHostDir(const std::string& hostDir) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_cache.find(hostDir);
    if (it != g_cache.end() && it->second.ino == st.st_ino && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec && it->second.ctime.tv_sec == st.st_ctim.tv_sec &&
        it->second.ctime.tv_nsec == st.st_ctim.tv_nsec) {
      it->second.used = ++g_useCounter;
      return it->second.listing;
    }
  }
  std::shared_ptr<const DirListing> listing = Build(hostDir);
  if (!listing) return nullptr;
  // File system times are coarse: a folder changed within the last moments may change again
  // without a new time stamp, so such a listing is not kept.
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - st.st_mtim.tv_sec < 2 || now.tv_sec - st.st_ctim.tv_sec < 2) return listing;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_cache.size() >= kCacheSize && !g_cache.count(hostDir)) {
    auto oldest = g_cache.begin();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) if (it->second.used < oldest->second.used) oldest = it;
    g_cache.erase(oldest);
  }
  g_cache[hostDir] = CacheEntry{st.st_mtim, st.st_ctim, st.st_ino, listing, ++g_useCounter};
  return listing;
}

}  // namespace plat::fs::detail
