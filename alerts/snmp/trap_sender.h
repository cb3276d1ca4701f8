#pragma once
// Sends one AlertTrap to every target of a TCP_IP.CFG list. Linked into qtxsnmp and, as a static
// unit, into the scanner, whose entry point IpSendFromCfg takes a target file it opened itself.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/file.h"

namespace alerts::snmp {

// Results of IpSendFromCfg.
enum CfgSendResult : int32_t {
  kCfgSent = 0,
  kCfgNoSockets = -1,       // sockets unavailable, or the local identity is unknown
  kCfgChecksum = 1,
  kCfgTooLong = 2,
  kCfgNoListBlock = 3,
  kCfgReadFailed = 4,
  kCfgSendFailed = 11,
  kCfgNoSocket = 12,
  kCfgBadKind = 13,
};

// The workstation's host name (at most 49 characters) and its IPv4 address for the trap's agent
// field: the name itself when it is a dotted address, else its first address.
bool LocalIdentity(std::string* hostName, uint32_t* agentAddress);

struct TargetSendCodes {
  int32_t noSocket;
  int32_t sendFailed;
};

// Sends `trap` to UDP port 162 of the first `count` targets of an unscrambled list. A target
// whose name does not resolve is skipped and counts as sent. The result is that of the last
// target (0 without targets).
int32_t SendToTargets(const uint8_t* list, uint8_t kind, size_t count, const std::vector<uint8_t>& trap,
                      TargetSendCodes codes);

// The trap for an unscrambled list: its community and alert text, "nobody@" and the host name,
// the caller's texts (null reads as empty) and numbers.
std::vector<uint8_t> BuildTrapForList(const uint8_t* list, const std::string& hostName, uint32_t agentAddress,
                                      uint32_t enterprise1, uint32_t enterprise2, int32_t specificTrap,
                                      const char* text1, const char* text2);

// Reads exactly `size` bytes from the file's current position.
bool ReadFully(plat::fs::FileHandle file, uint8_t* data, size_t size);

}  // namespace alerts::snmp

// The scanner's form: the target file is open on `cfgFile` (read from its current position);
// the first enterprise sub-identifier is 1.
extern "C" int32_t IpSendFromCfg(plat::fs::FileHandle cfgFile, const char* text1, const char* text2,
                                 int32_t enterprise2, int32_t specificTrap);
