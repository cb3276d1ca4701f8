// Runs registry calls in a process of its own, on the system root of $ULBREK_ROOT:
//   set KEY NAME TEXT       sets a string value
//   get KEY NAME            prints the string value
//   fill KEY PREFIX COUNT   sets PREFIX0..PREFIXn-1 to their own names, one call each
// KEY is a full path such as HKEY_LOCAL_MACHINE\Software\Test. The exit status is the result
// code of the first call that failed (0 when none did).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace reg = plat::registry;

int main(int argc, char** argv) {
  if (argc < 4) return 100;
  std::string_view command = argv[1];
  std::string_view full = argv[2];
  size_t slash = full.find('\\');
  reg::Key root = reg::RootByName(full.substr(0, slash));
  if (!root) return 101;
  std::string_view path = slash == std::string_view::npos ? std::string_view() : full.substr(slash + 1);
  reg::Key key = 0;
  int32_t rc = reg::CreateKey(root, path, reg::kAllAccess, &key);
  if (rc != reg::kOk) return rc;
  if (command == "set" && argc == 5) {
    rc = reg::SetString(key, argv[3], argv[4]);
  } else if (command == "get") {
    char buf[512];
    uint32_t size = sizeof buf - 1;
    rc = reg::QueryValue(key, argv[3], nullptr, buf, &size);
    if (rc == reg::kOk) {
      buf[size] = 0;
      printf("%s", buf);
    }
  } else if (command == "fill" && argc == 5) {
    int count = atoi(argv[4]);
    for (int i = 0; i < count && rc == reg::kOk; ++i) {
      std::string name = std::string(argv[3]) + std::to_string(i);
      rc = reg::SetString(key, name, name);
    }
  } else {
    rc = 102;
  }
  reg::CloseKey(key);
  return rc;
}
