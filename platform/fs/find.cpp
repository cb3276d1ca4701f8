/*
 * Runs DOS wildcard searches over host folders and answers two questions about what a DOS path is
 * on the host. FindFirst reads the folder, describes each match and stores the whole result under
 * a handle; FindNext only walks that stored list, so later changes in the folder do not show in a
 * running search. FindClose drops the list. g_mutex guards the table and is held through each
 * FindNext, so two threads sharing a handle get different entries.
 */
#include "platform/fs/find.h"

#include <fcntl.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/fs/dirlist.h"
#include "platform/fs/error.h"
#include "platform/fs/handles.h"
#include "platform/fs/names.h"
#include "platform/fs/path.h"
#include "platform/fs/path_parse.h"

namespace plat::fs {
namespace {

struct Search {
  std::vector<FindData> entries;
  // Index of the entry the following FindNext returns; FindFirst hands out entry 0 itself and sets
  // this to 1.
  size_t next = 0;
};

std::mutex g_mutex;
std::map<FindHandle, std::shared_ptr<Search>> g_searches;

int64_t Nanos(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Fills the entry from the host file; false for what a DOS program cannot use (gone, a device,
// a pipe or a socket).
bool Describe(const std::string& host, const std::string& name, const std::string& shortName, bool readOnlyMedium,
              FindData* d) {
  struct stat st;
  // lstat comes first because only it shows that the name is a link; the stat below then replaces
  // the data with the target's, and a link whose target is gone is left out.
  if (lstat(host.c_str(), &st) != 0) return false;
  d->isLink = S_ISLNK(st.st_mode);
  if (d->isLink && stat(host.c_str(), &st) != 0) return false;
  if (!(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return false;
  d->hostDevice = st.st_dev;
  d->hostInode = st.st_ino;
  d->attributes = detail::HostAttributes(host, st);
  if (readOnlyMedium) d->attributes = (d->attributes & ~kAttrNormal) | kAttrReadOnly;
  d->writeNs = Nanos(st.st_mtim);
  d->accessNs = Nanos(st.st_atim);
  // The birth time where the host keeps one, else the last write.
  struct statx sx;
  bool born = statx(AT_FDCWD, host.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
  d->creationNs = born ? static_cast<int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec : d->writeNs;
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  // A size of 5 GiB, 0x140000000, becomes high 1 and low 0x40000000.
  d->sizeHigh = static_cast<uint32_t>(size >> 32);
  d->sizeLow = static_cast<uint32_t>(size);
  d->name = name;
  d->shortName = shortName;
  return true;
}

// Hidden, system and directory entries show only when asked for, and each such bit needs its own
// permission: a hidden folder is left out when include has just the directory bit. Other
// attributes do not matter.
bool Wanted(uint32_t attrs, uint32_t include) {
  uint32_t special = attrs & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (special & ~include) == 0;
}

}  // namespace

FindHandle FindFirst(std::string_view pattern, uint32_t include, FindData* out) {
  auto p = detail::ParseDosPath(pattern, true);
  if (!p) return kInvalidFind;
  // The last part of the path is the pattern, so a bare drive root or a path ending in a separator
  // has nothing to match.
  if (p->parts.empty() || p->trailingSeparator) {
    SetLastError(kErrorFileNotFound);
    return kInvalidFind;
  }
  std::string name = p->parts.back();
  // The parts before the last name the folder to search.
  auto dir = ResolveExisting(detail::JoinDosPath(p->drive, p->parts, p->parts.size() - 1));
  if (!dir || !dir->isDirectory) {
    SetLastError(kErrorPathNotFound);
    return kInvalidFind;
  }
  int readError = 0;
  auto listing = detail::ListHostDir(dir->hostPath, &readError);
  if (!listing) {
    // A folder that is there but may not be read says so, unlike one that is gone.
    SetLastError(readError == EACCES || readError == EPERM ? kErrorAccessDenied : kErrorPathNotFound);
    return kInvalidFind;
  }
  auto search = std::make_shared<Search>();
  bool atRoot = p->parts.size() == 1;
  // A drive's root has no dot entries. Below it they are matched like other names but skip the
  // Wanted test, so a hidden folder still lists its own.
  if (!atRoot && (include & kAttrDirectory)) {
    size_t slash = dir->hostPath.rfind('/');
    // The parent of /srv/c is /srv; for /c the slash is at 0 and the parent is the host root.
    std::string parentHost = slash == 0 || slash == std::string::npos ? std::string("/") : dir->hostPath.substr(0, slash);
    FindData d;
    if (MatchPattern(name, ".") && Describe(dir->hostPath, ".", ".", dir->readOnlyMedium, &d)) search->entries.push_back(d);
    if (MatchPattern(name, "..") && Describe(parentHost, "..", "..", dir->readOnlyMedium, &d)) search->entries.push_back(d);
  }
  for (const auto& e : *listing) {
    // Either name may match, and a file matching by both is still listed once.
    if (!MatchPattern(name, e.longName) && !MatchPattern(name, e.shortName)) continue;
    FindData d;
    if (!Describe(detail::JoinHost(dir->hostPath, e.hostName), e.longName, e.shortName, dir->readOnlyMedium, &d)) continue;
    if (Wanted(d.attributes, include)) search->entries.push_back(std::move(d));
  }
  // A search without matches gets no handle, so each stored search has at least one entry.
  if (search->entries.empty()) {
    SetLastError(kErrorFileNotFound);
    return kInvalidFind;
  }
  *out = search->entries[0];
  search->next = 1;
  // Locked only now, so that reading a large folder does not block other searches.
  std::lock_guard<std::mutex> lock(g_mutex);
  FindHandle h = detail::NewHandle([](uint32_t v) { return g_searches.count(v) != 0; });
  if (h == 0) {
    SetLastError(kErrorTooManyOpenFiles);
    return kInvalidFind;
  }
  g_searches[h] = std::move(search);
  SetLastError(kErrorSuccess);
  return h;
}

bool FindNext(FindHandle h, FindData* out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_searches.find(h);
  if (it == g_searches.end()) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  Search& s = *it->second;
  // The position stays put at the end, so further calls keep reporting kErrorNoMoreFiles.
  if (s.next >= s.entries.size()) {
    SetLastError(kErrorNoMoreFiles);
    return false;
  }
  *out = s.entries[s.next++];
  return true;
}

bool FindClose(FindHandle h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_searches.erase(h) == 0) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  return true;
}

// Links are followed, so a link and its target give the same pair. On failure the outputs are left
// untouched.
bool HostIdentity(std::string_view dosPath, uint64_t* device, uint64_t* inode) {
  auto r = ResolveExisting(dosPath);
  struct stat st;
  if (!r || stat(r->hostPath.c_str(), &st) != 0) return false;
  *device = st.st_dev;
  *inode = st.st_ino;
  return true;
}

bool IsHostSystemFolder(std::string_view dosPath) {
  auto r = ResolveExisting(dosPath);
  if (!r) return false;
  char real[PATH_MAX];
  // Links are resolved first, so a folder that merely links into /proc is recognised too.
  if (!realpath(r->hostPath.c_str(), real)) return false;
  std::string_view host = real;
  for (std::string_view top : {"/proc", "/sys", "/dev"}) {
    // The name must end or continue with a slash after the prefix: /dev/shm matches, /devices does
    // not.
    if (host.substr(0, top.size()) == top && (host.size() == top.size() || host[top.size()] == '/')) return true;
  }
  return false;
}

}  // namespace plat::fs
