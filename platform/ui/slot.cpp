// The process's slot in the system root: the top 12 bits of its window handles, held by a lock
// on run/ui-SLOT.lock for the life of the process.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/root/root.h"
#include "platform/ui/model.h"

namespace plat::ui::detail {

uint32_t ProcessSlot() {
  static uint32_t slot = [] {
    std::string run = plat::root::HostPath("run");
    for (uint32_t s = 1; s < 0xFFF; ++s) {
      std::string path = run + "/ui-" + std::to_string(s) + ".lock";
      int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0) break;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return s;  // the descriptor stays open: the claim
      ::close(fd);
    }
    // No root to share: a slot of our own that no peer will route to.
    return 0xFFFu;
  }();
  return slot;
}

}  // namespace plat::ui::detail
