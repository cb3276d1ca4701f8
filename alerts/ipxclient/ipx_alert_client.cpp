/*
 * Builds, sends and parses fixed-size alert and notice records that travel over vipxlib, which is
 * loaded by name at run time. IpxAlertInit must succeed first; after that a build call fills the
 * caller's buffer, and the matching send call passes on the bytes behind the envelope, using the
 * envelope as the destination. An alert buffer can be sent repeatedly after one header build,
 * because sending replaces just the event's fields. The loaded library, its functions and the
 * sender kind live in one global that IpxAlertExit resets.
 */
#include "alerts/ipxclient/ipx_alert_client.h"

#include <cstddef>
#include <cstring>

#include "platform/core/callconv.h"
#include "platform/core/le.h"
#include "platform/net/netware/netware.h"
#include "platform/proc/module.h"

namespace ipxclient {
namespace {

using InitFn = uint32_t(PLAT_STDCALL*)();
using ServerFn = uint32_t(PLAT_STDCALL*)(uint8_t* envelope, char** names);
using SendFn = uint32_t(PLAT_STDCALL*)(const uint8_t* destination, uint32_t length, const void* data);
using LocalFn = int32_t(PLAT_STDCALL*)(uint8_t* address);

// The default state means not loaded. A set loaded flag implies that all five functions were found
// and init succeeded, so the other functions test this flag alone.
struct Client {
  plat::proc::ModuleHandle library = nullptr;
  InitFn init = nullptr;
  InitFn exit = nullptr;
  ServerFn server = nullptr;
  SendFn send = nullptr;
  LocalFn local = nullptr;
  bool loaded = false;
  uint8_t senderKind = 0;
} g_client;

// The envelope's 18 bytes stay behind: 969 - 18 = 951 for an alert and 33 - 18 = 15 for a notice.
constexpr uint32_t kAlertPayload = sizeof(IpxAlertMessage) - kEnvelopeSize;  // 951
constexpr uint32_t kNoticePayload = sizeof(IpxNotice) - kEnvelopeSize;       // 15

// The number counts only when the state is non-zero; 0xFFFF tells the receiver that there is no
// valid connection.
uint16_t ConnectionOf(const IpxEnvelope& e) { return e.connectionState ? e.connectionNumber : 0xFFFF; }

// The server lookup fills in a complete address, so this must run after it to direct the record to
// the alert service; on the wire the socket is 0x87, 0x64.
void WriteSocket(IpxEnvelope& e) { plat::core::PutBe16(e.socket, kAlertServiceSocket); }

// Reads four bytes at offset 33, so the buffer must be at least 37 bytes long. Assembling the
// value from bytes also avoids an unaligned read.
bool HasMarker(const uint8_t* buffer) {
  return plat::core::Le32(buffer + offsetof(IpxAlertMessage, marker)) == kAlertMarker;
}

}  // namespace

int32_t IpxAlertInit(uint8_t senderKind) {
  // The NetWare client's libraries are modules the platform provides; make them known.
  plat::net::netware::RegisterClientModules();
  // Tests for the NetWare client before vipxlib is tried. The probe can be freed at once, since
  // vipxlib loads the client's libraries for itself.
  plat::proc::ModuleHandle probe = plat::proc::LoadModule("NWSIPX32.DLL");
  if (!probe) return -1;
  plat::proc::FreeModule(probe);
  // Collected in a local and copied to g_client only after everything succeeded, so a failed start
  // never shows as loaded.
  Client c;
  c.library = plat::proc::LoadModule("VIPXLIB.DLL");
  if (!c.library) return -1;
  c.init = reinterpret_cast<InitFn>(plat::proc::FindExport(c.library, "_iVIPX_DLLInit@0"));
  c.exit = reinterpret_cast<InitFn>(plat::proc::FindExport(c.library, "_iVIPX_DLLExit@0"));
  c.server = reinterpret_cast<ServerFn>(plat::proc::FindExport(c.library, "_iVIPX_GetMostSigServer@8"));
  c.send = reinterpret_cast<SendFn>(plat::proc::FindExport(c.library, "_iVIPX_SendMsg@12"));
  c.local = reinterpret_cast<LocalFn>(plat::proc::FindExport(c.library, "_iVIPX_GetLocalInetAddr@4"));
  // The order matters: init is called only once all five pointers are known to be set.
  if (!c.init || !c.exit || !c.server || !c.send || !c.local || c.init() != 0) {
    plat::proc::FreeModule(c.library);
    return -1;
  }
  c.loaded = true;
  c.senderKind = senderKind;
  g_client = c;
  return 0;
}

int32_t IpxAlertExit() {
  if (g_client.loaded) {
    // Must come before the module is freed, as the function lies inside it.
    g_client.exit();
    plat::proc::FreeModule(g_client.library);
  }
  g_client = Client{};
  return 0;
}

uint32_t IpxAlertBufferSize() { return sizeof(IpxAlertMessage); }
uint32_t IpxNoticeBufferSize() { return sizeof(IpxNotice); }

int32_t IpxAlertBuildHeader(uint32_t size, uint8_t* buffer, uint32_t startTime) {
  // The header needs the whole record; a smaller buffer is refused rather than written past.
  if (!g_client.loaded || !buffer || size < sizeof(IpxAlertMessage)) return -1;
  // Clears any old marker as well. If the server lookup then fails, the buffer holds no marker and
  // IpxAlertSend refuses it.
  memset(buffer, 0, sizeof(IpxAlertMessage));
  IpxAlertMessage m{};
  // The transport's order is user, server, tree, whereas the record stores tree before server.
  char* names[3] = {m.user, m.server, m.tree};
  if (g_client.server(reinterpret_cast<uint8_t*>(&m.envelope), names) != 0) return -1;
  m.user[sizeof m.user - 1] = m.server[sizeof m.server - 1] = m.tree[sizeof m.tree - 1] = '\0';
  m.payloadLength = static_cast<uint16_t>(kAlertPayload);
  m.type = kAlertType;
  m.senderKind = g_client.senderKind;
  m.connection = m.connection2 = ConnectionOf(m.envelope);
  m.startTime = startTime;
  WriteSocket(m.envelope);
  uint8_t local[12];
  // The sender's own address is optional: when it cannot be read, the fields stay zero and the
  // header is still built.
  if (g_client.local(local) == 0) {
    memcpy(m.ownNetwork, local, 4);
    memcpy(m.ownNode, local + 4, 6);
  }
  m.marker = kAlertMarker;
  memcpy(buffer, &m, sizeof m);
  return 0;
}

int32_t IpxAlertSend(uint32_t, uint8_t* buffer, uint32_t eventTime, uint32_t nameLength, const char* virusName,
                     uint32_t flag, uint32_t objectKind, uint32_t pathLength, const char* path) {
  // Checked before the loaded state, so a bad length is reported even without a client. The limits
  // leave room for a terminator: 254 in a field of 255 and 99 in one of 100.
  if (pathLength > kMaxPathLength || nameLength > kMaxVirusNameLength) return kIpxBadLength;
  if (!g_client.loaded || !buffer) return kIpxNotLoaded;
  if (!HasMarker(buffer)) return -1;
  IpxAlertMessage m;
  memcpy(&m, buffer, sizeof m);
  m.eventTime = eventTime;
  // The whole field is cleared, not just ended, so the tail of a longer path from an earlier alert
  // is not sent along.
  memset(m.path, 0, sizeof m.path);
  if (path) memcpy(m.path, path, pathLength);
  memset(m.virusName, 0, sizeof m.virusName);
  if (virusName) memcpy(m.virusName, virusName, nameLength);
  m.virusNameLength = static_cast<uint16_t>(nameLength);
  m.flag = flag;
  m.objectKind = objectKind;
  memcpy(buffer, &m, sizeof m);
  // The buffer's first 12 bytes are the destination address, and the payload starts at byte 18.
  return g_client.send(buffer, kAlertPayload, buffer + kEnvelopeSize) != 0 ? kIpxSendFailed : 0;
}

// Expects the full 969-byte layout, so a receiver has to place the 951 received bytes at offset
// 18. The buffer is modified by the terminators, and the returned names stay valid only as long as
// it does.
int32_t IpxAlertParse(uint32_t size, uint8_t* buffer, char* names[3]) {
  if (!g_client.loaded || !buffer || size < sizeof(IpxAlertMessage)) return -1;
  if (!HasMarker(buffer)) return kIpxNotLoaded;
  IpxAlertMessage* m = reinterpret_cast<IpxAlertMessage*>(buffer);
  // Every text ends inside its field, whatever came over the wire.
  m->path[sizeof m->path - 1] = m->user[sizeof m->user - 1] = '\0';
  m->tree[sizeof m->tree - 1] = m->server[sizeof m->server - 1] = m->virusName[sizeof m->virusName - 1] = '\0';
  names[0] = m->user;
  names[1] = m->server;
  names[2] = m->tree;
  return 0;
}

int32_t IpxNoticeBuild(uint32_t size, uint8_t* buffer) {
  if (!g_client.loaded || !buffer || size < sizeof(IpxNotice)) return -1;
  memset(buffer, 0, sizeof(IpxNotice));
  IpxNotice n{};
  // Null for the names limits the lookup to the envelope, so no user lookup can make a notice
  // fail.
  if (g_client.server(reinterpret_cast<uint8_t*>(&n.envelope), nullptr) != 0) return -1;
  n.payloadLength = static_cast<uint16_t>(kNoticePayload);
  // Sender kind 2 gives 0x8001, while 4, 7 and 16 give 0x8101.
  n.type = g_client.senderKind < 4 ? kNoticeType : kNoticeTypeHighSender;
  n.senderKind = g_client.senderKind;
  n.connection = ConnectionOf(n.envelope);
  WriteSocket(n.envelope);
  memcpy(buffer, &n, sizeof n);
  return 0;
}

int32_t IpxNoticeSend(uint32_t size, uint8_t* buffer) {
  if (!g_client.loaded || !buffer) return kIpxNotLoaded;
  // Demands the exact size, unlike the build call, so an alert buffer of 969 bytes is not taken
  // for a notice.
  if (size != sizeof(IpxNotice)) return -1;
  return g_client.send(buffer, kNoticePayload, buffer + kEnvelopeSize) != 0 ? kIpxSendFailed : 0;
}

}  // namespace ipxclient
