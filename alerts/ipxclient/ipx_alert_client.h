#pragma once
// The IPX alert client: virus alerts as IPX datagrams to the alert service on the primary
// NetWare server, through the IPX transport vipxlib, which it loads by name only when the
// NetWare client is installed. Linked by QTX95, VANTUMX and PELX95. The caller owns the buffers.
#include <cstdint>

#include "platform/core/packed.h"

namespace ipxclient {

// Results besides 0 and -1.
constexpr int32_t kIpxNotLoaded = 0x1F0FFFF;    // client not loaded, or no buffer
constexpr int32_t kIpxBadLength = 0x1F00005;
constexpr int32_t kIpxSendFailed = 0x1F00002;

// Sender kinds in use.
constexpr uint8_t kSenderScanner = 16;
constexpr uint8_t kSenderMonitor = 2;
constexpr uint8_t kSenderGuard = 7;
// Object kinds of an alert.
constexpr uint32_t kObjectMasterBoot = 2;
constexpr uint32_t kObjectBootSector = 4;
constexpr uint32_t kObjectFile = 8;

// The alert service's IPX socket, high byte first on the wire; the same in every sender.
constexpr uint16_t kAlertServiceSocket = 0x8764;
constexpr uint32_t kAlertMarker = 0xCAFE0042;
constexpr uint16_t kAlertType = 0x8201;
constexpr uint16_t kNoticeType = 0x8001;
constexpr uint16_t kNoticeTypeHighSender = 0x8101;  // sender kinds 4 and above
constexpr uint32_t kMaxPathLength = 254;
constexpr uint32_t kMaxVirusNameLength = 99;

PLAT_PACK_BEGIN
struct IpxEnvelope {
  uint8_t network[4];      // the primary connection's server, network order
  uint8_t node[6];
  uint8_t socket[2];       // high byte first
  uint16_t connectionNumber;
  uint32_t connectionState;  // non-zero when connectionNumber is valid
};

struct IpxAlertMessage {
  IpxEnvelope envelope;
  uint16_t payloadLength;  // 951
  uint16_t type;           // kAlertType
  uint8_t senderKind;
  uint16_t connection;     // or 0xFFFF
  uint16_t zero25;
  uint8_t zero27[6];
  uint32_t marker;         // kAlertMarker
  uint8_t ownNetwork[4];
  uint8_t ownNode[6];
  uint16_t connection2;
  uint32_t startTime;      // seconds since 1970, UTC
  uint32_t eventTime;
  char path[255];
  char user[257];
  char tree[33];
  char server[257];
  uint32_t flag;
  uint32_t objectKind;
  uint16_t virusNameLength;
  char virusName[100];
};

struct IpxNotice {
  IpxEnvelope envelope;
  uint16_t payloadLength;  // 15
  uint16_t type;
  uint8_t senderKind;
  uint16_t connection;
  uint16_t zero25;
  uint8_t zero27[6];
};
PLAT_PACK_END
PLAT_FIXED_SIZE(IpxEnvelope, 18);
PLAT_FIXED_SIZE(IpxAlertMessage, 969);
PLAT_FIXED_OFFSET(IpxAlertMessage, marker, 33);
PLAT_FIXED_OFFSET(IpxAlertMessage, startTime, 49);
PLAT_FIXED_OFFSET(IpxAlertMessage, path, 57);
PLAT_FIXED_OFFSET(IpxAlertMessage, user, 312);
PLAT_FIXED_OFFSET(IpxAlertMessage, tree, 569);
PLAT_FIXED_OFFSET(IpxAlertMessage, server, 602);
PLAT_FIXED_OFFSET(IpxAlertMessage, flag, 859);
PLAT_FIXED_OFFSET(IpxAlertMessage, virusNameLength, 867);
PLAT_FIXED_OFFSET(IpxAlertMessage, virusName, 869);
PLAT_FIXED_SIZE(IpxNotice, 33);
constexpr uint32_t kEnvelopeSize = sizeof(IpxEnvelope);

int32_t IpxAlertInit(uint8_t senderKind);
int32_t IpxAlertExit();
uint32_t IpxAlertBufferSize();
int32_t IpxAlertBuildHeader(uint32_t size, uint8_t* buffer, uint32_t startTime);
int32_t IpxAlertSend(uint32_t size, uint8_t* buffer, uint32_t eventTime, uint32_t nameLength, const char* virusName,
                     uint32_t flag, uint32_t objectKind, uint32_t pathLength, const char* path);
// names[0..2] = user, server and tree inside the buffer.
int32_t IpxAlertParse(uint32_t size, uint8_t* buffer, char* names[3]);
uint32_t IpxNoticeBufferSize();
int32_t IpxNoticeBuild(uint32_t size, uint8_t* buffer);
int32_t IpxNoticeSend(uint32_t size, uint8_t* buffer);

}  // namespace ipxclient
