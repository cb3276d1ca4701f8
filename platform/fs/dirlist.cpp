#include "platform/fs/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/fs/names.h"
#include "platform/fs/path_parse.h"

namespace plat::fs::detail {
namespace {

// Aliases are numbered up to this; past it the stem becomes a hash of the name.
constexpr unsigned kMaxAlias = 999999;
// Hashed stems tried for one name before it is given up.
constexpr unsigned kHashRounds = 65536;
constexpr size_t kCacheSize = 256;
// File system times are coarse: a folder changed within this many seconds of a read may have
// changed again without a new time stamp.
constexpr time_t kStampSettleSeconds = 2;
// A folder that keeps changing is read again at most when ten times the last read's cost has
// passed, so reading never takes more than a small share of the time however large it is.
constexpr int64_t kReadCostShare = 10;
// Folders this small are simply read again whenever they changed.
constexpr size_t kSmallFolder = 256;

int64_t MonotonicNs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct NameOrder {
  bool operator()(const std::string& a, const std::string& b) const { return NameLess(a, b); }
};

// One folder's names. Every upper-case long and short name stands for one entry only.
class Listing {
 public:
  const DirEntry* Find(std::string_view dosName) const {
    auto it = byKey_.find(UpperName(dosName));
    return it == byKey_.end() ? nullptr : &shown_.at(it->second);
  }
  DirEntry* FindHost(std::string_view hostName) {
    auto it = byHost_.find(std::string(hostName));
    return it == byHost_.end() ? nullptr : &shown_.at(it->second);
  }
  std::vector<DirEntry> Entries() const {
    std::vector<DirEntry> out;
    out.reserve(shown_.size());
    for (const auto& [name, e] : shown_) out.push_back(e);
    return out;
  }
  size_t Size() const { return shown_.size(); }
  void Clear() { *this = Listing(); }

  void Remove(std::string_view hostName) {
    auto it = byHost_.find(std::string(hostName));
    if (it == byHost_.end()) return;
    auto e = shown_.find(it->second);
    byKey_.erase(UpperName(e->second.longName));
    byKey_.erase(e->second.shortName);
    shown_.erase(e);
    byHost_.erase(it);
  }
  template <typename Keep>
  void RemoveUnless(Keep keep) {
    std::vector<std::string> gone;
    for (const auto& [host, shown] : byHost_)
      if (!keep(host)) gone.push_back(host);
    for (const auto& host : gone) Remove(host);
  }

  // Gives new host names their names: valid 8.3 names stand for themselves, then other usable
  // long names are reserved (so no alias hides one), then aliases are handed out, each pass in
  // host byte order, the basis of a stable assignment.
  void Add(std::vector<DirEntry> fresh) {
    std::sort(fresh.begin(), fresh.end(), [](const DirEntry& a, const DirEntry& b) { return a.hostName < b.hostName; });
    std::vector<DirEntry*> pending;
    for (DirEntry& e : fresh) {
      if (IsValid83(e.hostName) && Free(UpperName(e.hostName))) {
        e.shortName = e.longName = e.hostName;
        e.shortName = UpperName(e.shortName);
        Insert(std::move(e));
      } else {
        pending.push_back(&e);
      }
    }
    for (DirEntry* e : pending) {
      std::string key = UpperName(e->hostName);
      if (IsValidLongName(e->hostName) && Free(key)) {
        e->longName = e->hostName;
        reserved_.insert(key);
      }
    }
    for (DirEntry* e : pending) {
      e->shortName = NewAlias(e->hostName);
      if (!e->longName.empty()) reserved_.erase(UpperName(e->longName));
      if (e->shortName.empty()) continue;
      if (e->longName.empty()) e->longName = e->shortName;
      Insert(std::move(*e));
    }
    reserved_.clear();
  }

 private:
  bool Free(const std::string& key) const { return !byKey_.count(key) && !reserved_.count(key); }

  void Insert(DirEntry e) {
    const std::string longName = e.longName;
    byKey_[UpperName(longName)] = longName;
    byKey_[e.shortName] = longName;
    byHost_[e.hostName] = longName;
    shown_.emplace(longName, std::move(e));
  }

  // STEM~N.EXT from the name's safe characters; a name with none (or a stem whose numbers ran
  // out) gets a stem made from a hash of the whole name, so every name can be reached.
  std::string NewAlias(const std::string& hostName) {
    AliasParts parts = AliasBase(hostName);
    if (!parts.stem.empty()) {
      // Aliases of one length of number share the stem's first 7 - digits characters, so stems
      // alike at the front share a counter there: below it every number is taken.
      unsigned first = 1;
      for (unsigned digits = 1; digits <= 6; first *= 10, ++digits) {
        unsigned& next = nextNumber_[parts.stem.substr(0, 7 - digits) + "~" + std::to_string(digits) + "." + parts.ext];
        for (unsigned n = std::max(next, first); n <= std::min(first * 10 - 1, kMaxAlias); ++n) {
          std::string alias = AliasName(parts, n);
          if (Free(alias)) {
            next = n + 1;
            return alias;
          }
        }
        next = first * 10;
      }
    }
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : hostName) hash = (hash ^ c) * 16777619u;
    for (unsigned round = 0; round < kHashRounds; ++round, hash = hash * 16777619u + 1) {
      char stem[8];
      snprintf(stem, sizeof stem, "%04X", static_cast<unsigned>(hash & 0xFFFF));
      AliasParts hashed{stem, parts.ext};
      for (unsigned n = 1; n <= 9; ++n) {
        std::string alias = AliasName(hashed, n);
        if (Free(alias)) return alias;
      }
    }
    return {};  // a folder past every alias a name could get: the name is left out
  }

