// The trap alert of an infection, through the linked trap sender and the target list TCP_IP.CFG.
#include "alerts/snmp/trap_sender.h"
#include "engine/engine_records.h"
#include "platform/fs/attrib.h"
#include "platform/fs/file.h"
#include "scanner/options/app_values.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {

namespace fs = plat::fs;

// A configuration in the current directory wins. Otherwise the program directory's last component
// is replaced: "C:\QTX\PROG" leads to "C:\QTX\TCP_IP.CFG". The handle stays open until the send
// returns.
void SendTrapAlert(const char* firstText, const char* secondText, int specificTrap) {
  std::string path = "TCP_IP.CFG";
  if (fs::GetAttributes(path) == fs::kInvalidAttributes) {
    std::string folder = g_programDirectory;
    size_t cut = folder.rfind('\\');
    path = (cut == std::string::npos ? folder : folder.substr(0, cut) + "\\TCP_IP.CFG");
  }
  const fs::FileHandle cfg = fs::OpenFile(path, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  if (cfg == fs::kInvalidFile) return;
  IpSendFromCfg(cfg, firstText, secondText, 3, specificTrap);
  fs::CloseFile(cfg);
}

// The payload bit decides alone, whatever other flags are set.
int TrapNumberOf(uint32_t resultFlags) { return (resultFlags & engine::kResultPayload) ? kTrapPayload : kTrapVirus; }

// Wider than TrapNumberOf: a fast propagator without payload gives 1 here but still the plain
// virus trap there.
uint32_t IpxFlagOf(uint32_t resultFlags) {
  return (resultFlags & (engine::kResultFastPropagator | engine::kResultPayload)) ? 1 : 0;
}

}  // namespace qtx
