// The client libraries as built-in modules: callers load them by name and bind by ordinal.
#include <mutex>
#include <vector>

#include "platform/net/netware/netware.h"
#include "platform/proc/module.h"

namespace plat::net::netware {
namespace {

// Turns the tables from LibraryOrdinals into one module descriptor per library and registers each
// with the loader, with an attach check that refuses while the client is absent.
constexpr const char* kLibraries[] = {"NWSIPX32", "CLXWIN32", "CALWIN32", "NETWIN32", "LOCWIN32"};

bool AttachLibrary(plat::proc::ModuleHandle) { return ClientInstalled(); }

}  // namespace

void RegisterClientModules() {
  constexpr size_t kCount = sizeof kLibraries / sizeof kLibraries[0];
  // The descriptors point into these vectors, so both are static. Each vector is filled before
  // data() is taken, because a later push_back could move its storage.
  static std::vector<plat::proc::Export> exports[kCount];
  static plat::proc::ModuleDescriptor descriptors[kCount];
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < kCount; ++i) {
      for (const OrdinalEntry& e : LibraryOrdinals(kLibraries[i]))
        exports[i].push_back({nullptr, e.ordinal, const_cast<void*>(e.function)});
      descriptors[i] = {plat::proc::kModuleDescriptorVersion, exports[i].data(), exports[i].size(), &AttachLibrary,
                        nullptr, nullptr, nullptr};
      plat::proc::RegisterBuiltinModule(kLibraries[i], &descriptors[i]);
    }
  });
}

}  // namespace plat::net::netware
