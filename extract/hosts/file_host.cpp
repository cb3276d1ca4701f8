/*
 * Carries out the host calls on real files through POSIX, with the file descriptor itself, widened
 * to 32 bits, as the handle. Both open functions go through OpenExisting, which tries the path as
 * given and then searches its folder in any letter case. CreateNew instead asks g_names, folder
 * listings shared by the whole process, and records there each file it makes. Read and Write loop
 * until the count is met, so a short transfer by the system is not taken for a failure.
 */
#include "extract/hosts/file_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace extract::hosts {

namespace {

std::string HostPath(const char* path) {
  std::string p(path ? path : "");
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

// The entry of p's folder whose name matches p's last component in any letter case.
bool FindAnyCase(const std::string& p, std::string& found) {
  // A bare "a.zip" is looked up in ".", and "/a.zip" in "/", where cutting at the slash would
  // leave an empty folder name.
  const size_t cut = p.rfind('/');
  const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
  const std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool hit = false;
  while (dirent* e = readdir(d)) {
    // When several entries differ only in letter case, the first one readdir returns wins.
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = dir + "/" + e->d_name;
      hit = true;
      break;
    }
  }
  closedir(d);
  return hit;
}

uint32_t OpenExisting(const char* path, int mode) {
  const std::string p = HostPath(path);
  int fd = open(p.c_str(), mode);
  std::string other;
  // The search runs only when the exact name is missing. A file that exists but may not be opened
  // fails here and is not replaced by a namesake.
  if (fd < 0 && errno == ENOENT && FindAnyCase(p, other)) fd = open(other.c_str(), mode);
  return fd < 0 ? kNoHandle : static_cast<uint32_t>(fd);
}

// A size of 0 still asks for one byte, so null means out of memory and nothing else.
void* Alloc(uint32_t size) { return calloc(1, size ? size : 1); }
uint16_t Free(void* block) {
  free(block);
  return 0;
}
uint32_t OpenRead(const char* path) { return OpenExisting(path, O_RDONLY); }
uint32_t OpenUpdate(const char* path) { return OpenExisting(path, O_RDWR); }
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The names of each output folder in lower case: read once, then kept up to date with what we
// create, so that a member costs a look-up and a stat, not a reading of the folder. When the
// folder changed otherwise (its modification time moved), it is read again.
class FolderNames {
 public:
  bool Taken(const std::string& dir, const std::string& name) { return Of(dir).names.count(Lower(name)) != 0; }
  // After Taken for the same folder.
  void Add(const std::string& dir, const std::string& name) {
    // Storing the folder's time after our own file was created keeps the next Taken from reading
    // the whole folder again because of it.
    Folder& f = folders_[dir];
    f.names.insert(Lower(name));
    f.changed = Changed(dir);
  }

 private:
  struct Folder {
    std::unordered_set<std::string> names;
    timespec changed = {-1, 0};
  };
  static timespec Changed(const std::string& dir) {
    struct stat st;
    return stat(dir.c_str(), &st) == 0 ? st.st_mtim : timespec{-1, 0};
  }
  Folder& Of(const std::string& dir) {
    Folder& f = folders_[dir];
    const timespec now = Changed(dir);
    // A folder that cannot be examined has time -1 and is read again at each call. The new time is
    // taken before the listing starts, so a later change can still show as a difference.
    if (now.tv_sec != f.changed.tv_sec || now.tv_nsec != f.changed.tv_nsec || now.tv_sec < 0) {
      f.names.clear();
      f.changed = now;
      if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) f.names.insert(Lower(e->d_name));
        closedir(d);
      }
    }
    return f;
  }
  std::unordered_map<std::string, Folder> folders_;
};

FolderNames g_names;

uint32_t CreateNew(const char* path) {
  const std::string p = HostPath(path);
  const size_t cut = p.rfind('/');
  const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
  const std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  // O_EXCL below refuses just the exact spelling. This look-up also refuses "README" when "ReadMe"
  // is there.
  if (g_names.Taken(dir, name)) return kNoHandle;
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return kNoHandle;
  g_names.Add(dir, name);
  return static_cast<uint32_t>(fd);
}
uint32_t Read(uint32_t handle, void* buffer, uint32_t count) {
  if (count > 0xFFFF) return 0;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = read(static_cast<int>(handle), static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // An error after some bytes have arrived still answers 0; the part already in the buffer is
    // not reported.
    if (n < 0) return 0;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}
uint32_t Write(uint32_t handle, const void* buffer, uint32_t count) {
  // 0xFFFF as a count would look like the failure answer, so the largest write is 0xFFFE bytes.
  if (count >= 0xFFFF) return kHostFailed;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = write(static_cast<int>(handle), static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kHostFailed;
    done += static_cast<uint32_t>(n);
  }
  return done;
}
// An offset of -16 means 16 bytes before the end with origin 2, but position 4294967280 with
// origin 0.
uint32_t Seek(uint32_t handle, int32_t offset, uint16_t origin) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin > 2) return kSeekFailed;
  // From the start the offset counts as unsigned, so the whole 32-bit range is reachable.
  const off_t by = origin == 0 ? static_cast<off_t>(static_cast<uint32_t>(offset)) : static_cast<off_t>(offset);
  const off_t at = lseek(static_cast<int>(handle), by, kWhence[origin]);
  if (at < 0 || at >= static_cast<off_t>(kSeekFailed)) return kSeekFailed;
  return static_cast<uint32_t>(at);
}
uint16_t Close(uint32_t handle) { return close(static_cast<int>(handle)) == 0 ? 0 : kHostFailed; }

const ExtractorHost kFileHost = {Alloc, Free, OpenRead, OpenUpdate, CreateNew, Read, Write, Seek, Close};

}  // namespace

const ExtractorHost& FileHost() { return kFileHost; }

}  // namespace extract::hosts
