#include "platform/fs/sharelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "platform/fs/error.h"
#include "platform/root/root.h"

namespace plat::fs::detail {
namespace {

enum Byte { kReading = 0, kWriting = 1, kDenyRead = 2, kDenyWrite = 3 };

std::mutex g_mutex;  // flock does not exclude threads sharing one descriptor, so threads queue here
std::mutex g_lockedMutex;
std::set<std::pair<dev_t, ino_t>> g_locked;

std::string LockDir() { return root::HostPath("run/locks"); }

std::string LockPath(FileId id) {
  char name[64];
  snprintf(name, sizeof name, "/%llx-%llx", static_cast<unsigned long long>(id.dev),
           static_cast<unsigned long long>(id.ino));
  return LockDir() + name;
}

// The table guard: held while a reservation is checked and taken or a lock file removed.
class Guard {
 public:
  Guard() : lock_(g_mutex) {
    mkdir(root::HostPath("run").c_str(), 0700);
    mkdir(LockDir().c_str(), 0700);
    fd_ = open((LockDir() + "/.table").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~Guard() {
    if (fd_ >= 0) close(fd_);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
  int fd_ = -1;
};

// One byte of the table: F_OFD_GETLK asks whether another open holds it, F_OFD_SETLK takes it.
bool LockByte(int fd, int cmd, short type, int byte, struct flock* fl) {
  *fl = {};
  fl->l_type = type;
  fl->l_whence = SEEK_SET;
  fl->l_start = byte;
  fl->l_len = 1;
  return fcntl(fd, cmd, fl) == 0;
}

bool Held(int fd, int byte) {
  struct flock fl;
  return LockByte(fd, F_OFD_GETLK, F_WRLCK, byte, &fl) && fl.l_type != F_UNLCK;
}

// Only a lock held against us refuses; a file system without record locks shares everything.
bool Take(int fd, int byte) {
  struct flock fl;
  return LockByte(fd, F_OFD_SETLK, F_RDLCK, byte, &fl) || (errno != EAGAIN && errno != EACCES);
}

bool AnyHeld(int fd) {
  for (int b = kReading; b <= kDenyWrite; ++b) if (Held(fd, b)) return true;
  return false;
}

// Removes the lock file when no open holds it any more (table held).
void RemoveIfIdle(FileId id) {
  std::string path = LockPath(id);
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  if (!AnyHeld(fd)) unlink(path.c_str());
  close(fd);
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
  Guard guard;
  int fd = open(LockPath(id).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = kErrorSharingViolation;
    return -1;
  }
  bool conflict = (read && Held(fd, kDenyRead)) || (write && Held(fd, kDenyWrite)) ||
                  (!shareRead && Held(fd, kReading)) || (!shareWrite && Held(fd, kWriting));
  bool ok = !conflict && (!read || Take(fd, kReading)) && (!write || Take(fd, kWriting)) &&
            (shareRead || Take(fd, kDenyRead)) && (shareWrite || Take(fd, kDenyWrite));
  if (!ok) {
    close(fd);
    RemoveIfIdle(id);
    *error = kErrorSharingViolation;
    return -1;
  }
  return fd;
}

void ReleaseShare(FileId id, int lockFd) {
  if (lockFd < 0) return;
  Guard guard;
  close(lockFd);
  RemoveIfIdle(id);
}

uint32_t WhenUnused(FileId id, const std::function<uint32_t()>& action) {
  if (IsLocked(id)) return kErrorSharingViolation;
  Guard guard;
  int fd = open(LockPath(id).c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    bool busy = AnyHeld(fd);
    close(fd);
    if (busy) return kErrorSharingViolation;
    unlink(LockPath(id).c_str());
  }
  return action();
}

void SetLocked(FileId id, bool locked) {
  std::lock_guard<std::mutex> lock(g_lockedMutex);
  if (locked) {
    g_locked.insert({id.dev, id.ino});
  } else {
    g_locked.erase({id.dev, id.ino});
  }
}

bool IsLocked(FileId id) {
  std::lock_guard<std::mutex> lock(g_lockedMutex);
  return g_locked.count({id.dev, id.ino}) != 0;
}

}  // namespace plat::fs::detail
