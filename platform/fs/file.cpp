/*
 * Maps file handles to host descriptors and carries out reads, writes, seeks and time changes on
 * them. OpenFile resolves the DOS path, checks it, opens the host file, reserves the share mode
 * and registers an OpenState under a new handle; the calls that work on an open file fetch that
 * state through Find. g_mutex guards only the handle table, so host I/O runs without it. Find
 * hands out a shared reference, so a CloseFile on another thread cannot close the descriptor in
 * the middle of a call.
 */
#include "platform/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "platform/fs/attrib.h"
#include "platform/fs/dirlist.h"
#include "platform/fs/error.h"
#include "platform/fs/handles.h"
#include "platform/fs/path.h"
#include "platform/fs/sharelock.h"

namespace plat::fs {
namespace {

// Owns the descriptor and the share reservation. Since the destructor gives both back, each early
// return in OpenFile after the open cleans up by just dropping its reference.
struct OpenState {
  int fd = -1;
  int lockFd = -1;
  detail::FileId id;
  uint32_t access = 0;
  std::string hostPath;
  bool archiveSet = false;  // the archive bit was set since the open
  ~OpenState() {
    if (fd >= 0) close(fd);
    detail::ReleaseShare(lockFd);
  }
};

std::mutex g_mutex;
std::map<FileHandle, std::shared_ptr<OpenState>> g_files;

std::shared_ptr<OpenState> Find(FileHandle h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_files.find(h);
  if (it == g_files.end()) {
    SetLastError(kErrorInvalidHandle);
    return nullptr;
  }
  return it->second;
}

// The free handle is chosen and entered under one lock, so two threads cannot be given the same
// value. A 0 from NewHandle means there is none to give.
FileHandle Register(std::shared_ptr<OpenState> state) {
  std::lock_guard<std::mutex> lock(g_mutex);
  FileHandle h = detail::NewHandle([](uint32_t v) { return g_files.count(v) != 0; });
  if (h == 0) {
    SetLastError(kErrorTooManyOpenFiles);
    return kInvalidFile;
  }
  g_files[h] = std::move(state);
  return h;
}

// Writing marks the file for backup, as DOS does.
void MarkArchive(OpenState& f) {
  // One attribute update per open is enough, so later writes stop here. The flag is set before
  // fstat, so a failure there is not retried either.
  if (f.archiveSet) return;
  f.archiveSet = true;
  struct stat st;
  if (fstat(f.fd, &st) != 0) return;
  uint32_t attrs = detail::HostAttributes(f.hostPath, st);
  // The attributes already stored are passed along, so that adding the archive bit does not drop
  // hidden or system.
  if (!(attrs & kAttrArchive)) detail::StoreAttributes(f.hostPath, (attrs & kStoredAttributes) | kAttrArchive);
}



}  // namespace

// What the path and the arguments can already rule out is refused before the host open, so such a
// call creates and changes nothing. After the open come the share reservation, then the
// truncation, then the attributes, and last the handle.
FileHandle OpenFile(std::string_view dosPath, uint32_t access, uint32_t share, Disposition disposition,
                    uint32_t attributes) {
  if (access > kAccessReadWrite || share > kShareReadWrite || static_cast<uint32_t>(disposition) < 1 ||
      static_cast<uint32_t>(disposition) > 5) {
    SetLastError(kErrorInvalidParameter);
    return kInvalidFile;
  }
  auto r = Resolve(dosPath);
  if (!r) return kInvalidFile;
  bool read = access & kAccessRead, write = access & kAccessWrite;
  // For kCreateAlways a missing file is created rather than truncated, so only an existing one
  // counts here.
  bool truncate = disposition == Disposition::kTruncateExisting || (disposition == Disposition::kCreateAlways && r->exists);
  if (r->exists && r->isDirectory) return Failed(kErrorAccessDenied), kInvalidFile;
  if (r->lastName.empty()) return Failed(kErrorAccessDenied), kInvalidFile;
  switch (disposition) {
    case Disposition::kOpenExisting:
    case Disposition::kTruncateExisting:
      if (!r->exists) return Failed(kErrorFileNotFound), kInvalidFile;
      break;
    case Disposition::kCreateNew:
      if (r->exists) return Failed(kErrorFileExists), kInvalidFile;
      break;
    default:
      break;
  }
  if (disposition == Disposition::kTruncateExisting && !write) return Failed(kErrorAccessDenied), kInvalidFile;
  // Opening for reading passes on a read-only medium, but kOpenAlways on a missing file does not,
  // because it would have to create it.
  if (r->readOnlyMedium && (write || truncate || !r->exists)) return Failed(kErrorAccessDenied), kInvalidFile;
  if (r->exists) {
    struct stat st;
    if (stat(r->hostPath.c_str(), &st) != 0) return Failed(ErrorFromErrno(errno)), kInvalidFile;
    // Devices, pipes and sockets are not files; opening some of them has effects of its own.
    if (!S_ISREG(st.st_mode)) return Failed(kErrorAccessDenied), kInvalidFile;
    if ((write || truncate) && (detail::HostAttributes(r->hostPath, st) & kAttrReadOnly)) {
      return Failed(kErrorAccessDenied), kInvalidFile;
    }
  }

  // ftruncate needs a writable descriptor, so a truncating open gets O_RDWR even when the program
  // asked only to read; state->access keeps what was asked, and WriteFile still refuses.
  // O_NONBLOCK keeps the open from waiting if a pipe took the file's place after the check above.
  int flags = (write || truncate ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // With O_EXCL, a file that appeared since the path was resolved makes kCreateNew fail with
  // EEXIST, reported below as kErrorFileExists.
  if (!r->exists) flags |= O_CREAT | (disposition == Disposition::kCreateNew ? O_EXCL : 0);
  auto state = std::make_shared<OpenState>();
  state->access = access;
  state->hostPath = r->hostPath;
  state->fd = open(r->hostPath.c_str(), flags, 0666);
  if (state->fd < 0) return Failed(errno == EEXIST ? kErrorFileExists : ErrorFromErrno(errno)), kInvalidFile;
  bool created = !r->exists;
  if (created) detail::NoteHostPathAdded(r->hostPath);
  struct stat st;
  // Checked again on the descriptor itself, because the name may have come to mean something else
  // since the stat.
  if (fstat(state->fd, &st) != 0 || !S_ISREG(st.st_mode)) return Failed(kErrorAccessDenied), kInvalidFile;
  // Device and inode identify the file whatever path led to it, so opens through two names of one
  // file meet in the same share check.
  state->id = {st.st_dev, st.st_ino};
  uint32_t error = 0;
  state->lockFd = detail::AcquireShare(state->id, read, write, share & kShareRead, share & kShareWrite, &error);
  if (error) {
    if (created) {
      unlink(r->hostPath.c_str());
      detail::NoteHostPathRemoved(r->hostPath);
    }
    return Failed(error), kInvalidFile;
  }
  // Truncation waits until the share mode is granted; with O_TRUNC in the open flags, a refused
  // call would already have emptied a file that someone else is using.
  if (truncate && ftruncate(state->fd, 0) != 0) return Failed(ErrorFromErrno(errno)), kInvalidFile;
  if (created || truncate) {
    detail::StoreAttributes(r->hostPath, (attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem)) | kAttrArchive);
    // The archive bit was just stored, so the first write need not do it again.
    state->archiveSet = true;
  }
  // Non-blocking mode was wanted for the open alone; reads and writes use the ordinary mode.
  fcntl(state->fd, F_SETFL, fcntl(state->fd, F_GETFL) & ~O_NONBLOCK);
  FileHandle h = Register(state);
  if (h == kInvalidFile) return h;
  bool existed = r->exists && (disposition == Disposition::kOpenAlways || disposition == Disposition::kCreateAlways);
  // A successful open can still leave a code: kOpenAlways and kCreateAlways on an existing file
  // report kErrorAlreadyExists along with a good handle.
  SetLastError(existed ? kErrorAlreadyExists : kErrorSuccess);
  return h;
}

bool CloseFile(FileHandle h) {
  // Declared outside the locked block, so that when this is the last reference the descriptor is
  // closed after g_mutex is released and a slow close does not hold up other handles.
  std::shared_ptr<OpenState> state;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_files.find(h);
    if (it == g_files.end()) return Failed(kErrorInvalidHandle);
    state = std::move(it->second);
    g_files.erase(it);
  }
  return true;  // the descriptor and the share reservation go with the last reference
}

