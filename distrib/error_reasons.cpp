// The reasons shown after "Error: ..., ": the platform's error numbers mapped onto the
// conditions the tool has always named.
#include "distrib/messages.h"
#include "platform/fs/error.h"
#include "platform/proc/last_error.h"

namespace vorlun {
namespace {

struct Reason {
  uint32_t code;
  const char* text;
};

// Sharing and lock violations and a write-protected medium read as missing rights, as they
// always have on this tool's run-time library.
constexpr Reason kReasons[] = {
    {plat::fs::kErrorSuccess, "no error!"},
    {plat::fs::kErrorFileNotFound, "cannot find path!"},
    {plat::fs::kErrorPathNotFound, "cannot find path!"},
    {plat::fs::kErrorInvalidDrive, "cannot find path!"},
    {plat::fs::kErrorTooManyOpenFiles, "too many open files!"},
    {plat::fs::kErrorAccessDenied, "insufficient rights!"},
    {plat::fs::kErrorSharingViolation, "insufficient rights!"},
    {plat::fs::kErrorLockViolation, "insufficient rights!"},
    {plat::fs::kErrorWriteProtect, "insufficient rights!"},
    {plat::fs::kErrorCurrentDirectory, "insufficient rights!"},
    {plat::fs::kErrorInvalidHandle, "bad file number!"},
    {plat::proc::kErrorNotEnoughMemory, "out of memory!"},
    {14, "out of memory!"},  // outofmemory
    {plat::fs::kErrorNotSameDevice, "cross-device link!"},
    {plat::fs::kErrorFileExists, "file exists!"},
    {plat::fs::kErrorAlreadyExists, "file exists!"},
    {plat::fs::kErrorInvalidParameter, "invalid argument!"},
    {plat::fs::kErrorNegativeSeek, "invalid argument!"},
    {plat::fs::kErrorInvalidName, "invalid argument!"},
    {plat::fs::kErrorDiskFull, "out of space on device!"},
    {39, "out of space on device!"},  // handle disk full
    {plat::fs::kErrorDirNotEmpty, "directory not empty!"},
    {plat::fs::kErrorFilenameTooLong, "name too long!"},
    {plat::proc::kErrorBadExeFormat, "exec format error!"},
    {plat::fs::kErrorDirectory, "not a directory!"},
    {plat::fs::kErrorNotReady, "device/resource busy!"},
    {170, "device/resource busy!"},  // busy
    {109, "broken pipe!"},
    {23, "I/O error!"},  // CRC error
    {29, "I/O error!"},  // write fault
    {30, "I/O error!"},  // read fault
    {1, "unknown system call!"},  // invalid function
    {128, "child does not exist!"},  // wait without children
    {164, "resource currently unavailable!"},  // no more threads
    {36, "too many open files!"},  // sharing buffer exceeded
};

}  // namespace

const char* ErrorReasonFor(uint32_t errorCode) {
  for (const Reason& r : kReasons) {
    if (r.code == errorCode) return r.text;
  }
  return "no error info!";
}

}  // namespace vorlun
