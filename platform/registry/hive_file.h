#pragma once
// One hive file and its in-memory tree. Readers take the file as it stands (it is only ever
// replaced whole, by rename, so a read sees one complete version); writers hold an exclusive
// flock on "<file>.lock", re-read the file when another process changed it, change the tree
// and write it back through a temporary file.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/registry/tree.h"

namespace plat::registry::detail {

class HiveFile {
 public:
  HiveFile(std::string path, std::string rootName);

  // The tree, re-read first when the file changed since this process last saw it.
  Node& Current();
  // Runs change on the current tree under the file lock; when it returns kOk and says it
  // changed something, saves. A failed save returns kIoFailed and forgets the change.
  int32_t Change(const std::function<int32_t(Node& top, bool* changed)>& change);

 private:
  struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);
  void Refresh();
  bool Save();

  std::string path_;
  std::string rootName_;
  Node top_;
  Stamp stamp_;
  bool loaded_ = false;
};

}  // namespace plat::registry::detail
