#include "platform/fs/sharelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <map>
#include <string>
#include <utility>

#include "platform/fs/error.h"
#include "platform/root/root.h"

namespace plat::fs::detail {
namespace {

enum Byte { kReading = 0, kWriting = 1, kDenyRead = 2, kDenyWrite = 3 };

std::mutex g_mutex;  // flock does not exclude threads sharing one descriptor, so threads queue here
std::string g_tableRoot;
std::string g_tablePath;
int g_guardFd = -1;  // the table, kept open for the guard's flock

std::mutex g_lockedMutex;
std::map<std::pair<dev_t, ino_t>, int> g_locked;  // file -> the reservation that locks it for others

off_t Place(FileId id) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over device and inode
  for (uint64_t v : {static_cast<uint64_t>(id.dev), static_cast<uint64_t>(id.ino)}) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (i * 8)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  return static_cast<off_t>((h & ((uint64_t(1) << 60) - 1)) * 4);
}

// Holds the table while a reservation is checked and taken (g_mutex held by the caller).
class Guard {
 public:
  Guard() {
    const std::string& root = root::Path();
    if (root != g_tableRoot) {
      if (g_guardFd >= 0) close(g_guardFd);
      mkdir((root + "/run").c_str(), 0700);
      g_tableRoot = root;
      g_tablePath = root + "/run/sharelocks";
      g_guardFd = open(g_tablePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    if (g_guardFd >= 0) {
      while (flock(g_guardFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~Guard() {
    if (g_guardFd >= 0) flock(g_guardFd, LOCK_UN);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// One byte of the table: F_OFD_GETLK asks whether another open holds it, F_OFD_SETLK takes it.
bool LockByte(int fd, int cmd, short type, off_t at, struct flock* fl) {
  *fl = {};
  fl->l_type = type;
  fl->l_whence = SEEK_SET;
  fl->l_start = at;
  fl->l_len = 1;
  return fcntl(fd, cmd, fl) == 0;
}

bool Held(int fd, off_t at) {
  struct flock fl;
  return LockByte(fd, F_OFD_GETLK, F_WRLCK, at, &fl) && fl.l_type != F_UNLCK;
}

// Only a lock held against us refuses; a file system without record locks shares everything.
bool Take(int fd, off_t at) {
  struct flock fl;
  return LockByte(fd, F_OFD_SETLK, F_RDLCK, at, &fl) || (errno != EAGAIN && errno != EACCES);
}

bool AnyHeld(int fd, off_t base) {
  for (int b = kReading; b <= kDenyWrite; ++b) if (Held(fd, base + b)) return true;
  return false;
}

}  // namespace

int AcquireShare(FileId id, bool read, bool write, bool shareRead, bool shareWrite, uint32_t* error) {
  *error = 0;
  if (IsLocked(id)) {
    *error = kErrorSharingViolation;
    return -1;
  }
  // An open without data access neither conflicts nor reserves.
  if (!read && !write) return -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  Guard guard;
  int fd = open(g_tablePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;  // no table: nothing to share against
  off_t base = Place(id);
  bool conflict = (read && Held(fd, base + kDenyRead)) || (write && Held(fd, base + kDenyWrite)) ||
                  (!shareRead && Held(fd, base + kReading)) || (!shareWrite && Held(fd, base + kWriting));
  bool ok = !conflict && (!read || Take(fd, base + kReading)) && (!write || Take(fd, base + kWriting)) &&
            (shareRead || Take(fd, base + kDenyRead)) && (shareWrite || Take(fd, base + kDenyWrite));
  if (!ok) {
    close(fd);
    *error = kErrorSharingViolation;
    return -1;
  }
  return fd;
}

void ReleaseShare(int lockFd) {
  if (lockFd >= 0) close(lockFd);  // drops the locks of this open and nothing else
}

uint32_t WhenUnused(FileId id, const std::function<uint32_t()>& action) {
  if (IsLocked(id)) return kErrorSharingViolation;
  std::lock_guard<std::mutex> lock(g_mutex);
  Guard guard;
  int fd = open(g_tablePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    bool busy = AnyHeld(fd, Place(id));
    close(fd);
    if (busy) return kErrorSharingViolation;
  }
  return action();
}

void SetLocked(FileId id, bool locked) {
  // Besides the mark for this process, an exclusive reservation locks it for the others (it
  // cannot be taken while someone has the file open; the mark still holds here then).
  int fd = -1;
  if (locked && !IsLocked(id)) {
    uint32_t error = 0;
    fd = AcquireShare(id, true, true, false, false, &error);
  }
  std::lock_guard<std::mutex> lock(g_lockedMutex);
  auto key = std::make_pair(id.dev, id.ino);
  auto it = g_locked.find(key);
  if (locked) {
    if (it == g_locked.end()) {
      g_locked[key] = fd;
    } else {
      ReleaseShare(fd);
    }
  } else if (it != g_locked.end()) {
    ReleaseShare(it->second);
    g_locked.erase(it);
  }
}

bool IsLocked(FileId id) {
  std::lock_guard<std::mutex> lock(g_lockedMutex);
  return g_locked.count({id.dev, id.ino}) != 0;
}

}  // namespace plat::fs::detail
