#pragma once
// qtxsnmp: sends a virus alert as an SNMPv1 trap to every target of TCP_IP.CFG, the file found
// beside the program or in its parent folder when the library is attached.
#include <cstdint>

// Results of VTR_IpSend.
enum : int32_t {
  kIpSent = 0,            // also: no target file, or no targets
  kIpNoSockets = -1,      // sockets unavailable, or the local identity is unknown
  kIpNoMemory = 1,
  kIpTooLong = 2,
  kIpBadList = 4,         // the target file cannot be read or is invalid
  kIpSendFailed = 5,      // the last target's datagram could not be sent
};

extern "C" {
uint32_t VTR_IpGetVer();
int32_t VTR_IpSend(const char* text1, const char* text2, int32_t enterprise1, int32_t enterprise2,
                   int32_t specificTrap);
}
