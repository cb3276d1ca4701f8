#include "platform/proc/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "platform/ini/ini.h"
#include "platform/root/root.h"

// Rights and fields of later Landlock versions than the system headers may know; the values are
// the kernel's, fixed for good.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_NET_BIND_TCP
#define LANDLOCK_ACCESS_NET_BIND_TCP (1ULL << 0)
#define LANDLOCK_ACCESS_NET_CONNECT_TCP (1ULL << 1)
#endif
#ifndef LANDLOCK_SCOPE_SIGNAL
#define LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET (1ULL << 0)
#define LANDLOCK_SCOPE_SIGNAL (1ULL << 1)
#endif

namespace plat::proc {
namespace {

// The ruleset record as the newest kernels read it; an older kernel takes it as long as the
// fields it does not know are zero.
struct RulesetAttr {
  uint64_t handledAccessFs;
  uint64_t handledAccessNet;
  uint64_t scoped;
};

int LandlockAbi() {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return abi < 0 ? 0 : static_cast<int>(abi);
}

bool TurnedOff() {
  return ini::GetString(root::HostPath("system.ini"), "Unpackers", "Confinement") == "none";
}

// Every kind of change to the file system this kernel's Landlock knows.
uint64_t WriteAccess(int abi) {
  uint64_t access = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                    LANDLOCK_ACCESS_FS_MAKE_SYM;
  // Before version 2 a rename or link across folders is always refused, which is stricter.
  if (abi >= 2) access |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) access |= LANDLOCK_ACCESS_FS_TRUNCATE;
  return access;
}

// The rights that apply to a file rather than a folder.
constexpr uint64_t kFileWrites = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_TRUNCATE;

bool AddRule(int ruleset, const std::string& path, int kind, uint64_t access) {
  const int fd = open(path.c_str(), O_PATH | O_CLOEXEC | kind);
  if (fd < 0) return false;
  landlock_path_beneath_attr beneath = {};
  beneath.allowed_access = access;
  beneath.parent_fd = fd;
  const bool added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
  close(fd);
  return added;
}

}  // namespace

bool ConfinementAvailable() { return !TurnedOff() && LandlockAbi() >= 1; }

Confinement::Confinement(const std::string& hostFolder) {
  const int abi = TurnedOff() ? 0 : LandlockAbi();
  if (abi < 1) return;
  RulesetAttr attr = {};
  attr.handledAccessFs = WriteAccess(abi);
  if (abi >= 4) attr.handledAccessNet = LANDLOCK_ACCESS_NET_BIND_TCP | LANDLOCK_ACCESS_NET_CONNECT_TCP;
  if (abi >= 6) attr.scoped = LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET | LANDLOCK_SCOPE_SIGNAL;
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0) return;
  // The folder, and /dev/null, where programs send what they do not want to see.
  const bool added = AddRule(ruleset, hostFolder, O_DIRECTORY, attr.handledAccessFs) &&
                     AddRule(ruleset, "/dev/null", 0, attr.handledAccessFs & kFileWrites);
  if (!added) {
    close(ruleset);
    return;
  }
  ruleset_ = ruleset;
}

Confinement::~Confinement() {
  if (ruleset_ >= 0) close(ruleset_);
}

bool Confinement::Apply() const {
  if (ruleset_ < 0) return false;
  // Required to restrict without privilege; also keeps set-user-id programs from gaining any.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return syscall(SYS_landlock_restrict_self, ruleset_, 0) == 0;
}

}  // namespace plat::proc
