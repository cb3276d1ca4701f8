// The stand-in's entry points. Each reads its settings afresh, so a test can change the client's
// state between two calls.

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/core/le.h"
#include "platform/ini/ini.h"
#include "platform/net/net.h"
#include "platform/net/netware/netware.h"
#include "platform/root/root.h"

namespace plat::net::netware {
namespace {

// Answers the client calls from the settings in system.ini and a few in-memory tables. An entry
// point that depends on settings calls Read first, checks the mode or the Fail list, and then
// fills the caller's buffers. On the connection side, the reference from GetPrimaryConnection
// opens a handle, and that handle gives the logged-in user. On the IPX side, a socket and a
// request must both exist before IpxSubmitSend builds a packet, passes it to Tunnel and records it
// in g_sent. LibraryOrdinals hands the functions out as untyped pointers.
constexpr uint32_t kPrimaryReference = 0x00010001;
constexpr uint32_t kConnectionHandle = 0x00C0FFEE;
constexpr uint32_t kRequestTag = 0x51455253;  // "SREQ"
constexpr uint16_t kServerNcpSocket = 0x0451;
constexpr uint16_t kDefaultTunnelPort = 213;

// kPresent is enough for ClientInit and the IPX sockets; the calls that use the primary connection
// need kConnected.
enum class Mode { kAbsent, kPresent, kConnected };

struct Settings {
  Mode mode = Mode::kAbsent;
  std::string ini;
  std::string Get(const char* key, const char* def = "") const {
    return plat::ini::GetString(ini, "NetWare", key, def);
  }
  // Base 0 accepts decimal and hex, so 0x14 gives 20, but a leading zero means octal and 010 gives
  // 8. Text that is no number gives 0, not def.
  long Int(const char* key, long def) const { return strtol(Get(key, std::to_string(def).c_str()).c_str(), nullptr, 0); }
  bool Fails(std::string_view what) const {
    std::string list = Get("Fail");
    size_t pos = 0;
    // Compares whole items, so "busyalways" does not set off "busy". In "info, busy" the second
    // item loses its space first. At the last item end is the list's size, so pos moves past it
    // and the loop ends.
    while (pos <= list.size()) {
      size_t end = list.find(',', pos);
      if (end == std::string::npos) end = list.size();
      std::string_view item(list.data() + pos, end - pos);
      while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
      while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
      if (core::EqualNoCase(item, what)) return true;
      pos = end + 1;
    }
    return false;
  }
};

Settings Read() {
  Settings s;
  s.ini = plat::root::HostPath("system.ini");
  std::string client = s.Get("Client", "absent");
  if (core::EqualNoCase(client, "connected")) s.mode = Mode::kConnected;
  else if (core::EqualNoCase(client, "present")) s.mode = Mode::kPresent;
  return s;
}

// Hex digits into big-endian bytes (network order), right-aligned.
void HexBytes(const std::string& text, uint8_t* out, size_t size) {
  memset(out, 0, size);
  size_t n = 0;
  // Runs from the last digit to the first. With size 6, "2A" puts A in the low half of out[5] and
  // 2 in its high half. Missing digits stay zero, and surplus ones on the left are dropped.
  for (size_t i = text.size(); i > 0 && n < 2 * size; --i) {
    char c = text[i - 1];
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    // n does not move here, so separators do not count: "00:2A" reads as "002A".
    if (v < 0) continue;
    uint8_t& b = out[size - 1 - n / 2];
    b = static_cast<uint8_t>(b | (n % 2 ? v << 4 : v));
    ++n;
  }
}

// Guards the tables and counters below. It is not recursive, so code that holds it must not call
// an entry point that locks it too.
std::mutex g_mutex;
std::vector<SentDatagram> g_sent;
std::set<uint32_t> g_sockets;
std::set<SendRequest*> g_requests;
std::map<int32_t, uint32_t> g_contexts;  // context -> flags
uint32_t g_nextSocket = 0x4000;
int32_t g_nextContext = 1;

bool Connected(const Settings& s) { return s.mode == Mode::kConnected; }

// ---- CALWIN32

uint32_t ClientInit(uint32_t, uint32_t) {
  Settings s = Read();
  if (s.mode == Mode::kAbsent) return kErrorClientInit;
  return static_cast<uint32_t>(s.Int("InitError", 0));
}

uint32_t GetLoggedInObject(uint32_t handle, uint16_t connectionNumber, char* name, uint32_t, uint16_t* objectType,
                           uint32_t) {
  Settings s = Read();
  if (!Connected(s) || handle != kConnectionHandle || !name) return kErrorBadConnection;
  // The number must match the one GetConnectionInfo reports; both read ConnectionNumber with a
  // default of 1.
  if (connectionNumber != static_cast<uint16_t>(s.Int("ConnectionNumber", 1)) || s.Fails("user"))
    return kErrorNoSuchObject;
  plat::core::CopyBounded(name, kMaxObjectName, s.Get("User", "SUPERVISOR"));
  if (objectType) *objectType = 0x0100;  // a user, high byte first
  return 0;
}

// ---- CLXWIN32

uint32_t GetPrimaryConnection(uint32_t* reference) {
  Settings s = Read();
  if (!Connected(s) || !reference) return kErrorNoPrimaryConnection;
  *reference = kPrimaryReference;
  return 0;
}

uint32_t GetConnectionInfo(uint32_t reference, uint32_t level, ConnectionInfo* info) {
  Settings s = Read();
  if (!Connected(s) || reference != kPrimaryReference || level != 1 || !info || s.Fails("info"))
    return kErrorBadConnection;
  memset(info, 0, sizeof *info);
  info->kind = s.Int("DirectoryServices", 1) ? kDirectoryServicesConnection : 1;
  info->connectionState = static_cast<uint32_t>(s.Int("ConnectionState", 1));
  info->connectionNumber = static_cast<uint16_t>(s.Int("ConnectionNumber", 1));
  plat::core::CopyBounded(info->serverName, s.Get("ServerName", "FS1"));
  plat::core::CopyBounded(info->treeName, s.Get("Tree", "TREE"));
  // strlen runs once, before its terminator is overwritten. "TREE" gets 28 underscores at indexes
  // 4 to 31, and index 32 stays as the terminator.
  for (size_t i = strlen(info->treeName); i < sizeof info->treeName - 1; ++i) info->treeName[i] = '_';
  return 0;
}

uint32_t GetTransportAddress(uint32_t reference, uint32_t size, AddressDescriptor* address) {
  Settings s = Read();
  // Twelve bytes are written below: 4 of network, 6 of node and 2 of socket. A smaller size is
  // refused.
  if (!Connected(s) || reference != kPrimaryReference || size < 12 || !address || !address->buffer ||
      s.Fails("address"))
    return kErrorBadConnection;
  HexBytes(s.Get("ServerNetwork", "00000001"), address->buffer, 4);
  HexBytes(s.Get("ServerNode", "000000000001"), address->buffer + 4, 6);
  plat::core::PutBe16(address->buffer + 10, kServerNcpSocket);
  address->type = 1;
  address->length = 12;
  return 0;
}

uint32_t OpenConnection(uint32_t reference, uint32_t, uint32_t, uint32_t* handle) {
  Settings s = Read();
  if (!Connected(s) || reference != kPrimaryReference || !handle || s.Fails("handle")) return kErrorBadConnection;
  *handle = kConnectionHandle;
  return 0;
}

// ---- LOCWIN32

uint32_t LocaleAvailable() { return Read().Fails("locale") ? 0 : 437; }
uint32_t LocaleInit() { return 0; }

// ---- NETWIN32

int32_t CreateContext() {
  Settings s = Read();
  if (s.Fails("context")) return kErrorContextCreation;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Contexts count up from 1 while the failure code is -328, so the sign tells a context from an
  // error.
  int32_t context = g_nextContext++;
  // The default 0x14 includes the kContextTypedNames bit 0x10, so ConvertName keeps the types
  // until SetContext clears it.
  g_contexts[context] = static_cast<uint32_t>(s.Int("ContextFlags", 0x14));
  return context;
}

uint32_t FreeContext(int32_t context) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_contexts.erase(context) ? 0 : kErrorBadRequest;
}

uint32_t GetContext(int32_t context, uint32_t key, void* value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_contexts.find(context);
  if (it == g_contexts.end() || key != kContextFlagsKey || !value) return kErrorBadRequest;
  plat::core::PutLe32(value, it->second);
  return 0;
}

uint32_t SetContext(int32_t context, uint32_t key, const void* value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_contexts.find(context);
  if (it == g_contexts.end() || key != kContextFlagsKey || !value) return kErrorBadRequest;
  it->second = plat::core::Le32(value);
  return 0;
}

// Without typed names, "CN=ADMIN.OU=SALES.O=ACME" reads "ADMIN.SALES.ACME"; a leading dot goes.
uint32_t ConvertName(int32_t context, char* name) {
  uint32_t flags;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_contexts.find(context);
    if (it == g_contexts.end() || !name) return kErrorBadRequest;
    flags = it->second;
  }
  std::string in(name, plat::core::BoundedLength(name, kMaxObjectName));
  std::string out;
  size_t pos = (!in.empty() && in[0] == '.') ? 1 : 0;
  // Takes the parts between dots. ".CN=ADMIN.O=ACME" gives CN=ADMIN and O=ACME: with flags 0x14
  // they are joined unchanged, with 0x04 the result is ADMIN.ACME. Letting pos equal the size
  // admits an empty last part, so a trailing dot is kept.
  while (pos <= in.size()) {
    size_t end = in.find('.', pos);
    if (end == std::string::npos) end = in.size();
    std::string part = in.substr(pos, end - pos);
    size_t eq = part.find('=');
    if (!(flags & kContextTypedNames) && eq != std::string::npos) part.erase(0, eq + 1);
    if (!out.empty()) out += '.';
    out += part;
    pos = end + 1;
  }
  plat::core::CopyBounded(name, kMaxObjectName, out);
  return 0;
}

