// A stand-in uninstaller: loads ZEMIK from the folder given in ULBREK_BIN and calls its two
// exports; the exit code is their two results added, 100 when ZEMIK cannot be loaded.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/callconv.h"
#include "platform/fs/path.h"
#include "platform/proc/module.h"
#include "platform/proc/program_main.h"

namespace {

using UninstFn = int32_t(PLAT_STDCALL*)(uint32_t, uint32_t, uint32_t);

int HostMain(const char*) {
  const char* bin = getenv("ULBREK_BIN");
  auto dos = plat::fs::DosFromHost(std::string(bin ? bin : ".") + "/ZEMIK.so");
  plat::proc::ModuleHandle m = dos ? plat::proc::LoadModule(*dos) : nullptr;
  if (!m) return 100;
  auto init = reinterpret_cast<UninstFn>(plat::proc::FindExport(m, "UninstInitialize"));
  auto uninit = reinterpret_cast<UninstFn>(plat::proc::FindExport(m, "UninstUnInitialize"));
  if (!init || !uninit) return 101;
  return init(0, 0, 0) + uninit(0, 0, 0);
}

}  // namespace

int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &HostMain); }
