/*
 * Loads the NetWare client's five libraries into a table shared by this code and resolves the
 * entry points by ordinal into the caller's binding. Binding is all or nothing: a missing library
 * or export releases whatever was loaded and returns false. The bound pointers lead into the
 * modules held in the table, so they may be called only until ReleaseNetWare runs.
 */
#include "alerts/ipx/netware_binding.h"

#include <cstring>

#include "platform/proc/module.h"

namespace alerts::ipx {
namespace {

// The enumerators index both kLibraryNames and g_modules, so the order here must match the order
// of the names.
enum Library { kNwsipx32, kClxwin32, kCalwin32, kNetwin32, kLocwin32, kLibraries };
constexpr const char* kLibraryNames[kLibraries] = {"NWSIPX32.DLL", "CLXWIN32.DLL", "CALWIN32.DLL", "NETWIN32.DLL",
                                                   "LOCWIN32.DLL"};
plat::proc::ModuleHandle g_modules[kLibraries];

template <class Fn>
bool Bind(Fn* slot, Library library, uint32_t ordinal) {
  *slot = reinterpret_cast<Fn>(plat::proc::FindExport(g_modules[library], ordinal));
  return *slot != nullptr;
}

}  // namespace

bool BindNetWare(NetWareBinding* b) {
  for (int i = 0; i < kLibraries; ++i) {
    g_modules[i] = plat::proc::LoadModule(kLibraryNames[i]);
    if (!g_modules[i]) {
      // Entries from i onward are null here, and ReleaseNetWare skips them.
      ReleaseNetWare();
      return false;
    }
  }
  bool ok = Bind(&b->clientInit, kCalwin32, 377) && Bind(&b->getLoggedInObject, kCalwin32, 115) &&
            Bind(&b->getPrimaryConnection, kClxwin32, 111) && Bind(&b->getConnectionInfo, kClxwin32, 117) &&
            Bind(&b->getTransportAddress, kClxwin32, 121) && Bind(&b->openConnection, kClxwin32, 102) &&
            Bind(&b->localeAvailable, kLocwin32, 2) && Bind(&b->localeInit, kLocwin32, 1) &&
            Bind(&b->createContext, kNetwin32, 1001) && Bind(&b->freeContext, kNetwin32, 1002) &&
            Bind(&b->getContext, kNetwin32, 1003) && Bind(&b->setContext, kNetwin32, 1004) &&
            Bind(&b->convertName, kNetwin32, 1093) && Bind(&b->openSocket, kNwsipx32, 117) &&
            Bind(&b->getLocalAddress, kNwsipx32, 112) && Bind(&b->closeSocket, kNwsipx32, 107) &&
            Bind(&b->allocSendRequest, kNwsipx32, 102) && Bind(&b->freeSendRequest, kNwsipx32, 109) &&
            Bind(&b->submitSend, kNwsipx32, 122);
  if (!ok) {
    ReleaseNetWare();
    // Some slots may already point into the modules just freed; clearing the whole binding leaves
    // no stale pointer behind.
    memset(b, 0, sizeof *b);
  }
  return ok;
}

void ReleaseNetWare() {
  for (auto& m : g_modules) {
    if (m) plat::proc::FreeModule(m);
    // Nulling the entry lets a second release pass without freeing a module twice.
    m = nullptr;
  }
}

}  // namespace alerts::ipx
