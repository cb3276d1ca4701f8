/*
 * Keeps an in-memory tree in step with a hive file that other processes may also change. Before
 * each use the file's stamp is compared with that of the version last taken in, and only a
 * difference leads to a new read and parse. A change does this under the lock file, runs the
 * caller's function on the tree and puts a new file in place by rename. The members have no guard
 * against other threads, so calls on one object must be serialized by the caller.
 */
#include "platform/registry/hive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace plat::registry::detail {
namespace {

constexpr size_t kMaxHiveBytes = 16u << 20;  // far beyond any hive the suite writes

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// write may take fewer bytes than it was given, so each round goes on at done. A return of 0
// counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Holds an exclusive flock on the hive's lock file for one change.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    // The lock is on a file of its own because Save replaces the hive by rename: a lock on the
    // hive would stay with the old inode while the next process locks the new one.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

HiveFile::HiveFile(std::string path, std::string rootName) : path_(std::move(path)), rootName_(std::move(rootName)) {}

// A path that stat cannot reach gives the default stamp. Two such stamps are equal, so a hive
// without a file is not parsed again on every call.
HiveFile::Stamp HiveFile::StampOf(const std::string& path) {
  Stamp s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = Ns(st.st_mtim);
  s.ctimeNs = Ns(st.st_ctim);
  return s;
}

std::string HiveFile::ReadWhole(std::string* text, Stamp* stamp) const {
  text->clear();
  *stamp = Stamp{};
  // Not blocking: a FIFO put in the hive's place must not hang the program.
  int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};  // no file yet: an empty hive
    // The reason is built before StampOf runs, since the stat in there may overwrite errno.
    std::string reason = std::string("cannot be opened (") + strerror(errno) + ")";
    *stamp = StampOf(path_);
    return reason;
  }
  struct stat st {};
  std::string reason;
  // Type, size and stamp come from the open descriptor, not from the path, so they describe the
  // file being read even when another one is renamed over it meanwhile.
  if (fstat(fd, &st) != 0) {
    reason = std::string("cannot be examined (") + strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    reason = "is not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > kMaxHiveBytes) {
    reason = "is larger than " + std::to_string(kMaxHiveBytes >> 20) + " MiB";
  } else {
    text->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text->size()) {
      ssize_t n = read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) reason = std::string("cannot be read (") + strerror(errno) + ")";
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // read gave 0 before the size seen by fstat was reached. Bytes appended after fstat are not
    // read here, but they change the size, so the next Refresh sees another stamp.
    if (reason.empty() && got != text->size()) reason = "became shorter while it was read";
    if (reason.empty()) {
      if (const char* damage = HiveDamage(*text)) reason = damage;
    }
  }
  // The stamp of the version actually read, so a later rename by someone else shows.
  stamp->exists = true;
  stamp->dev = st.st_dev;
  stamp->ino = st.st_ino;
  stamp->size = st.st_size;
  stamp->mtimeNs = Ns(st.st_mtim);
  stamp->ctimeNs = Ns(st.st_ctim);
  close(fd);
  return reason;
}

// locked tells whether the caller already holds the lock file. A new read replaces hive_, so node
// pointers taken before this call must not be used after it.
void HiveFile::Refresh(bool locked) {
  if (memoryOnly_) return;  // the file on disk is not ours to read again or to write
  Stamp now = StampOf(path_);
  if (loaded_ && now == stamp_) return;
  std::string text;
  Stamp read;
  std::string damage = ReadWhole(&text, &read);
  // A missing file also comes this way, with empty text and no reason, and parses to an empty
  // tree.
  if (damage.empty()) {
    hive_ = Hive{};
    ParseHive(text, rootName_, &hive_);
    stamp_ = read;
    loaded_ = true;
    return;
  }
  // Moving the file needs the lock, and while waiting for it a writer may have put a good version
  // in place. The stamp is therefore compared once more under the lock.
  if (!locked) {
    FileLock lock(path_ + ".lock");
    if (lock.Held() && StampOf(path_) != read) {
      // Someone changed the file since (set it aside and saved anew, perhaps): read that.
      loaded_ = false;
      // true keeps the nested call from opening the lock file again: that second descriptor would
      // wait for the flock held here.
      Refresh(true);
      return;
    }
    SetAside(damage);
    return;
  }
  SetAside(damage);
}

void HiveFile::SetAside(const std::string& reason) {
  hive_ = Hive{};
  loaded_ = true;
  std::string told = "The settings file " + path_ + " cannot be read whole: it " + reason + ". ";
  for (int n = 1; n <= 100; ++n) {
    std::string aside = path_ + ".damaged" + (n > 1 ? "-" + std::to_string(n) : "");
    struct stat st;
    // lstat rather than stat, so that a symbolic link pointing nowhere also counts as a name in
    // use.
    if (lstat(aside.c_str(), &st) == 0) continue;  // an earlier one: keep it too
    if (rename(path_.c_str(), aside.c_str()) != 0) break;
    // With the file moved away this is normally the stamp of a missing file. The next Refresh
    // finds it unchanged and keeps the empty tree.
    stamp_ = StampOf(path_);
    notice_ = told + "It has been kept as " + aside + ", and the program goes on with default settings.";
    return;
  }
  // Reached when a rename fails or when all 100 names are in use.
  memoryOnly_ = true;
  notice_ = told + "It is left as it is, and the program goes on with default settings that it does not save.";
}

Node& HiveFile::Current() {
  Refresh(false);
  return hive_.top;
}

std::string HiveFile::TakeNotice() { return std::exchange(notice_, std::string()); }

bool HiveFile::Save() {
  std::string text = FormatHive(hive_, rootName_);
  // The temporary file stands beside the hive so that the rename stays within one file system; the
  // process id keeps two processes from sharing it.
  std::string tmp = path_ + ".new." + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  // close runs even after a failed write, and its own failure counts too, since some file systems
  // report a write error only then.
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  // Taking the stamp of our own file spares the next Refresh from parsing what is already in
  // memory.
  stamp_ = StampOf(path_);
  return true;
}

int32_t HiveFile::Change(const std::function<int32_t(Node& top, bool* changed)>& change) {
  FileLock lock(path_ + ".lock");
  if (!lock.Held() && !memoryOnly_) return kIoFailed;
  // The refresh comes after the lock is taken, so that change works on the latest saved version
  // and does not undo another process's save.
  Refresh(true);
  bool changed = false;
  int32_t rc = change(hive_.top, &changed);
  // Edits are written only on kOk with changed set. A function that returns an error must leave
  // the tree as it was, for nothing here rolls it back.
  if (rc == kOk && changed && !memoryOnly_ && !Save()) {
    loaded_ = false;  // the next call reads what the file really holds
    return kIoFailed;
  }
  return rc;
}

}  // namespace plat::registry::detail
