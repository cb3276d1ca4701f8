#pragma once
// The in-memory form of one hive: keys with values, in the order they were added. Names are
// compared without regard to ASCII letter case and kept as first written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ascii.h"

namespace plat::registry::detail {

struct Value {
  std::string name;  // empty: the key's default value
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct Node {
  std::string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Node>> children;
  // Lines of the key's section in the file that the registry does not hold as values
  // (comments, values it cannot read), kept to be written back as they stood.
  std::vector<std::string> keptLines;

  Node* Child(std::string_view childName) const;
  // The child of that name, added when missing.
  Node& AddChild(std::string_view childName, bool* added = nullptr);
  bool RemoveChild(std::string_view childName);
  Value* FindValue(std::string_view valueName);
  // Sets (replaces or adds) a value.
  void SetValue(std::string_view valueName, uint32_t type, std::vector<uint8_t> data);
  bool RemoveValue(std::string_view valueName);
};

// Splits "A\B\\C" into its non-empty components.
std::vector<std::string> SplitPath(std::string_view path);

}  // namespace plat::registry::detail
