#pragma once
// Stand-in for the NetWare client for Win32: the five client libraries NWSIPX32, CLXWIN32,
// CALWIN32, NETWIN32 and LOCWIN32, whose functions callers bind by ordinal. Each IPX datagram a
// caller submits is carried, 30-byte IPX header first, inside one UDP datagram to the server's
// UDP address (IPX over IP, RFC 1234), and is recorded for tests.
//
// Configured in the system root's system.ini, read afresh at every call:
//
//   [NetWare]
//   Client=absent            absent (default: the libraries do not load), present (no primary
//                            connection) or connected
//   Server=127.0.0.1:213     UDP address the tunnelled datagrams go to (port default 213)
//   ServerName=FS1           server of the primary connection
//   ServerNetwork=00000001   IPX network (8 hex digits) and node (12) of the server
//   ServerNode=000000000001
//   LocalNetwork=00000002    IPX network and node of this workstation
//   LocalNode=00000000002A
//   ConnectionNumber=1       connection number on the server; ConnectionState=1 (0: not valid)
//   DirectoryServices=1      1: a directory-services connection, 0: a bindery connection
//   Tree=TREE                directory tree (handed out padded with '_' to 32 characters)
//   User=CN=ADMIN.O=ACME     object logged in on the connection
//   ContextFlags=0x14        flags of a new directory-services context (0x10: typed names)
//   InitError=0              non-zero: client initialisation answers this code
//   Fail=                    injected failures, comma-separated: info, address, handle, user,
//                            locale, context, socket, localaddress, request, submit, busy (the
//                            first submit of a request with control value 8 answers busy),
//                            busyalways (every submit answers busy)
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/packed.h"

