/*
 * Exports a small IPX transport that calls the NetWare client through a table of function
 * pointers. Attaching the module fills that table and detaching releases it; in between,
 * iVIPX_DLLInit must succeed before the server lookup and sending are allowed, while the local
 * address lookup works without it. Sockets and send requests are opened and released within a
 * single call, so between calls only the table and the initialised flag remain.
 */
#include "alerts/ipx/vipxlib.h"

#include <cstring>

#include "alerts/ipx/ipx_envelope.h"
#include "alerts/ipx/netware_binding.h"
#include "platform/core/bounded.h"
#include "platform/proc/module.h"

using namespace alerts::ipx;

namespace {

constexpr uint32_t kControlFirst = 8;
constexpr uint32_t kControlRetry = 2;

NetWareBinding g_nw;
bool g_initialised = false;

// Returning false makes the load of vipxlib itself fail, so a caller that holds the module can
// rely on a fully bound g_nw.
bool AttachVipxlib(plat::proc::ModuleHandle) { return BindNetWare(&g_nw); }

void DetachVipxlib(plat::proc::ModuleHandle) {
  g_initialised = false;
  ReleaseNetWare();
}

// The tree name without the underscores that pad it to its field.
void CopyTreeName(char* out, const char* tree, size_t treeSize) {
  // Only underscores at the end go: "OFFICE_NET___" becomes "OFFICE_NET", with the inner one kept.
  std::string_view name = plat::core::FieldText(tree, treeSize);
  while (!name.empty() && name.back() == '_') name.remove_suffix(1);
  plat::core::CopyBounded(out, kVipxTreeNameSize, name);
}

// A directory-services name in the form without name types; unchanged when the conversion is
// not possible.
void ConvertUserName(char* user) {
  if (!g_nw.localeAvailable()) return;
  g_nw.localeInit();
  int32_t context = g_nw.createContext();
  // From here on the context exists and must reach freeContext below; the returns above happen
  // before there is anything to free.
  if (context == nw::kErrorContextCreation) return;
  uint8_t flags[4];
  if (g_nw.getContext(context, nw::kContextFlagsKey, flags) == 0 && (flags[0] & nw::kContextTypedNames)) {
    // With this bit cleared the conversion drops the types: "CN=ADMIN.OU=SALES.O=ACME" becomes
    // "ADMIN.SALES.ACME". The other flags are written back as they were read.
    flags[0] = static_cast<uint8_t>(flags[0] & ~nw::kContextTypedNames);
    g_nw.setContext(context, nw::kContextFlagsKey, flags);
  }
  g_nw.convertName(context, user);
  g_nw.freeContext(context);
}

}  // namespace

extern "C" uint32_t PLAT_STDCALL iVIPX_DLLInit() {
  uint32_t rc = g_nw.clientInit(0, 0);
  if (rc != 0) return rc;
  uint32_t reference;
  // Only the existence of a primary connection matters here. The reference is dropped and looked
  // up anew by iVIPX_GetMostSigServer.
  if (g_nw.getPrimaryConnection(&reference) != 0) return kVipxNoPrimaryConnection;
  g_initialised = true;
  return kVipxOk;
}

// Clears the flag but keeps the bindings, so iVIPX_DLLInit can be called again while the module
// stays loaded.
extern "C" uint32_t PLAT_STDCALL iVIPX_DLLExit() {
  g_initialised = false;
  return kVipxOk;
}

