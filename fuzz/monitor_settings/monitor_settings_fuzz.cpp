// The monitor's settings files from anywhere. Input: u16 length of the plain UMXMON.CFG text
// (scrambled here as the file holds it), that text, then UMXMON.INI. Every reader of both files
// runs; none may read or write out of bounds, and lists never exceed their capacity.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "monitor/lib/cfg_scramble.h"
#include "monitor/lib/records.h"
#include "monitor/lib/settings.h"
#include "platform/fs/ops.h"
#include "platform/fs/path.h"
#include "platform/root/root.h"

namespace {

std::string g_folder;

void Write(const std::string& name, const uint8_t* data, size_t size) {
  FILE* f = fopen((g_folder + "/" + name).c_str(), "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_folder.empty()) {
    plat::root::MakeTestRoot();
    g_folder = plat::root::HostPath("c/DREVIX");
    plat::fs::CreateDirectory("C:\\DREVIX");
    if (!plat::fs::SetCurrentDirectory("C:\\DREVIX")) abort();
  }
  if (size < 2) return 0;
  size_t cfgSize = data[0] | data[1] << 8;
  if (cfgSize > size - 2) cfgSize = size - 2;
  std::vector<uint8_t> cfg(data + 2, data + 2 + cfgSize);
  for (uint8_t& b : cfg) b = umx::ScrambleCfgByte(b);
  Write(umx::settings::kCfgFile, cfg.data(), cfg.size());
  Write(umx::settings::kIniFile, data + 2 + cfgSize, size - 2 - cfgSize);

  uint8_t pass = 0;
  umx::settings::ReadClientPass(&pass);
  umx::IosOptions ios{};
  umx::settings::ReadIosOptions(&ios);
  umx::IfsOptions ifs{};
  umx::settings::ReadIfsOptions(&ifs);
  for (int list = 1; list <= 9; ++list) {
    umx::RecordArray entries(umx::kMaxListEntries, sizeof(umx::ListEntry));
    umx::settings::ReadSysList(list, entries);
    Check(entries.Count() <= entries.Capacity());
  }
  for (bool factory : {false, true}) {
    umx::MonOpt mon{};
    umx::settings::LoadMonOpt(&mon, factory);
    umx::AlrOpt alr{};
    umx::settings::LoadAlrOpt(&alr, factory);
    for (int list = 1; list <= 7; ++list) {
      umx::RecordArray entries(umx::kMaxListEntries, sizeof(umx::ListEntry));
      umx::settings::LoadUserList(list, entries, factory);
      Check(entries.Count() <= entries.Capacity());
    }
  }
  return 0;
}
