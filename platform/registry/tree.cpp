/*
 * Finds, adds and removes the keys and values of a hive held in memory, and cuts registry paths
 * into names for the walk from node to node. Additions run the same linear lookup first, so a name
 * differing only in letter case reuses the existing entry and its first spelling.
 */
#include "platform/registry/tree.h"

#include <algorithm>

namespace plat::registry::detail {

Node* Node::Child(std::string_view childName) const {
  for (const auto& c : children) {
    if (core::EqualNoCase(c->name, childName)) return c.get();
  }
  return nullptr;
}

Node& Node::AddChild(std::string_view childName, bool* added) {
  Node* existing = Child(childName);
  if (added) *added = existing == nullptr;
  if (existing) return *existing;
  children.push_back(std::make_unique<Node>());
  children.back()->name = std::string(childName);
  return *children.back();
}

bool Node::RemoveChild(std::string_view childName) {
  auto it = std::find_if(children.begin(), children.end(),
                         [&](const std::unique_ptr<Node>& c) { return core::EqualNoCase(c->name, childName); });
  if (it == children.end()) return false;
  // Destroys the node with its whole subtree, so pointers to it or anything below it dangle
  // afterwards.
  children.erase(it);
  return true;
}

// The pointer leads into the vector and holds only until a value is added or removed.
Value* Node::FindValue(std::string_view valueName) {
  for (auto& v : values) {
    if (core::EqualNoCase(v.name, valueName)) return &v;
  }
  return nullptr;
}

void Node::SetValue(std::string_view valueName, uint32_t type, std::vector<uint8_t> data) {
  Value* v = FindValue(valueName);
  if (!v) {
    values.emplace_back();
    v = &values.back();
    v->name = std::string(valueName);
  }
  v->type = type;
  v->data = std::move(data);
}

bool Node::RemoveValue(std::string_view valueName) {
  auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return core::EqualNoCase(v.name, valueName); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty components are dropped: "A\\B\" gives A and B, and an empty path gives no parts.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace plat::registry::detail
