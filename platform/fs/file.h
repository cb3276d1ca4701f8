#pragma once
// Open files of the DOS namespace. Opens honour share modes across every process of the system
// root, the read-only attribute, and the dispositions programs pass; positions are 64-bit.
// Failures set LastError() to the numbers programs expect (2, 3, 5, 32, 80, 183, ...).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/dostime.h"

namespace plat::fs {

using FileHandle = uint32_t;
constexpr FileHandle kInvalidFile = 0xFFFFFFFF;  // 0 is never a handle either

enum FileAccess : uint32_t { kAccessNone = 0, kAccessRead = 1, kAccessWrite = 2, kAccessReadWrite = 3 };
enum FileShare : uint32_t { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareReadWrite = 3 };
// The creation-disposition numbers programs pass.
enum class Disposition : uint32_t {
  kCreateNew = 1,         // fails with 80 when the file exists
  kCreateAlways = 2,      // truncates an existing file (LastError 183 then)
  kOpenExisting = 3,
  kOpenAlways = 4,        // creates a missing file (LastError 183 when it existed)
  kTruncateExisting = 5,  // needs write access
};
enum SeekOrigin : uint32_t { kSeekBegin = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// attributes (read-only, hidden, system; archive is always set) apply to a file this call creates.
FileHandle OpenFile(std::string_view dosPath, uint32_t access, uint32_t share, Disposition disposition,
                    uint32_t attributes = 0);
bool CloseFile(FileHandle h);
bool IsFileHandle(FileHandle h);

// Reads up to size bytes; at or past the end 0 bytes and success.
bool ReadFile(FileHandle h, void* buffer, uint32_t size, uint32_t* done);
bool WriteFile(FileHandle h, const void* buffer, uint32_t size, uint32_t* done);
// The new position, or -1 (a position before the start: 131; a bad origin: 87). Past the end
// is allowed.
int64_t SeekFile(FileHandle h, int64_t distance, uint32_t origin);
int64_t FileSize(FileHandle h);
// Cuts or extends the file at the current position.
bool SetEndOfFile(FileHandle h);
bool FlushFile(FileHandle h);

// File times as Unix nanoseconds (UTC). On set, a negative value leaves that time alone; the
// creation time cannot be set on the host and is kept as it is.
struct FileTimes {
  int64_t creationNs = -1;
  int64_t accessNs = -1;
  int64_t writeNs = -1;
};
bool GetFileTimes(FileHandle h, FileTimes* times);
bool SetFileTimes(FileHandle h, const FileTimes& times);
// The last-write time as a DOS date and time and as local calendar time.
bool GetDosWriteTime(FileHandle h, core::DosDateTime* out);
bool SetDosWriteTime(FileHandle h, core::DosDateTime dos);
bool GetLocalWriteTime(FileHandle h, core::CalendarTime* out);
bool SetLocalWriteTime(FileHandle h, const core::CalendarTime& local);

// The host path a handle was opened on (empty for no handle).
std::string FileHostPath(FileHandle h);

// Tests run as root, where file modes stop nothing: a host file declared locked refuses every
// open, delete and rename with a sharing violation, as a file held open by another program would,
// in every process of the system root until it is unlocked or this process ends.
bool SetFileLockedForTests(const std::string& hostPath, bool locked);

}  // namespace plat::fs