bool IsFileHandle(FileHandle h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_files.count(h) != 0;
}

bool ReadFile(FileHandle h, void* buffer, uint32_t size, uint32_t* done) {
  if (done) *done = 0;
  auto f = Find(h);
  if (!f) return false;
  if (!(f->access & kAccessRead)) return Failed(kErrorAccessDenied);
  size_t total = 0;
  // Short reads are continued until the request is filled or the file ends: asking for 100 bytes
  // with 30 left gives 30 and success.
  while (total < size) {
    ssize_t n = read(f->fd, static_cast<char*>(buffer) + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(ErrorFromErrno(errno));
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (done) *done = static_cast<uint32_t>(total);
  return true;
}

bool WriteFile(FileHandle h, const void* buffer, uint32_t size, uint32_t* done) {
  if (done) *done = 0;
  auto f = Find(h);
  if (!f) return false;
  if (!(f->access & kAccessWrite)) return Failed(kErrorAccessDenied);
  size_t total = 0;
  while (total < size) {
    ssize_t n = write(f->fd, static_cast<const char*>(buffer) + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    // The bytes written before the failure are still reported. A write that takes nothing without
    // an errno is treated as a full disk.
    if (n <= 0) {
      if (done) *done = static_cast<uint32_t>(total);
      return Failed(n < 0 ? ErrorFromErrno(errno) : kErrorDiskFull);
    }
    total += static_cast<size_t>(n);
  }
  if (done) *done = static_cast<uint32_t>(total);
  MarkArchive(*f);
  return true;
}

int64_t SeekFile(FileHandle h, int64_t distance, uint32_t origin) {
  auto f = Find(h);
  if (!f) return -1;
  int whence = origin == kSeekBegin ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : -1;
  if (whence < 0) return Failed(kErrorInvalidParameter), -1;
  // The target is worked out as an absolute position so that one before the start gets its own
  // error. In a 100-byte file, -30 from the end gives 70, while -130 gives -30 and
  // kErrorNegativeSeek.
  off_t base = whence == SEEK_SET ? 0 : lseek(f->fd, 0, whence);
  if (base < 0) return Failed(ErrorFromErrno(errno)), -1;
  if (distance < 0 && base + distance < 0) return Failed(kErrorNegativeSeek), -1;
  off_t pos = lseek(f->fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (pos < 0) return Failed(ErrorFromErrno(errno)), -1;
  return pos;
}

int64_t FileSize(FileHandle h) {
  auto f = Find(h);
  if (!f) return -1;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return Failed(ErrorFromErrno(errno)), -1;
  return st.st_size;
}

bool SetEndOfFile(FileHandle h) {
  auto f = Find(h);
  if (!f) return false;
  if (!(f->access & kAccessWrite)) return Failed(kErrorAccessDenied);
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  // At position 40 a 100-byte file is cut to 40 bytes; at 150 it grows, and the added bytes read
  // as zeros.
  if (pos < 0 || ftruncate(f->fd, pos) != 0) return Failed(ErrorFromErrno(errno));
  MarkArchive(*f);
  return true;
}

bool FlushFile(FileHandle h) {
  auto f = Find(h);
  if (!f) return false;
  // A handle without write access has written nothing, so it succeeds without a sync.
  if ((f->access & kAccessWrite) && fdatasync(f->fd) != 0) return Failed(ErrorFromErrno(errno));
  return true;
}

bool GetFileTimes(FileHandle h, FileTimes* times) {
  auto f = Find(h);
  if (!f) return false;
  struct statx sx;
  if (statx(f->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return Failed(ErrorFromErrno(errno));
  auto ns = [](const struct statx_timestamp& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  times->writeNs = ns(sx.stx_mtime);
  times->accessNs = ns(sx.stx_atime);
  // Not every host file system records a birth time; the last write stands in for it.
  times->creationNs = (sx.stx_mask & STATX_BTIME) ? ns(sx.stx_btime) : times->writeNs;
  return true;
}

bool SetFileTimes(FileHandle h, const FileTimes& times) {
  auto f = Find(h);
  if (!f) return false;
  if (!(f->access & kAccessWrite)) return Failed(kErrorAccessDenied);
  struct timespec ts[2];
  // UTIME_OMIT is how futimens is told to leave a time alone. Otherwise 1500000000 ns becomes 1 s
  // and 500000000 ns.
  auto put = [](struct timespec& t, int64_t ns) {
    if (ns < 0) {
      t.tv_sec = 0;
      t.tv_nsec = UTIME_OMIT;
    } else {
      t.tv_sec = static_cast<time_t>(ns / 1000000000);
      t.tv_nsec = static_cast<long>(ns % 1000000000);
    }
  };
  // futimens expects the access time first and the write time second.
  put(ts[0], times.accessNs);
  put(ts[1], times.writeNs);
  if (futimens(f->fd, ts) != 0) return Failed(ErrorFromErrno(errno));
  return true;
}

bool GetDosWriteTime(FileHandle h, core::DosDateTime* out) {
  FileTimes t;
  if (!GetFileTimes(h, &t)) return false;
  *out = core::DosFromUnix(t.writeNs / 1000000000);
  return true;
}

bool SetDosWriteTime(FileHandle h, core::DosDateTime dos) {
  FileTimes t;
  // The access time keeps its default of -1, so SetFileTimes leaves it alone.
  t.writeNs = core::UnixFromDos(dos) * 1000000000;
  return SetFileTimes(h, t);
}

bool GetLocalWriteTime(FileHandle h, core::CalendarTime* out) {
  FileTimes t;
  if (!GetFileTimes(h, &t)) return false;
  *out = core::LocalCalendar(t.writeNs / 1000000000);
  return true;
}

bool SetLocalWriteTime(FileHandle h, const core::CalendarTime& local) {
  FileTimes t;
  t.writeNs = core::UnixFromLocal(local) * 1000000000;
  return SetFileTimes(h, t);
}

std::string FileHostPath(FileHandle h) {
  auto f = Find(h);
  return f ? f->hostPath : std::string();
}

bool SetFileLockedForTests(const std::string& hostPath, bool locked) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return Failed(ErrorFromErrno(errno));
  // The lock is tied to device and inode, so the file must exist by now, and the lock follows it
  // through a rename.
  detail::SetLocked({st.st_dev, st.st_ino}, locked);
  return true;
}

}  // namespace plat::fs