// ---- NWSIPX32

uint32_t IpxOpenSocket(uint32_t, uint32_t, uint16_t* word, uint32_t* socket) {
  Settings s = Read();
  if (s.mode == Mode::kAbsent || !socket || s.Fails("socket")) return kErrorSocket;
  std::lock_guard<std::mutex> lock(g_mutex);
  *socket = g_nextSocket++;
  if (g_nextSocket > 0x7FFF) g_nextSocket = 0x4000;
  g_sockets.insert(*socket);
  if (word) *word = 0;
  return 0;
}

uint32_t IpxGetLocalAddress(uint32_t socket, SocketInfo* info) {
  Settings s = Read();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!info || !g_sockets.count(socket)) return kErrorSocket;
  }
  if (s.Fails("localaddress")) return kErrorSocket;
  memset(info, 0, sizeof *info);
  info->socket = socket;
  HexBytes(s.Get("LocalNetwork", "00000002"), info->address, 4);
  HexBytes(s.Get("LocalNode", "00000000002A"), info->address + 4, 6);
  plat::core::PutBe16(info->address + 10, static_cast<uint16_t>(socket));
  return 0;
}

uint32_t IpxCloseSocket(uint32_t socket) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_sockets.erase(socket) ? 0 : kErrorSocket;
}

