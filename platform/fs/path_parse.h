#pragma once
// Private: the lexical side of DOS paths, shared by path resolution and find.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::fs::detail {

struct ParsedPath {
  char drive = 0;
  std::vector<std::string> parts;
  bool trailingSeparator = false;
};

// Parses against the current directories; wildLast lets the last component hold '*' and '?'.
std::optional<ParsedPath> ParseDosPath(std::string_view path, bool wildLast);
std::string JoinDosPath(char drive, const std::vector<std::string>& parts, size_t count);
// Joins a host folder and a name without doubling the slash of "/".
std::string JoinHost(const std::string& dir, std::string_view name);

}  // namespace plat::fs::detail
