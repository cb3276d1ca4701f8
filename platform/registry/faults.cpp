/*
 * Makes chosen registry operations fail on demand. Failures are queued by InjectFailure or read
 * once from the environment, and TakeInjectedFailure counts calls against the queue and returns
 * the code of one that is due, else kOk. One mutex guards the queue and the flag that says whether
 * the environment still has to be read.
 */
#include "platform/registry/faults.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/tree.h"

namespace plat::registry {
namespace {

struct Failure {
  Operation operation;
  // Asking for the 3rd call stores 2: two calls pass and the next one fails.
  uint32_t callsLeft;  // calls of the operation still to pass before the failing one
  int32_t code;
};

std::mutex g_mutex;
std::vector<Failure> g_failures;
bool g_environmentRead = false;

constexpr std::pair<std::string_view, Operation> kOperationNames[] = {
    {"any", Operation::kAny},       {"create", Operation::kCreate},         {"open", Operation::kOpen},
    {"close", Operation::kClose},   {"query", Operation::kQuery},           {"set", Operation::kSet},
    {"deletevalue", Operation::kDeleteValue}, {"deletekey", Operation::kDeleteKey}, {"enum", Operation::kEnum},
};

// "operation:nth:code[,...]"; entries that do not parse are ignored.
void ReadEnvironmentLocked() {
  // Set before the variable is looked up, so an unset one is not looked up again.
  g_environmentRead = true;
  const char* spec = getenv("ULBREK_REGISTRY_FAIL");
  if (!spec) return;
  std::string_view rest = spec;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string entry(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    size_t c1 = entry.find(':');
    size_t c2 = c1 == std::string::npos ? std::string::npos : entry.find(':', c1 + 1);
    if (c2 == std::string::npos) continue;
    std::string_view opName = std::string_view(entry).substr(0, c1);
    char* end = nullptr;
    unsigned long nth = strtoul(entry.c_str() + c1 + 1, &end, 10);
    // The number must end exactly at the second colon, so "open:2x:5" is dropped; calls count from
    // 1, so 0 is dropped too.
    if (end != entry.c_str() + c2 || nth == 0) continue;
    long code = strtol(entry.c_str() + c2 + 1, &end, 10);
    if (*end != 0) continue;
    for (const auto& [name, op] : kOperationNames) {
      if (core::EqualNoCase(name, opName)) {
        g_failures.push_back({op, static_cast<uint32_t>(nth - 1), static_cast<int32_t>(code)});
      }
    }
  }
}

}  // namespace

void InjectFailure(Operation operation, uint32_t nth, int32_t code) {
  if (nth == 0) return;
  std::lock_guard<std::mutex> l(g_mutex);
  g_environmentRead = true;  // a test that injects by hand decides alone
  g_failures.push_back({operation, nth - 1, code});
}

void ClearInjectedFailures() {
  std::lock_guard<std::mutex> l(g_mutex);
  // Keeps a later call from filling the emptied list from the environment.
  g_environmentRead = true;
  g_failures.clear();
}

namespace detail {

int32_t TakeInjectedFailure(Operation operation) {
  std::lock_guard<std::mutex> l(g_mutex);
  if (!g_environmentRead) ReadEnvironmentLocked();
  int32_t code = kOk;
  for (auto it = g_failures.begin(); it != g_failures.end();) {
    if (it->operation != Operation::kAny && it->operation != operation) {
      ++it;
      continue;
    }
    if (it->callsLeft > 0) {
      --it->callsLeft;
      ++it;
      continue;
    }
    // Each matching entry counts this call, even when another one supplies the code. If several
    // are due at once, the earliest added gives the code and all of them are used up.
    if (code == kOk) code = it->code;
    it = g_failures.erase(it);
  }
  return code;
}

}  // namespace detail
}  // namespace plat::registry
