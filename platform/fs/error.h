#pragma once
// The error code of the last failed call, per thread, with the numeric values that programs of
// the suite compare against and show.
#include <cstdint>

namespace plat::fs {

enum ErrorCode : uint32_t {
  kErrorSuccess = 0,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorInvalidDrive = 15,
  kErrorCurrentDirectory = 16,
  kErrorNotSameDevice = 17,
  kErrorNoMoreFiles = 18,
  kErrorWriteProtect = 19,
  kErrorNotReady = 21,
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  kErrorHandleEof = 38,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorNegativeSeek = 131,
  kErrorDirNotEmpty = 145,
  kErrorAlreadyExists = 183,
  kErrorFilenameTooLong = 206,
  kErrorDirectory = 267,
};

uint32_t LastError();
void SetLastError(uint32_t code);
// Sets the last error and returns false, for the failure paths of the calls.
bool Failed(uint32_t code);
// The error code for a host errno value.
uint32_t ErrorFromErrno(int err);

}  // namespace plat::fs
