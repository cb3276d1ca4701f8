#pragma once
// Private: share modes that hold across every process of one system root. One table file under
// run/ stands for every host file: a file owns four bytes of it at a place given by a hash of
// its device and inode (the table is sparse; 2^60 places make a clash of two files practically
// impossible). An open holds shared record locks on the bytes it needs, through a descriptor of
// its own (open-file-description locks, which the kernel drops when the holder dies): 0 reading,
// 1 writing, 2 denying reads, 3 denying writes. A new open conflicts when it needs a byte whose
// counterpart another open holds. Checks and takes run under an flock of the table.
#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace plat::fs::detail {

struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
};

// Takes the reservation of an open. Returns the descriptor to keep until close (-1 when the open
// reserves nothing), or sets *error to kErrorSharingViolation.
int AcquireShare(FileId id, bool read, bool write, bool shareRead, bool shareWrite, uint32_t* error);
void ReleaseShare(int lockFd);
// Runs action with the table held when nobody has the file open (else kErrorSharingViolation).
uint32_t WhenUnused(FileId id, const std::function<uint32_t()>& action);
// Test hook: a file declared locked refuses every open, in this process and in the others.
void SetLocked(FileId id, bool locked);
bool IsLocked(FileId id);

}  // namespace plat::fs::detail
