#include "alerts/snmp/qtxsnmp.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "alerts/snmp/trap_sender.h"
#include "alerts/snmp/trap_target_list.h"

using namespace alerts::snmp;

namespace {

int g_targetFile = -1;  // TCP_IP.CFG, open from attach to detach

// The program's own path (not the library's).
std::string ProgramFilePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

bool OpenTargetFile() {
  std::string program = ProgramFilePath();
  size_t slash = program.rfind('/');
  if (slash == std::string::npos) return false;
  std::string folder = program.substr(0, slash);
  g_targetFile = open((folder + "/TCP_IP.CFG").c_str(), O_RDONLY | O_CLOEXEC);
  if (g_targetFile < 0) {
    size_t up = folder.rfind('/');
    if (up != std::string::npos) g_targetFile = open((folder.substr(0, up) + "/TCP_IP.CFG").c_str(), O_RDONLY | O_CLOEXEC);
  }
  return true;
}

__attribute__((constructor)) void AttachQtxsnmp() { OpenTargetFile(); }

__attribute__((destructor)) void DetachQtxsnmp() {
  if (g_targetFile >= 0) close(g_targetFile);
  g_targetFile = -1;
}

}  // namespace

extern "C" uint32_t VTR_IpGetVer() { return 0x00100001; }

extern "C" int32_t VTR_IpSend(const char* text1, const char* text2, int32_t enterprise1, int32_t enterprise2,
                              int32_t specificTrap) {
  if (g_targetFile < 0) return kIpSent;
  std::string hostName;
  uint32_t agent = 0;
  if (!LocalIdentity(&hostName, &agent)) return kIpNoSockets;
  std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[kTrapTargetBlockSize]());
  if (!list) return kIpNoMemory;
  if (lseek(g_targetFile, 0, SEEK_SET) != 0 || !ReadFully(g_targetFile, list.get(), kTrapTargetListSize))
    return kIpBadList;
  UnscrambleTargetList(list.get());
  uint8_t kind = list[kListKindOffset];
  if (TargetListChecksum(list.get()) != list[kListCheckOffset] || !TargetSlotSize(kind)) return kIpBadList;

  std::vector<uint8_t> trap = BuildTrapForList(list.get(), hostName, agent, static_cast<uint32_t>(enterprise1),
                                               static_cast<uint32_t>(enterprise2), specificTrap, text1, text2);
  if (trap.empty()) return kIpTooLong;
  int8_t count = static_cast<int8_t>(list[kListCountOffset]);
  if (count <= 0) return kIpSent;
  return SendToTargets(list.get(), kind, static_cast<size_t>(count), trap, {kIpSendFailed, kIpSendFailed});
}
