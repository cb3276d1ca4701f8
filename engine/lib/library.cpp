// qtxengnt.so: the scanning engine as a shared library. When a process attaches it, it loads the
// databases from its own folder with its own host functions; a failed load fails the attach, so
// a suite program that links the library does not start without valid databases beside it. A
// program outside the suite attaches it by loading it (dlopen or its link); a refused attach
// then leaves the library loaded, answering every call with a failure.
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/lib/library_state.h"
#include "platform/core/bounded.h"
#include "platform/proc/module.h"

namespace qtxengnt {

LibraryState g_library;

uint16_t EngineInit() {
  LibraryState& s = g_library;
  if (!plat::core::CopyBounded(s.signaturePath, std::string(s.folder) + "\\QTXBIN.DEF") ||
      !plat::core::CopyBounded(s.macroPath, std::string(s.folder) + "\\QTXMACRO.DEF")) {
    return engine::kStatusFileMissing;  // a folder too long for the names
  }
  s.disks.Reset();
  s.info = engine::EngineInfo{};
  s.info.hostWord = 32;
  s.info.hostVersion = 0;
  s.info.hostByte = 8;
  s.info.optionWord = engine::kOptionMemoryCheck;
  s.info.signatureDbPath = s.signaturePath;
  s.info.macroDbPath = s.macroPath;
  s.info.host = LibraryHostInterface();
  if (!engine::LoadSignatureDatabase(&s.info)) return s.info.status;
  engine::NameSegmentControl('B');
  s.attached = true;
  return 0;
}

void EngineExit() {
  g_library.attached = false;
  engine::UnloadDatabase(&g_library.info);
}

namespace {

bool Attach(plat::proc::ModuleHandle self) {
  std::string path = plat::proc::ModuleFileName(self);
  size_t cut = path.rfind('\\');
  if (cut == std::string::npos) return false;
  if (!plat::core::CopyBounded(g_library.folder, path.substr(0, cut))) return false;
  return EngineInit() == 0;
}

void Detach(plat::proc::ModuleHandle) { EngineExit(); }

}  // namespace
}  // namespace qtxengnt

PLAT_MODULE_ATTACH(qtxengnt::Attach)
PLAT_MODULE_DETACH(qtxengnt::Detach)
PLAT_MODULE_EXPORT_NAME("qtxeng95.dll")
PLAT_MODULE_ATTACH_ON_LOAD()