namespace plat::net::netware {

// Answers of the stand-in besides 0 (success).
constexpr uint32_t kErrorClientInit = 0x8870;       // default InitError code when injected
constexpr uint32_t kErrorNoPrimaryConnection = 0x880F;
constexpr uint32_t kErrorBadConnection = 0x8801;
constexpr uint32_t kErrorNoSuchObject = 0x88FC;
constexpr uint32_t kErrorSocket = 0x88FE;
constexpr uint32_t kErrorNoRequest = 0x8896;
constexpr uint32_t kErrorSendFailed = 0x88FD;
constexpr uint32_t kErrorBadRequest = 0x8836;
constexpr uint32_t kErrorBusy = 0x80000021;          // the submit may be repeated
constexpr int32_t kErrorContextCreation = -328;

constexpr uint32_t kContextFlagsKey = 1;
constexpr uint32_t kContextTypedNames = 0x10;
constexpr uint32_t kDirectoryServicesConnection = 2;
constexpr size_t kMaxObjectName = 257;  // buffers for object names, terminator included
constexpr size_t kIpxHeaderSize = 30;
constexpr size_t kMaxIpxData = 1152;

PLAT_PACK_BEGIN
// Connection information, level 1.
struct ConnectionInfo {
  uint32_t kind;               // kDirectoryServicesConnection or 1 (bindery)
  uint32_t connectionState;    // non-zero when connectionNumber is valid
  uint16_t connectionNumber;
  char serverName[49];
  char treeName[33];           // padded with '_' to 32 characters
};

struct AddressDescriptor {
  uint32_t type;
  uint32_t length;
  uint8_t* buffer;             // 12 bytes: network, node, socket
};

struct SocketInfo {
  uint32_t socket;
  uint32_t flags;
  uint8_t address[12];         // network, node, socket of this end
};

struct Fragment {
  const void* data;
  uint32_t length;
};

// A send request as the client allocates it; the caller fills the fields it uses.
struct SendRequest {
  uint32_t tag;                // the client's own
  uint32_t submits;            // the client's own: submits so far
  uint32_t socket;
  uint8_t reserved1[52];
  uint32_t control;
  uint32_t one;
  uint32_t addressLength;
  uint8_t destination[12];
  uint8_t reserved2[28];
  uint8_t zero;
  uint8_t reserved3[3];
  uint32_t fragmentCount;
  Fragment* fragments;
};
PLAT_PACK_END
PLAT_FIXED_SIZE(ConnectionInfo, 92);
PLAT_RECORD_SIZE(AddressDescriptor, 12);
PLAT_FIXED_SIZE(SocketInfo, 20);
PLAT_FIXED_OFFSET(SocketInfo, address, 8);
PLAT_RECORD_SIZE(Fragment, 8);
PLAT_FIXED_OFFSET(SendRequest, socket, 8);
PLAT_FIXED_OFFSET(SendRequest, control, 64);
PLAT_FIXED_OFFSET(SendRequest, one, 68);
PLAT_FIXED_OFFSET(SendRequest, addressLength, 72);
PLAT_FIXED_OFFSET(SendRequest, destination, 76);
PLAT_FIXED_OFFSET(SendRequest, zero, 116);
PLAT_FIXED_OFFSET(SendRequest, fragmentCount, 120);
PLAT_FIXED_OFFSET(SendRequest, fragments, 124);
PLAT_RECORD_SIZE(SendRequest, 128);

// The entry points, by library and ordinal.
using ClientInitFn = uint32_t (*)(uint32_t, uint32_t);                                   // CALWIN32 377
using GetPrimaryConnectionFn = uint32_t (*)(uint32_t* reference);                         // CLXWIN32 111
using GetConnectionInfoFn = uint32_t (*)(uint32_t reference, uint32_t level, ConnectionInfo* info);  // 117
using GetTransportAddressFn = uint32_t (*)(uint32_t reference, uint32_t size, AddressDescriptor* address);  // 121
using OpenConnectionFn = uint32_t (*)(uint32_t reference, uint32_t mode, uint32_t reserved, uint32_t* handle);  // 102
using GetLoggedInObjectFn = uint32_t (*)(uint32_t handle, uint16_t connectionNumber, char* name, uint32_t,
                                         uint16_t* objectType, uint32_t);                 // CALWIN32 115
using LocaleAvailableFn = uint32_t (*)();                                                 // LOCWIN32 2
using LocaleInitFn = uint32_t (*)();                                                      // LOCWIN32 1
using CreateContextFn = int32_t (*)();                                                    // NETWIN32 1001
using FreeContextFn = uint32_t (*)(int32_t context);                                      // 1002
using GetContextFn = uint32_t (*)(int32_t context, uint32_t key, void* value);            // 1003
using SetContextFn = uint32_t (*)(int32_t context, uint32_t key, const void* value);      // 1004
using ConvertNameFn = uint32_t (*)(int32_t context, char* name);  // 1093, name of kMaxObjectName bytes
using IpxOpenSocketFn = uint32_t (*)(uint32_t, uint32_t, uint16_t* word, uint32_t* socket);  // NWSIPX32 117
using IpxGetLocalAddressFn = uint32_t (*)(uint32_t socket, SocketInfo* info);             // 112
using IpxCloseSocketFn = uint32_t (*)(uint32_t socket);                                   // 107
using IpxAllocSendRequestFn = uint32_t (*)(uint32_t, uint32_t, SendRequest** request);    // 102
using IpxFreeSendRequestFn = uint32_t (*)(SendRequest* request);                          // 109
using IpxSubmitSendFn = uint32_t (*)(SendRequest* request);                               // 122

struct OrdinalEntry {
  uint16_t ordinal;
  const void* function;
};

// Registers the five libraries as built-in modules of the loader (once; later calls do nothing).
// Their attach refuses while the client is absent, so loading them fails then.
void RegisterClientModules();

// True when the client is installed (Client= is not absent): only then do its libraries load.
bool ClientInstalled();
// The ordinal table of one library ("NWSIPX32", case ignored, an extension allowed); empty for
// an unknown library.
std::vector<OrdinalEntry> LibraryOrdinals(std::string_view library);

// What the client sent: the IPX packet (header and data) and the request's control value.
struct SentDatagram {
  uint32_t control;
  std::vector<uint8_t> packet;
};
std::vector<SentDatagram> SentDatagrams();
void ClearSentDatagrams();
// Sockets and send requests not yet closed or freed.
int OpenSocketCount();
int OpenRequestCount();

}  // namespace plat::net::netware