uint32_t IpxAllocSendRequest(uint32_t, uint32_t, SendRequest** request) {
  Settings s = Read();
  if (!request || s.Fails("request")) return kErrorNoRequest;
  // Zeroed memory starts submits at 0. It comes from calloc, so IpxFreeSendRequest releases it
  // with free.
  SendRequest* r = static_cast<SendRequest*>(calloc(1, sizeof(SendRequest)));
  if (!r) return kErrorNoRequest;
  r->tag = kRequestTag;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_requests.insert(r);
  *request = r;
  return 0;
}

uint32_t IpxFreeSendRequest(SendRequest* request) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Erasing comes first, so a pointer that is not in the set is refused and never reaches free.
  if (!g_requests.erase(request)) return kErrorBadRequest;
  free(request);
  return 0;
}

// Sends the packet inside one UDP datagram to the server's tunnel address.
bool Tunnel(const Settings& s, const std::vector<uint8_t>& packet) {
  std::string server = s.Get("Server");
  if (server.empty()) return true;  // nowhere to carry it: recorded only
  size_t colon = server.rfind(':');
  uint16_t port = kDefaultTunnelPort;
  std::string host = server;
  if (colon != std::string::npos) {
    port = static_cast<uint16_t>(strtoul(server.c_str() + colon + 1, nullptr, 10));
    host = server.substr(0, colon);
  }
  auto address = ResolveHost(host);
  UdpSocket udp;
  return address && udp.Open() && udp.SendTo(*address, port, packet.data(), packet.size());
}