// Fills the envelope first and the names after it, so a failure part of the way leaves the earlier
// outputs written. A failed address lookup is remembered in result and does not stop the names
// from being filled; null for names ends the call after the envelope.
extern "C" uint32_t PLAT_STDCALL iVIPX_GetMostSigServer(uint8_t* envelope, char** names) {
  if (!g_initialised) return kVipxNotInitialised;
  uint32_t reference;
  nw::ConnectionInfo info;
  if (g_nw.getPrimaryConnection(&reference) != 0 || g_nw.getConnectionInfo(reference, 1, &info) != 0)
    return kVipxNoConnection;

  uint8_t address[kIpxAddressSize];
  nw::AddressDescriptor descriptor{0, kIpxAddressSize, address};
  uint32_t result = kVipxNoConnection;
  if (g_nw.getTransportAddress(reference, kIpxAddressSize, &descriptor) == 0) {
    // The 12 address bytes cover network, node and socket (4 + 6 + 2). Building the envelope
    // locally means the caller's 18 bytes are written whole or not at all.
    IpxEnvelope e;
    memcpy(&e, address, kIpxAddressSize);
    e.connectionNumber = info.connectionNumber;
    e.connectionState = info.connectionState;
    memcpy(envelope, &e, sizeof e);
    result = kVipxOk;
  }
  if (!names) return result;

  if (names[1]) plat::core::CopyBounded(names[1], kVipxServerNameSize, plat::core::FieldText(info.serverName));
  if (names[2]) CopyTreeName(names[2], info.treeName, sizeof info.treeName);

  // A failed handle or user lookup is a failure of its own, not the address lookup's result.
  uint32_t handle;
  // Returns the client's own code. By now the server and tree names are written, while the user
  // buffer stays untouched.
  if (uint32_t rc = g_nw.openConnection(reference, 1, 0, &handle)) return rc;
  char user[nw::kMaxObjectName] = {};
  uint16_t objectType = 0;
  if (uint32_t rc = g_nw.getLoggedInObject(handle, info.connectionNumber, user, 0, &objectType, 0)) return rc;
  // Guarantees an end within the array before the name is converted and copied as a string.
  user[sizeof user - 1] = '\0';
  if (info.kind == nw::kDirectoryServicesConnection) ConvertUserName(user);
  if (names[0]) plat::core::CopyBounded(names[0], kVipxUserNameSize, user);
  return result;
}

// Opens a socket just to ask which address it was given, then closes it. The socket number in the
// result therefore belongs to a socket that no longer exists; network and node are the lasting
// part.
extern "C" int32_t PLAT_STDCALL iVIPX_GetLocalInetAddr(uint8_t* address) {
  uint16_t word;
  uint32_t socket;
  if (g_nw.openSocket(0, 0xFFFFFFFF, &word, &socket) != 0) return -1;
  nw::SocketInfo info;
  int32_t result = -1;
  if (g_nw.getLocalAddress(socket, &info) == 0) {
    memcpy(address, info.address, kIpxAddressSize);
    result = 0;
  }
  g_nw.closeSocket(socket);
  return result;
}

extern "C" uint32_t PLAT_STDCALL iVIPX_SendMsg(const uint8_t* destination, uint32_t length, const void* data) {
  if (!g_initialised) return kVipxNotInitialised;
  // A length of exactly 1152 passes, and so does 0, which sends a datagram with no data.
  if (length > kVipxMaxData) return kVipxTooLong;
  uint16_t word;
  uint32_t socket;
  if (g_nw.openSocket(0, 0xFFFFFFFF, &word, &socket) != 0) return kVipxNoSocket;
  nw::SendRequest* request = nullptr;
  if (g_nw.allocSendRequest(3, 0, &request) != 0 || !request) {
    g_nw.closeSocket(socket);
    return kVipxNoSendRequest;
  }
  // The request points at this local fragment, and the fragment at the caller's data, so nothing
  // is copied here and both must stay in place across the submits.
  nw::Fragment fragment{data, length};
  request->socket = socket;
  request->control = kControlFirst;
  request->one = 1;
  request->addressLength = kIpxAddressSize;
  memcpy(request->destination, destination, kIpxAddressSize);
  request->zero = 0;
  request->fragmentCount = 1;
  request->fragments = &fragment;
  uint32_t rc = g_nw.submitSend(request);
  // Busy earns exactly one more attempt, with the other control value; a second busy counts as a
  // failed send.
  if (rc == nw::kErrorBusy) {
    request->control = kControlRetry;
    rc = g_nw.submitSend(request);
  }
  // Reached on success and failure alike, so each socket and request opened above is released
  // once.
  g_nw.freeSendRequest(request);
  g_nw.closeSocket(socket);
  return rc == 0 ? kVipxOk : kVipxSendFailed;
}

// Ties binding and release to the module's load and unload. Callers find the functions by these
// exact decorated strings, so renaming one breaks the lookup in IpxAlertInit.
PLAT_MODULE_ATTACH(AttachVipxlib)
PLAT_MODULE_DETACH(DetachVipxlib)
PLAT_EXPORTS({"_iVIPX_GetMostSigServer@8", 0, PLAT_FN(iVIPX_GetMostSigServer)},
             {"_iVIPX_GetLocalInetAddr@4", 0, PLAT_FN(iVIPX_GetLocalInetAddr)},
             {"_iVIPX_SendMsg@12", 0, PLAT_FN(iVIPX_SendMsg)}, {"_iVIPX_DLLInit@0", 0, PLAT_FN(iVIPX_DLLInit)},
             {"_iVIPX_DLLExit@0", 0, PLAT_FN(iVIPX_DLLExit)})
