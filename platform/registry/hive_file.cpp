#include "platform/registry/hive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace plat::registry::detail {
namespace {

constexpr size_t kMaxHiveBytes = 64u << 20;  // far beyond any hive the suite writes

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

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

void HiveFile::Refresh() {
  Stamp now = StampOf(path_);
  if (loaded_ && now == stamp_) return;
  top_ = Node{};
  stamp_ = Stamp{};
  loaded_ = true;
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;  // no file yet: an empty hive
  struct stat st;
  std::string text;
  if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= kMaxHiveBytes) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
    // The stamp of the version actually read, so a later rename by someone else shows.
    stamp_.exists = true;
    stamp_.dev = st.st_dev;
    stamp_.ino = st.st_ino;
    stamp_.size = st.st_size;
    stamp_.mtimeNs = Ns(st.st_mtim);
    stamp_.ctimeNs = Ns(st.st_ctim);
  } else {
    fprintf(stderr, "ulbrek: registry file %s cannot be read\n", path_.c_str());
  }
  close(fd);
  size_t skipped = ParseHive(text, rootName_, &top_);
  if (skipped) fprintf(stderr, "ulbrek: %zu lines of %s not understood\n", skipped, path_.c_str());
}

Node& HiveFile::Current() {
  Refresh();
  return top_;
}

bool HiveFile::Save() {
  std::string text = FormatHive(top_, rootName_);
  std::string tmp = path_ + ".new." + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  stamp_ = StampOf(path_);
  return true;
}

int32_t HiveFile::Change(const std::function<int32_t(Node& top, bool* changed)>& change) {
  FileLock lock(path_ + ".lock");
  if (!lock.Held()) return kIoFailed;
  Refresh();
  bool changed = false;
  int32_t rc = change(top_, &changed);
  if (rc == kOk && changed && !Save()) {
    loaded_ = false;  // the next call reads what the file really holds
    return kIoFailed;
  }
  return rc;
}

}  // namespace plat::registry::detail