uint32_t IpxSubmitSend(SendRequest* request) {
  Settings s = Read();
  uint32_t socket;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The request may be read only once it is found in the set. After this block it is read
    // without the lock, so the caller must not free it before the call returns.
    if (!g_requests.count(request)) return kErrorBadRequest;
    socket = request->socket;
    if (!g_sockets.count(socket)) return kErrorSocket;
  }
  if (request->addressLength != 12 || request->fragmentCount != 1 || !request->fragments ||
      request->fragments[0].length > kMaxIpxData || (!request->fragments[0].data && request->fragments[0].length))
    return kErrorBadRequest;
  ++request->submits;
  // These refusals come before the packet is built, so nothing reaches Tunnel or g_sent, yet
  // submits has already counted the call.
  if (s.Fails("busyalways") || (s.Fails("busy") && request->control == 8)) return kErrorBusy;
  if (s.Fails("submit")) return kErrorSendFailed;

  const Fragment& f = request->fragments[0];
  // At most 30 + 1152 = 1182 bytes, so the total fits the 16-bit length field. Five bytes of data
  // give 35, stored as 00 23.
  std::vector<uint8_t> packet(kIpxHeaderSize + f.length);
  uint8_t* h = packet.data();
  plat::core::PutBe16(h + 0, 0xFFFF);                                   // no checksum
  plat::core::PutBe16(h + 2, static_cast<uint16_t>(packet.size()));     // length
  h[4] = 0;                                                             // transport control
  h[5] = 4;                                                             // packet exchange
  // The destination fills bytes 6 to 17 and the source 18 to 29, each as network, node and socket.
  memcpy(h + 6, request->destination, 12);                              // destination
  HexBytes(s.Get("LocalNetwork", "00000002"), h + 18, 4);               // source
  HexBytes(s.Get("LocalNode", "00000000002A"), h + 22, 6);
  plat::core::PutBe16(h + 28, static_cast<uint16_t>(socket));
  // The test keeps a null data pointer away from memcpy.
  if (f.length) memcpy(h + kIpxHeaderSize, f.data, f.length);
  // Runs without the lock, so a slow lookup or send does not hold up the other calls. A packet
  // that fails here is not recorded.
  if (!Tunnel(s, packet)) return kErrorSendFailed;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sent.push_back({request->control, std::move(packet)});
  return 0;
}

// "nwsipx32" and "NWSIPX32.dll" both match NWSIPX32. The split is at the first dot, so "NWSIPX32."
// or a name with a second dot is refused.
bool SameLibrary(std::string_view given, std::string_view name) {
  size_t dot = given.find('.');
  std::string_view stem = given.substr(0, dot);
  if (dot != std::string_view::npos) {
    std::string_view ext = given.substr(dot + 1);
    if (!core::EqualNoCase(ext, "DLL")) return false;
  }
  return core::EqualNoCase(stem, name);
}

// The signature is lost here; a caller must cast the pointer back to the matching function type in
// netware.h before calling.
template <class F>
const void* Fn(F f) {
  return reinterpret_cast<const void*>(f);
}

}  // namespace

bool ClientInstalled() { return Read().mode != Mode::kAbsent; }

// Ordinals are unique only within a library: 117 is GetConnectionInfo in CLXWIN32 but
// IpxOpenSocket in NWSIPX32. The mode is not looked at, so an absent client still gets its table.
std::vector<OrdinalEntry> LibraryOrdinals(std::string_view library) {
  if (SameLibrary(library, "CALWIN32")) return {{377, Fn(&ClientInit)}, {115, Fn(&GetLoggedInObject)}};
  if (SameLibrary(library, "CLXWIN32"))
    return {{111, Fn(&GetPrimaryConnection)}, {117, Fn(&GetConnectionInfo)}, {121, Fn(&GetTransportAddress)},
            {102, Fn(&OpenConnection)}};
  if (SameLibrary(library, "LOCWIN32")) return {{2, Fn(&LocaleAvailable)}, {1, Fn(&LocaleInit)}};
  if (SameLibrary(library, "NETWIN32"))
    return {{1001, Fn(&CreateContext)}, {1002, Fn(&FreeContext)}, {1003, Fn(&GetContext)},
            {1004, Fn(&SetContext)}, {1093, Fn(&ConvertName)}};
  if (SameLibrary(library, "NWSIPX32"))
    return {{117, Fn(&IpxOpenSocket)}, {112, Fn(&IpxGetLocalAddress)}, {107, Fn(&IpxCloseSocket)},
            {102, Fn(&IpxAllocSendRequest)}, {109, Fn(&IpxFreeSendRequest)}, {122, Fn(&IpxSubmitSend)}};
  return {};
}

// Returns a copy made under the lock, so later sends or a clear do not disturb the caller.
std::vector<SentDatagram> SentDatagrams() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_sent;
}

void ClearSentDatagrams() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sent.clear();
}

int OpenSocketCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_sockets.size());
}

int OpenRequestCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_requests.size());
}

}  // namespace plat::net::netware
