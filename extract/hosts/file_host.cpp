#include "extract/hosts/file_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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
  const size_t cut = p.rfind('/');
  const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
  const std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool hit = false;
  while (dirent* e = readdir(d)) {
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
  if (fd < 0 && errno == ENOENT && FindAnyCase(p, other)) fd = open(other.c_str(), mode);
  return fd < 0 ? kNoHandle : static_cast<uint32_t>(fd);
}

void* Alloc(uint32_t size) { return calloc(1, size ? size : 1); }
uint16_t Free(void* block) {
  free(block);
  return 0;
}
uint32_t OpenRead(const char* path) { return OpenExisting(path, O_RDONLY); }
uint32_t OpenUpdate(const char* path) { return OpenExisting(path, O_RDWR); }
uint32_t CreateNew(const char* path) {
  const std::string p = HostPath(path);
  std::string other;
  if (FindAnyCase(p, other)) return kNoHandle;
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  return fd < 0 ? kNoHandle : static_cast<uint32_t>(fd);
}
uint32_t Read(uint32_t handle, void* buffer, uint32_t count) {
  if (count > 0xFFFF) return 0;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = read(static_cast<int>(handle), static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 0;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}
uint32_t Write(uint32_t handle, const void* buffer, uint32_t count) {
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
