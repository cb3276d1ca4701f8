#pragma once
// Private: share modes that hold across every process of one system root. Each open file has a
// lock file under run/locks named by device and inode; an open holds shared record locks
// (open-file-description locks, so the kernel drops them when the holder dies) on four bytes:
// 0 reading, 1 writing, 2 denying reads, 3 denying writes. A new open conflicts when it needs a
// byte whose counterpart another open holds. Checks and takes run under one flock of the table.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace plat::fs::detail {

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
};

// Takes the reservation of an open. Returns the lock descriptor to keep until close (-1 when the
// open reserves nothing), or sets *error to kErrorSharingViolation.
int AcquireShare(FileId id, bool read, bool write, bool shareRead, bool shareWrite, uint32_t* error);
void ReleaseShare(FileId id, int lockFd);
// Runs action with the table held when nobody has the file open (else kErrorSharingViolation).
uint32_t WhenUnused(FileId id, const std::function<uint32_t()>& action);
// Test hook: a file declared locked refuses every open.
void SetLocked(FileId id, bool locked);
bool IsLocked(FileId id);

}  // namespace plat::fs::detail
