/*
 * Turns a scrambled target list into one trap and sends it by UDP to the listed targets.
 * IpSendFromCfg runs the whole path: local identity, read, unscramble, checksum, kind, trap, send;
 * the first step that fails gives the result. The helpers keep no state between calls and pass the
 * list block and the trap along, so VTR_IpSend can use them with its own result codes.
 */
#include "alerts/snmp/trap_sender.h"

#include <memory>

#include "alerts/snmp/alert_trap.h"
#include "alerts/snmp/trap_target_list.h"
#include "platform/net/net.h"

namespace alerts::snmp {

bool LocalIdentity(std::string* hostName, uint32_t* agentAddress) {
  std::string name = plat::net::LocalHostName();
  if (name.empty()) return false;
  // Cut before the lookup, so the address belongs to the same name that goes into the trap.
  if (name.size() > kMaxHostName) name.resize(kMaxHostName);
  auto address = plat::net::ResolveHost(name);
  if (!address) return false;
  *hostName = name;
  *agentAddress = *address;
  return true;
}

int32_t SendToTargets(const uint8_t* list, uint8_t kind, size_t count, const std::vector<uint8_t>& trap,
                      TargetSendCodes codes) {
  // Keeps the index within the slots: with host names, a count of 200 becomes 34.
  if (count > MaxTargets(kind)) count = MaxTargets(kind);
  int32_t result = 0;
  for (size_t i = 0; i < count; ++i) {
    // Cleared for each target, so a failed send is forgotten when a later target is sent or
    // skipped.
    result = 0;
    auto address = plat::net::ResolveHost(TargetSlotText(list, kind, i));
    if (!address) continue;
    plat::net::UdpSocket socket;
    if (!socket.Open()) {
      result = codes.noSocket;
      continue;
    }
    if (!socket.SendTo(*address, kTrapPort, trap.data(), trap.size())) result = codes.sendFailed;
  }
  return result;
}

std::vector<uint8_t> BuildTrapForList(const uint8_t* list, const std::string& hostName, uint32_t agentAddress,
                                      uint32_t enterprise1, uint32_t enterprise2, int32_t specificTrap,
                                      const char* text1, const char* text2) {
  std::string user = "nobody@" + hostName;
  AlertTrapFields fields;
  fields.community = TargetListCommunity(list);
  fields.enterprise1 = enterprise1;
  fields.enterprise2 = enterprise2;
  fields.agentAddress = agentAddress;
  fields.specificTrap = specificTrap;
  fields.user = user;
  fields.text1 = text1 ? text1 : "";
  fields.text2 = text2 ? text2 : "";
  fields.alertText = TargetListAlertText(list);
  return BuildAlertTrap(fields);
}

bool ReadFully(plat::fs::FileHandle file, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    uint32_t n = 0;
    // A short read is continued. One of 0 bytes means the end of the file and has to fail, or the
    // loop would not end.
    if (!plat::fs::ReadFile(file, data + done, static_cast<uint32_t>(size - done), &n) || n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace alerts::snmp

using namespace alerts::snmp;

extern "C" int32_t IpSendFromCfg(plat::fs::FileHandle cfgFile, const char* text1, const char* text2,
                                 int32_t enterprise2, int32_t specificTrap) {
  std::string hostName;
  uint32_t agent = 0;
  if (!LocalIdentity(&hostName, &agent)) return kCfgNoSockets;
  std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[kTrapTargetBlockSize]());
  if (!list) return kCfgNoListBlock;
  if (!ReadFully(cfgFile, list.get(), kTrapTargetListSize)) return kCfgReadFailed;
  UnscrambleTargetList(list.get());
  if (TargetListChecksum(list.get()) != list[kListCheckOffset]) return kCfgChecksum;
  // Looked at only after the checksum, so a damaged list is normally reported as kCfgChecksum and
  // not as a bad kind.
  uint8_t kind = list[kListKindOffset];
  if (!TargetSlotSize(kind)) return kCfgBadKind;

  std::vector<uint8_t> trap =
      BuildTrapForList(list.get(), hostName, agent, 1, static_cast<uint32_t>(enterprise2), specificTrap, text1, text2);
  if (trap.empty()) return kCfgTooLong;
  // The count byte goes in unsigned, 0 to 255, and SendToTargets limits it.
  return SendToTargets(list.get(), kind, list[kListCountOffset], trap, {kCfgNoSocket, kCfgSendFailed});
}