  std::map<std::string, DirEntry, NameOrder> shown_;        // by long name
  std::unordered_map<std::string, std::string> byKey_;      // upper long or short name -> long name
  std::unordered_map<std::string, std::string> byHost_;     // host name -> long name
  std::unordered_map<std::string, unsigned> nextNumber_;    // per alias prefix: numbers below are taken
  std::unordered_set<std::string> reserved_;                 // long names held during one Add
};

struct Folder {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {}, ctime = {};  // as seen when the listing was last made current
  bool settled = false;                    // the read came well after the last change
  int64_t readAtNs = 0, readCostNs = 0;
  uint64_t used = 0;
  Listing listing;
};

std::mutex g_mutex;
std::map<std::string, std::unique_ptr<Folder>> g_cache;
uint64_t g_useCounter = 0;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Unchanged(const Folder& f, const struct stat& st) {
  return f.dev == st.st_dev && f.ino == st.st_ino && SameTime(f.mtime, st.st_mtim) && SameTime(f.ctime, st.st_ctim);
}

void TakeStamp(Folder& f, const struct stat& st) {
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.mtime = st.st_mtim;
  f.ctime = st.st_ctim;
}

// The type of a name in a folder: false when it is gone.
bool DescribeHost(const std::string& hostDir, std::string_view name, DirEntry* e) {
  struct stat st;
  std::string host = JoinHost(hostDir, name);
  if (lstat(host.c_str(), &st) != 0) return false;
  e->isLink = S_ISLNK(st.st_mode);
  e->isDirectory = S_ISDIR(st.st_mode) || (e->isLink && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  return true;
}

// Reads the folder and merges what it holds into the listing: names that stay keep their
// aliases, gone names leave, new ones are added. The time stamps are taken before the read, so
// a change during it shows at the next look.
bool Read(Folder& f, const std::string& hostDir, const struct stat& st, int* error) {
  const int64_t start = MonotonicNs();
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) {
    if (error) *error = errno;
    return false;
  }
  if (f.dev != st.st_dev || f.ino != st.st_ino) f.listing.Clear();
  std::unordered_map<std::string, bool> present;  // name -> already listed
  std::vector<DirEntry> fresh;
  while (struct dirent* d = readdir(dir)) {
    std::string_view n = d->d_name;
    if (n == "." || n == "..") continue;
    DirEntry e;
    e.hostName = std::string(n);
    if (d->d_type == DT_DIR || d->d_type == DT_REG) {
      e.isDirectory = d->d_type == DT_DIR;
    } else {
      struct stat es;
      e.isLink = d->d_type == DT_LNK ||
                 (d->d_type == DT_UNKNOWN && fstatat(dirfd(dir), d->d_name, &es, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISLNK(es.st_mode));
      e.isDirectory = fstatat(dirfd(dir), d->d_name, &es, 0) == 0 && S_ISDIR(es.st_mode);
    }
    DirEntry* known = f.listing.FindHost(n);
    present.emplace(e.hostName, known != nullptr);
    if (known) {
      known->isDirectory = e.isDirectory;
      known->isLink = e.isLink;
    } else {
      fresh.push_back(std::move(e));
    }
  }
  closedir(dir);
  f.listing.RemoveUnless([&](const std::string& host) { return present.count(host) != 0; });
  f.listing.Add(std::move(fresh));
  TakeStamp(f, st);
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  f.settled = now.tv_sec - st.st_mtim.tv_sec >= kStampSettleSeconds && now.tv_sec - st.st_ctim.tv_sec >= kStampSettleSeconds;
  f.readAtNs = MonotonicNs();
  f.readCostNs = f.readAtNs - start;
  return true;
}

// The cached folder, read when it is new; *current tells whether its listing may be trusted as
// it stands. A folder that changed is read again when mustRead is set or the cost allows it.
Folder* Look(const std::string& hostDir, bool mustRead, bool* current, int* error) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = errno ? errno : ENOTDIR;
    return nullptr;
  }
  std::unique_ptr<Folder>& slot = g_cache[hostDir];
  bool isNew = !slot;
  if (isNew) {
    if (g_cache.size() > kCacheSize) {
      auto oldest = g_cache.end();
      for (auto it = g_cache.begin(); it != g_cache.end(); ++it)
        if (it->second && (oldest == g_cache.end() || it->second->used < oldest->second->used)) oldest = it;
      if (oldest != g_cache.end()) g_cache.erase(oldest);
    }
    g_cache[hostDir] = std::make_unique<Folder>();
  }
  Folder* f = g_cache[hostDir].get();
  f->used = ++g_useCounter;
  bool sameFolder = !isNew && f->dev == st.st_dev && f->ino == st.st_ino;
  *current = sameFolder && f->settled && Unchanged(*f, st);
  if (*current) return f;
  bool affordable = f->listing.Size() < kSmallFolder || MonotonicNs() - f->readAtNs >= kReadCostShare * f->readCostNs;
  if (!sameFolder || mustRead || affordable) {
    if (!Read(*f, hostDir, st, error)) {
      g_cache.erase(hostDir);
      return nullptr;
    }
    *current = true;
  }
  return f;
}

