/*
 * Keeps the last error code of each thread and translates host errno values into the codes
 * programs compare against.
 */
#include "platform/fs/error.h"

#include <cerrno>

namespace plat::fs {
namespace {
thread_local uint32_t t_lastError = 0;
}

uint32_t LastError() { return t_lastError; }
void SetLastError(uint32_t code) { t_lastError = code; }

// The fixed false lets a bool call record its error and leave in one statement; calls of other
// types use the comma operator, as in return Failed(code), -1.
bool Failed(uint32_t code) {
  t_lastError = code;
  return false;
}

uint32_t ErrorFromErrno(int err) {
  switch (err) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES: case EPERM: case EISDIR: return kErrorAccessDenied;
    case EROFS: return kErrorWriteProtect;
    case EEXIST: return kErrorAlreadyExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EXDEV: return kErrorNotSameDevice;
    case ENOSPC: case EDQUOT: case EFBIG: return kErrorDiskFull;
    case EMFILE: case ENFILE: return kErrorTooManyOpenFiles;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EBADF: return kErrorInvalidHandle;
    case EBUSY: case ETXTBSY: return kErrorSharingViolation;
    case EINVAL: return kErrorInvalidParameter;
    // Any other errno counts as a refusal, never as success.
    default: return kErrorAccessDenied;
  }
}

}  // namespace plat::fs
