/*
 * Combines stored DOS flags with what the host knows about a file. Reads and writes try the
 * extended attribute first and turn to the table only when the host reports no support for it. The
 * path functions resolve the DOS name and then hand the host path to the detail functions, which
 * share one text format, the masked flags in hex.
 */
#include "platform/fs/attrib.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/error.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace plat::fs {
namespace {

constexpr char kXattrName[] = "user.dos_attrib";
std::atomic<bool> g_noXattrs{false};

// Other errors, such as a missing attribute, must not lead to the table.
bool NoXattrSupport(int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS; }

// The fallback table: one small file per host file, named by device and inode.
std::string TablePath(const struct stat& st) {
  char name[64];
  snprintf(name, sizeof name, "attrib/%llx-%llx", static_cast<unsigned long long>(st.st_dev),
           static_cast<unsigned long long>(st.st_ino));
  return root::HostPath(name);
}

bool ReadStored(const std::string& host, const struct stat& st, uint32_t* value) {
  char buf[16] = {};
  if (!g_noXattrs) {
    // One byte is held back so that the zeroed buffer always ends the text for strtoul.
    ssize_t n = getxattr(host.c_str(), kXattrName, buf, sizeof buf - 1);
    if (n > 0) {
      *value = static_cast<uint32_t>(strtoul(buf, nullptr, 16));
      return true;
    }
    // An empty value sets no errno, so it is tested before errno is looked at.
    if (n == 0 || !NoXattrSupport(errno)) return false;
  }
  FILE* f = fopen(TablePath(st).c_str(), "rb");
  if (!f) return false;
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  if (n == 0) return false;
  *value = static_cast<uint32_t>(strtoul(buf, nullptr, 16));
  return true;
}

}  // namespace

void DisableXattrsForTests(bool disabled) { g_noXattrs = disabled; }

namespace detail {

uint32_t HostAttributes(const std::string& hostPath, const struct stat& st) {
  uint32_t attrs = S_ISDIR(st.st_mode) ? 0u : static_cast<uint32_t>(kAttrArchive);
  uint32_t stored;
  // A stored value replaces the archive default, so a stored 00 means that archive was cleared.
  if (ReadStored(hostPath, st, &stored)) attrs = stored & kStoredAttributes;
  if ((st.st_mode & 0222) == 0) attrs |= kAttrReadOnly;
  if (S_ISDIR(st.st_mode)) attrs |= kAttrDirectory;
  return attrs ? attrs : kAttrNormal;
}

bool StoreAttributes(const std::string& hostPath, uint32_t attributes) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  char buf[16];
  // Hidden with archive is 22h and is stored as "22"; directory and normal bits are masked off.
  int len = snprintf(buf, sizeof buf, "%02x", attributes & kStoredAttributes);
  if (!g_noXattrs) {
    if (setxattr(hostPath.c_str(), kXattrName, buf, static_cast<size_t>(len), 0) == 0) return true;
    if (!NoXattrSupport(errno)) {
      SetLastError(ErrorFromErrno(errno));
      return false;
    }
  }
  // The result is not checked because the directory usually exists already; a real failure shows
  // when the file is opened.
  mkdir(root::HostPath("attrib").c_str(), 0700);
  std::string path = TablePath(st);
  // Writing beside the entry and renaming over it keeps the old value until the new one is
  // complete.
  std::string tmp = path + ".new";
  FILE* f = fopen(tmp.c_str(), "wb");
  if (!f) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  bool ok = fwrite(buf, 1, static_cast<size_t>(len), f) == static_cast<size_t>(len);
  // fclose runs even after a short write, and its own failure counts because buffered data may be
  // written only then.
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    SetLastError(kErrorAccessDenied);
    return false;
  }
  return true;
}

// The host can give a freed inode to a new file, which would then inherit the old entry. The stat
// data must be taken before the file is deleted.
void ForgetAttributes(const struct stat& st) { unlink(TablePath(st).c_str()); }

}  // namespace detail

uint32_t GetAttributes(std::string_view dosPath) {
  auto r = ResolveExisting(dosPath);
  if (!r) return kInvalidAttributes;
  struct stat st;
  if (stat(r->hostPath.c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return kInvalidAttributes;
  }
  uint32_t attrs = detail::HostAttributes(r->hostPath, st);
  // Normal is valid only alone, so it goes when read-only is added: 80h becomes 01h.
  if (r->readOnlyMedium) attrs = (attrs & ~kAttrNormal) | kAttrReadOnly;
  return attrs;
}

bool SetAttributes(std::string_view dosPath, uint32_t attributes) {
  auto r = ResolveExisting(dosPath);
  if (!r) return false;
  if (r->readOnlyMedium) return Failed(kErrorAccessDenied);
  struct stat st;
  if (stat(r->hostPath.c_str(), &st) != 0) return Failed(ErrorFromErrno(errno));
  // A host file nobody may write would stay read-only; clearing the flag makes it writable.
  if (!(attributes & kAttrReadOnly) && (st.st_mode & 0222) == 0) chmod(r->hostPath.c_str(), st.st_mode | 0200);
  // Setting read-only is only recorded here; the host's permission bits stay as they are.
  return detail::StoreAttributes(r->hostPath, attributes);
}

}  // namespace plat::fs
