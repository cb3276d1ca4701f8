/*
 * Keeps one read handle on the target file from attach to detach and turns each alert into a trap
 * for the targets listed there. Attach has to run before VTR_IpSend can find a file; each send
 * then rereads, unscrambles and checks the list through that shared handle, builds the trap and
 * hands it to SendToTargets. The first step that fails decides the result.
 */
#include "alerts/snmp/qtxsnmp.h"

#include <memory>
#include <string>

#include "alerts/snmp/trap_sender.h"
#include "alerts/snmp/trap_target_list.h"
#include "platform/fs/file.h"
#include "platform/proc/module.h"

using namespace alerts::snmp;

namespace {

plat::fs::FileHandle g_targetFile = plat::fs::kInvalidFile;  // TCP_IP.CFG, open from attach to detach

plat::fs::FileHandle OpenShared(const std::string& dosPath) {
  return plat::fs::OpenFile(dosPath, plat::fs::kAccessRead, plat::fs::kShareRead, plat::fs::Disposition::kOpenExisting);
}

// TCP_IP.CFG beside the program, else in the program folder's parent. A program path without a
// folder fails the attach; a missing file only means no alerts.
bool AttachQtxsnmp(plat::proc::ModuleHandle) {
  std::string program = plat::proc::ModuleFileName(nullptr);
  size_t cut = program.rfind('\\');
  if (cut == std::string::npos) return false;
  std::string folder = program.substr(0, cut);
  g_targetFile = OpenShared(folder + "\\TCP_IP.CFG");
  size_t up = folder.rfind('\\');
  if (g_targetFile == plat::fs::kInvalidFile && up != std::string::npos)
    g_targetFile = OpenShared(folder.substr(0, up) + "\\TCP_IP.CFG");
  return true;
}

void DetachQtxsnmp(plat::proc::ModuleHandle) {
  if (g_targetFile != plat::fs::kInvalidFile) plat::fs::CloseFile(g_targetFile);
  // Makes a later VTR_IpSend return early instead of using the closed handle.
  g_targetFile = plat::fs::kInvalidFile;
}

}  // namespace

extern "C" uint32_t VTR_IpGetVer() { return 0x00100001; }

extern "C" int32_t VTR_IpSend(const char* text1, const char* text2, int32_t enterprise1, int32_t enterprise2,
                              int32_t specificTrap) {
  if (g_targetFile == plat::fs::kInvalidFile) return kIpSent;
  std::string hostName;
  uint32_t agent = 0;
  if (!LocalIdentity(&hostName, &agent)) return kIpNoSockets;
  std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[kTrapTargetBlockSize]());
  if (!list) return kIpNoMemory;
  // An earlier call leaves the shared handle behind the list it read, so each call goes back to 0
  // first.
  if (plat::fs::SeekFile(g_targetFile, 0, plat::fs::kSeekBegin) != 0 ||
      !ReadFully(g_targetFile, list.get(), kTrapTargetListSize))
    return kIpBadList;
  UnscrambleTargetList(list.get());
  uint8_t kind = list[kListKindOffset];
  if (TargetListChecksum(list.get()) != list[kListCheckOffset] || !TargetSlotSize(kind)) return kIpBadList;

  std::vector<uint8_t> trap = BuildTrapForList(list.get(), hostName, agent, static_cast<uint32_t>(enterprise1),
                                               static_cast<uint32_t>(enterprise2), specificTrap, text1, text2);
  if (trap.empty()) return kIpTooLong;
  // Signed here: a count byte of 200 becomes -56 and nothing is sent, while IpSendFromCfg takes
  // the same byte as 200.
  int8_t count = static_cast<int8_t>(list[kListCountOffset]);
  if (count <= 0) return kIpSent;
  return SendToTargets(list.get(), kind, static_cast<size_t>(count), trap, {kIpSendFailed, kIpSendFailed});
}

PLAT_MODULE_ATTACH(AttachQtxsnmp)
PLAT_MODULE_DETACH(DetachQtxsnmp)
PLAT_EXPORTS({"VTR_IpGetVer", 0, PLAT_FN(VTR_IpGetVer)}, {"VTR_IpSend", 0, PLAT_FN(VTR_IpSend)})
