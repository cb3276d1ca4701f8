// The client libraries as built-in modules: callers load them by name and bind by ordinal.
#include <mutex>
#include <vector>

#include "platform/net/netware/netware.h"
#include "platform/proc/module.h"

namespace plat::net::netware {
namespace {

constexpr const char* kLibraries[] = {"NWSIPX32", "CLXWIN32", "CALWIN32", "NETWIN32", "LOCWIN32"};

bool AttachLibrary(plat::proc::ModuleHandle) { return ClientInstalled(); }

}  // namespace

void RegisterClientModules() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char* name : kLibraries) {
      auto* exports = new std::vector<plat::proc::Export>;
      for (const OrdinalEntry& e : LibraryOrdinals(name))
        exports->push_back({nullptr, e.ordinal, const_cast<void*>(e.function)});
      auto* descriptor = new plat::proc::ModuleDescriptor{plat::proc::kModuleDescriptorVersion, exports->data(),
                                                          exports->size(), &AttachLibrary, nullptr, nullptr};
      plat::proc::RegisterBuiltinModule(name, descriptor);
    }
  });
}

}  // namespace plat::net::netware
