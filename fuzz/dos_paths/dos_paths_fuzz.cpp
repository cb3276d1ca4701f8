// DOS path parsing, wildcard matching and 8.3 aliases on arbitrary text. Input: a pattern, a
// newline, a name. Checks what must hold for every input: a full path is canonical and parses
// to itself, a name without wildcards matches itself, every alias is a valid 8.3 name.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/names.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

struct Root {
  Root() : path(plat::root::MakeTestRoot()) {}
  ~Root() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Root root;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t nl = in.find('\n');
  std::string_view pattern = in.substr(0, nl);
  std::string_view name = nl == std::string_view::npos ? in : in.substr(nl + 1);

  using namespace plat::fs;
  MatchPattern(pattern, name);
  if (!HasWildcards(name)) Check(MatchPattern(name, name));

  AliasParts parts = AliasBase(name);
  if (!parts.stem.empty()) {
    for (unsigned n : {1u, 9u, 10u, 12345u, 999999u}) Check(IsValid83(AliasName(parts, n)));
  }

  for (std::string_view p : {pattern, name}) {
    auto full = FullPath(p);
    if (!full) continue;
    Check(full->size() >= 3 && (*full)[1] == ':' && (*full)[2] == '\\' && full->size() < kMaxPath);
    auto again = FullPath(*full);
    Check(again && *again == *full);
  }
  return 0;
}
