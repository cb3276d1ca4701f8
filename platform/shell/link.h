#pragma once
// The shell's link object: makes a shortcut file on a DOS path, or loads one and finds its
// target again. Failures return false and set LastError() (2 no such file, 3 no such folder,
// 5 access denied, 13 not a link file, 206 a path too long).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/link_format.h"

namespace plat::shell {

// Longest path a link holds, its NUL not counted.
inline constexpr size_t kMaxLinkPath = 259;

class ShellLink {
 public:
  // The target; stored as its full path, with the attributes, times and size it has now (a
  // target that does not exist yet is allowed).
  bool SetPath(std::string_view dosPath);
  bool SetArguments(std::string_view text);
  bool SetDescription(std::string_view text);
  bool SetWorkingDirectory(std::string_view dosPath);
  bool SetIconLocation(std::string_view dosPath, int index);
  bool SetShowCommand(uint32_t showCommand);

  // Writes the link file (replacing an existing one) and remembers it as the current file.
  bool Save(std::string_view dosLinkPath);
  // Reads a link file written by us or by another tool.
  bool Load(std::string_view dosLinkPath);
  // Makes sure the target still exists: false (LastError 2) when it is gone.
  bool Resolve();

  // The target path, in its 8.3 form when asked and the target exists.
  std::optional<std::string> Path(bool shortForm = false) const;
  const std::string& Description() const { return data_.description; }
  const std::string& Arguments() const { return data_.arguments; }
  const std::string& WorkingDirectory() const { return data_.workingDirectory; }
  const std::string& IconLocation() const { return data_.iconLocation; }
  int IconIndex() const { return data_.iconIndex; }
  uint32_t ShowCommand() const { return data_.showCommand; }
  const std::string& CurrentFile() const { return currentFile_; }
  const LinkData& Data() const { return data_; }

 private:
  LinkData data_;
  std::string currentFile_;
};

}  // namespace plat::shell