// Looks a name up in a listing that may be behind the folder: an entry found is checked on the
// host, an exact host name not yet listed is added, and a name not found at all is looked for
// again in a new read when someone else changed the folder.
const DirEntry* Checked(Folder& f, const std::string& hostDir, std::string_view dosName) {
  if (const DirEntry* e = f.listing.Find(dosName)) {
    DirEntry now;
    if (DescribeHost(hostDir, e->hostName, &now)) {
      DirEntry* known = f.listing.FindHost(e->hostName);
      known->isDirectory = now.isDirectory;
      known->isLink = now.isLink;
      return known;
    }
    f.listing.Remove(std::string(e->hostName));
  }
  DirEntry e;
  if (dosName.find('/') != std::string_view::npos) return nullptr;
  if (DescribeHost(hostDir, dosName, &e)) {
    e.hostName = std::string(dosName);
    f.listing.Add({e});
    return f.listing.Find(dosName);
  }
  // Not there under this very name. Only someone else's change since the last read can hide it
  // under another case: then the folder is read now.
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || Unchanged(f, st) || !Read(f, hostDir, st, nullptr)) return nullptr;
  return f.listing.Find(dosName);
}

void Noted(const std::string& hostDir, std::string_view hostName, bool added) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_cache.find(hostDir);
  if (it == g_cache.end()) return;
  Folder& f = *it->second;
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || st.st_dev != f.dev || st.st_ino != f.ino) {
    g_cache.erase(it);
    return;
  }
  f.listing.Remove(hostName);
  DirEntry e;
  if (added && DescribeHost(hostDir, hostName, &e)) {
    e.hostName = std::string(hostName);
    f.listing.Add({e});
  }
  // Another process may have changed the folder in the same moment: the listing is checked
  // against the host until a read after the folder has settled.
  TakeStamp(f, st);
  f.settled = false;
}

std::pair<std::string, std::string> SplitHost(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return {".", hostPath};
  return {slash == 0 ? std::string("/") : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

}  // namespace

std::optional<std::vector<DirEntry>> ListHostDir(const std::string& hostDir, int* error) {
  std::lock_guard<std::mutex> lock(g_mutex);
  bool current = false;
  Folder* f = Look(hostDir, true, &current, error);
  if (!f) return std::nullopt;
  return f->listing.Entries();
}

std::optional<DirEntry> FindInHostDir(const std::string& hostDir, std::string_view dosName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  bool current = false;
  Folder* f = Look(hostDir, false, &current, nullptr);
  if (!f) return std::nullopt;
  const DirEntry* e = current ? f->listing.Find(dosName) : Checked(*f, hostDir, dosName);
  if (!e) return std::nullopt;
  return *e;
}

std::optional<DirEntry> FindHostName(const std::string& hostDir, std::string_view hostName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  bool current = false;
  Folder* f = Look(hostDir, false, &current, nullptr);
  if (!f) return std::nullopt;
  DirEntry* e = f->listing.FindHost(hostName);
  if (!current) {
    DirEntry now;
    bool there = DescribeHost(hostDir, hostName, &now);
    if (e && !there) f->listing.Remove(hostName);
    if (!e && there) {
      now.hostName = std::string(hostName);
      f->listing.Add({now});
    }
    e = there ? f->listing.FindHost(hostName) : nullptr;
  }
  if (!e) return std::nullopt;
  return *e;
}

void NoteHostNameAdded(const std::string& hostDir, std::string_view hostName) { Noted(hostDir, hostName, true); }
void NoteHostNameRemoved(const std::string& hostDir, std::string_view hostName) { Noted(hostDir, hostName, false); }

void NoteHostPathAdded(const std::string& hostPath) {
  auto [dir, name] = SplitHost(hostPath);
  NoteHostNameAdded(dir, name);
}

void NoteHostPathRemoved(const std::string& hostPath) {
  auto [dir, name] = SplitHost(hostPath);
  NoteHostNameRemoved(dir, name);
}

}  // namespace plat::fs::detail
