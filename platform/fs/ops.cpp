/*
 * Changes files and folders in a common order: resolve the DOS path, refuse what the DOS rules
 * forbid, make the host call, then report the change through the NoteHostPath calls and keep the
 * stored attributes in step. Deleting and renaming a file run inside WhenUnused, keyed by device
 * and inode. A move between host file systems is built from CopyFile and DeleteFile and rolled
 * back if the source cannot be deleted. Results go out through the last error, which success sets
 * too.
 */
#include "platform/fs/ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/fs/attrib.h"
#include "platform/fs/dirlist.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "platform/fs/names.h"
#include "platform/fs/path.h"
#include "platform/fs/sharelock.h"

namespace plat::fs {
namespace {

bool Done(uint32_t code) {
  SetLastError(code);
  return code == kErrorSuccess;
}

bool StatOrFail(const std::string& host, struct stat* st) {
  if (stat(host.c_str(), st) == 0) return true;
  return Failed(ErrorFromErrno(errno));
}

bool CopyContents(FileHandle in, FileHandle out) {
  std::vector<char> buf(1 << 16);
  while (true) {
    uint32_t got = 0, put = 0;
    if (!ReadFile(in, buf.data(), static_cast<uint32_t>(buf.size()), &got)) return false;
    if (got == 0) return true;
    if (!WriteFile(out, buf.data(), got, &put)) return false;
  }
}

void NoteRenamed(const std::string& from, const std::string& to) {
  detail::NoteHostPathRemoved(from);
  detail::NoteHostPathAdded(to);
}

}  // namespace

bool DeleteFile(std::string_view dosPath) {
  auto r = ResolveExisting(dosPath);
  if (!r) return false;
  struct stat st;
  if (!StatOrFail(r->hostPath, &st)) return false;
  if (S_ISDIR(st.st_mode) || r->readOnlyMedium) return Failed(kErrorAccessDenied);
  if (detail::HostAttributes(r->hostPath, st) & kAttrReadOnly) return Failed(kErrorAccessDenied);
  return Done(detail::WhenUnused({st.st_dev, st.st_ino}, [&]() -> uint32_t {
    if (unlink(r->hostPath.c_str()) != 0) return ErrorFromErrno(errno);
    detail::NoteHostPathRemoved(r->hostPath);
    // st dates from before the unlink, since the path can no longer be asked.
    detail::ForgetAttributes(st);
    return kErrorSuccess;
  }));
}

bool MoveFile(std::string_view from, std::string_view to) {
  auto src = ResolveExisting(from);
  if (!src) return false;
  auto dst = Resolve(to);
  if (!dst) return false;
  // An empty last name is a drive's root, which can be neither moved nor replaced.
  if (dst->lastName.empty() || src->lastName.empty() || src->readOnlyMedium || dst->readOnlyMedium) {
    return Failed(kErrorAccessDenied);
  }
  struct stat st, dt;
  if (!StatOrFail(src->hostPath, &st)) return false;
  bool sameFile = dst->exists && stat(dst->hostPath.c_str(), &dt) == 0 && dt.st_dev == st.st_dev && dt.st_ino == st.st_ino;
  if (dst->exists && !sameFile) return Failed(kErrorAlreadyExists);
  // A change of case only: the new name goes beside the old one's folder.
  std::string target = dst->hostPath;
  // dst->hostPath holds the present host spelling here, so renaming to it would change nothing;
  // the name as typed gives the new case.
  if (sameFile) target = src->hostPath.substr(0, src->hostPath.rfind('/') + 1) + dst->lastName;
  if (S_ISDIR(st.st_mode)) {
    // A folder cannot go below itself. The added slash keeps /c/AB from counting as inside /c/A.
    if (dst->hostPath.compare(0, src->hostPath.size() + 1, src->hostPath + "/") == 0) return Failed(kErrorAccessDenied);
    if (rename(src->hostPath.c_str(), target.c_str()) != 0) return Failed(errno == EXDEV ? kErrorNotSameDevice : ErrorFromErrno(errno));
    NoteRenamed(src->hostPath, target);
    return Done(kErrorSuccess);
  }
  uint32_t code = detail::WhenUnused({st.st_dev, st.st_ino}, [&]() -> uint32_t {
    if (rename(src->hostPath.c_str(), target.c_str()) == 0) {
      NoteRenamed(src->hostPath, target);
      return kErrorSuccess;
    }
    return errno == EXDEV ? kErrorNotSameDevice : ErrorFromErrno(errno);
  });
  if (code != kErrorNotSameDevice) return Done(code);
  // Another host file system: copy, then delete (read-only is no obstacle to a move).
  if (!CopyFile(src->dosPath, dst->dosPath, true)) return false;
  uint32_t attrs = detail::HostAttributes(src->hostPath, st);
  // DeleteFile refuses read-only files, so the bit is cleared, but only after the copy has taken
  // it over.
  if (attrs & kAttrReadOnly) detail::StoreAttributes(src->hostPath, attrs & kStoredAttributes & ~kAttrReadOnly);
  if (!DeleteFile(src->dosPath)) {
    // Saved first, because the rollback calls may set another error. The copy may be read-only too
    // and must be made normal before it can be deleted.
    uint32_t err = LastError();
    detail::StoreAttributes(src->hostPath, attrs & kStoredAttributes);
    SetAttributes(dst->dosPath, kAttrNormal);
    DeleteFile(dst->dosPath);
    return Failed(err);
  }
  return Done(kErrorSuccess);
}

bool CopyFile(std::string_view from, std::string_view to, bool failIfExists) {
  auto src = ResolveExisting(from);
  if (!src) return false;
  if (src->isDirectory) return Failed(kErrorAccessDenied);
  auto dst = Resolve(to);
  if (!dst) return false;
  if (dst->exists && failIfExists) return Failed(kErrorFileExists);
  // The source is opened before the target, so one that cannot be read leaves an existing target
  // untouched.
  FileHandle in = OpenFile(src->dosPath, kAccessRead, kShareRead, Disposition::kOpenExisting);
  if (in == kInvalidFile) return false;
  struct stat st;
  if (!StatOrFail(src->hostPath, &st)) {
    CloseFile(in);
    return false;
  }
  FileHandle out = OpenFile(dst->dosPath, kAccessWrite, kShareNone,
                            failIfExists ? Disposition::kCreateNew : Disposition::kCreateAlways);
  if (out == kInvalidFile) {
    uint32_t err = LastError();
    CloseFile(in);
    return Failed(err);
  }
  bool ok = CopyContents(in, out);
  uint32_t err = LastError();
  if (ok) {
    // Set after the last write, which would otherwise bring the time forward to now.
    FileTimes t;
    t.writeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    SetFileTimes(out, t);
  }
  std::string outHost = FileHostPath(out);
  CloseFile(out);
  CloseFile(in);
  if (!ok) {
    unlink(outHost.c_str());
    detail::NoteHostPathRemoved(outHost);
    return Failed(err);
  }
  // The attributes come last, so a read-only source does not get in the way of writing its copy.
  detail::StoreAttributes(outHost, (detail::HostAttributes(src->hostPath, st) & kStoredAttributes) | kAttrArchive);
  return Done(kErrorSuccess);
}

bool CreateDirectory(std::string_view dosPath) {
  auto r = Resolve(dosPath);
  if (!r) return false;
  if (r->exists) return Failed(kErrorAlreadyExists);
  if (r->readOnlyMedium) return Failed(kErrorAccessDenied);
  // Makes one level only; Resolve has already failed if a parent is missing.
  if (mkdir(r->hostPath.c_str(), 0777) != 0) return Failed(ErrorFromErrno(errno));
  detail::NoteHostPathAdded(r->hostPath);
  return Done(kErrorSuccess);
}

bool RemoveDirectory(std::string_view dosPath) {
  auto r = ResolveExisting(dosPath);
  if (!r) return false;
  if (!r->isDirectory) return Failed(kErrorDirectory);
  if (r->lastName.empty() || r->readOnlyMedium) return Failed(kErrorAccessDenied);
  // The current directory is kept as it was typed, perhaps with 8.3 names, so the long forms are
  // compared as well: C:\PROGRA~1 may be C:\Program Files.
  if (SameName(CurrentDirectoryOf(r->drive), r->dosPath) || SameName(LongPath(CurrentDirectoryOf(r->drive)).value_or(""), r->longPath)) {
    return Failed(kErrorCurrentDirectory);
  }
  struct stat st;
  if (!StatOrFail(r->hostPath, &st)) return false;
  if (detail::HostAttributes(r->hostPath, st) & kAttrReadOnly) return Failed(kErrorAccessDenied);
  // POSIX lets rmdir report a folder with entries as EEXIST.
  if (rmdir(r->hostPath.c_str()) != 0) return Failed(errno == EEXIST ? kErrorDirNotEmpty : ErrorFromErrno(errno));
  detail::NoteHostPathRemoved(r->hostPath);
  detail::ForgetAttributes(st);
  return Done(kErrorSuccess);
}

}  // namespace plat::fs
