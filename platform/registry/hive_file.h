#pragma once
// One hive file and its in-memory tree. Readers take the file as it stands (it is only ever
// replaced whole, by rename, so a read sees one complete version); writers hold an exclusive
// flock on "<file>.lock", re-read the file when another process changed it, change the tree
// and write it back through a temporary file.
//
// A file that cannot be read whole is never written over: it is renamed beside itself
// ("<file>.damaged", "<file>.damaged-2", ...) and the hive starts empty; when even the rename
// fails, the hive lives in memory only for the rest of the process. Either way one notice says so.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/registry/hive_text.h"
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
  // The notice of a damaged file found since the last call, or empty.
  std::string TakeNotice();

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
  void Refresh(bool locked);
  // Reads the file into text; why it cannot be read whole, or empty (also when it is missing).
  std::string ReadWhole(std::string* text, Stamp* stamp) const;
  void SetAside(const std::string& reason);
  bool Save();

  std::string path_;
  std::string rootName_;
  Hive hive_;
  Stamp stamp_;
  bool loaded_ = false;
  bool memoryOnly_ = false;  // the damaged file could not be moved away: never save over it
  std::string notice_;
};

}  // namespace plat::registry::detail
