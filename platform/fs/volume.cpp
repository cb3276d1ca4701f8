#include "platform/fs/volume.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "platform/fs/error.h"
#include "platform/fs/path.h"

namespace plat::fs {
namespace {

char RootLetter(std::string_view root) {
  if (root.empty()) return CurrentDrive();
  if (root.size() >= 2 && root[1] == ':' && (root.size() == 2 || (root.size() == 3 && (root[2] == '\\' || root[2] == '/')))) {
    char c = root[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return c;
  }
  return 0;
}

constexpr uint64_t kMaxReported = 0x7FFFFFFF;  // 2 GiB - 1

}  // namespace

DriveType GetDriveType(std::string_view root) {
  char letter = RootLetter(root);
  if (!letter) return DriveType::kNoRootDir;
  auto d = FindDrive(letter);
  if (!d) return DriveType::kNoRootDir;
  if (d->type == DriveType::kFixed || d->type == DriveType::kRemote) {
    struct stat st;
    if (d->hostPath.empty() || stat(d->hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DriveType::kNoRootDir;
  }
  return d->type;
}

uint32_t LogicalDrives() {
  uint32_t mask = 0;
  for (const Drive& d : AllDrives()) {
    if (d.type != DriveType::kNoRootDir) mask |= 1u << (d.letter - 'A');
  }
  return mask;
}

bool GetDiskSpace(std::string_view path, DiskSpace* out) {
  std::string where = path.empty() ? CurrentDirectory() : std::string(path);
  auto r = ResolveExisting(where);
  if (!r) return false;
  struct statvfs vfs;
  if (statvfs(r->hostPath.c_str(), &vfs) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  uint64_t clusterBytes = unit < 512 ? 512 : unit / 512 * 512;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * unit;
  uint64_t avail = static_cast<uint64_t>(vfs.f_bavail) * unit;
  // A large disk is reported at the limit with its used part kept (as far as it fits): capping
  // both figures alone would report a nearly empty disk as full and a full one as empty, and
  // the scan's percentage (done of used) would stay at 0.
  uint64_t used = total > avail ? total - avail : 0;
  if (total > kMaxReported) total = kMaxReported;
  if (used > total) used = total;
  avail = total - used;
  out->bytesPerSector = 512;
  out->sectorsPerCluster = static_cast<uint32_t>(clusterBytes / 512);
  out->totalClusters = static_cast<uint32_t>(total / clusterBytes);
  out->freeClusters = static_cast<uint32_t>(avail / clusterBytes);
  SetLastError(kErrorSuccess);
  return true;
}

}  // namespace plat::fs
