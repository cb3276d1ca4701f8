#include "scanner/app/engine_startup.h"

#include <cstring>

#include "engine/engine.h"
#include "engine/macro_db.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/file.h"
#include "scanner/options/app_values.h"
#include "scanner/walk/engine_host.h"

namespace qtx {

engine::EngineInfo g_engineInfo;
uint16_t g_engineStartupStatus = 0;

namespace {

// Set with the memory check in the option word of the start; the engine reads no meaning into
// it, and the word is rewritten from the options before every scan.
constexpr uint16_t kStartupOptionBit = 0x0002;

// What is wrong with a database file that can be seen from outside it; empty when nothing is.
std::string FileProblem(const char* path) {
  const uint32_t attributes = plat::fs::GetAttributes(path);
  if (attributes == plat::fs::kInvalidAttributes) return "the file is missing";
  if (attributes & plat::fs::kAttrDirectory) return "a folder stands where the file should be";
  plat::fs::FileHandle h =
      plat::fs::OpenFile(path, plat::fs::kAccessRead, plat::fs::kShareRead, plat::fs::Disposition::kOpenExisting);
  if (h == plat::fs::kInvalidFile) return "the file cannot be read";
  const int64_t size = plat::fs::FileSize(h);
  plat::fs::CloseFile(h);
  if (size == 0) return "the file is empty";
  return {};
}

// The macro file loaded on its own: tells which of the two files a damage report is about.
bool MacroFileLoads() {
  uint32_t handle = HostOpenRead(g_macroDatabasePath);
  if (handle == engine::kHostBadHandle) return false;
  engine::MacroDatabase db{};
  db.HostAlloc = HostAlloc;
  db.HostFree = HostFree;
  db.HostRead = HostRead;
  db.HostSeek = HostSeek;
  const int ok = engine::LoadMacroDatabase(&db, handle);
  HostClose(handle);
  if (ok) engine::FreeMacroDatabase(&db);
  return ok != 0;
}

}  // namespace

std::string DatabaseProblem(uint16_t status) {
  for (const char* path : {g_signatureDatabasePath, g_macroDatabasePath}) {
    std::string problem = FileProblem(path);
    if (!problem.empty()) return std::string(path) + ": " + problem;
  }
  const char* reason = "the file is damaged";
  const char* path = g_signatureDatabasePath;
  switch (status) {
    case engine::kStatusOutOfMemory: reason = "there is not enough memory to load it"; break;
    case engine::kStatusEngineTooOld: reason = "the file needs a newer engine"; break;
    case engine::kStatusTooManyRecords: reason = "the file holds too many records"; break;
    case engine::kStatusIntegrity: reason = "the loaded records failed their check"; break;
    default:
      if (!MacroFileLoads()) path = g_macroDatabasePath;
      break;
  }
  return std::string(path) + ": " + reason;
}

std::string DatabasePath(const std::string& programDirectory, const char* fileName) {
  std::string beside = programDirectory + "\\" + fileName;
  if (plat::fs::GetAttributes(beside) != plat::fs::kInvalidAttributes) return beside;
  size_t cut = programDirectory.rfind('\\');
  if (cut == std::string::npos) return beside;
  return programDirectory.substr(0, cut) + "\\" + fileName;
}

uint16_t EngineStartup() {
  engine::EngineInfo& info = g_engineInfo;
  std::memset(&info, 0, sizeof info);
  info.hostWord = 32;
  info.hostVersion = 0;
  info.hostByte = 8;
  info.optionWord = kStartupOptionBit | engine::kOptionMemoryCheck;
  plat::core::CopyBounded(g_signatureDatabasePath, DatabasePath(g_programDirectory, "QTXBIN.DEF"));
  plat::core::CopyBounded(g_macroDatabasePath, DatabasePath(g_programDirectory, "QTXMACRO.DEF"));
  info.signatureDbPath = g_signatureDatabasePath;
  info.macroDbPath = g_macroDatabasePath;
  info.host = EngineHostInterface();
  if (!engine::LoadSignatureDatabase(&info)) return g_engineStartupStatus = info.status;
  g_engineStartupStatus = 0;
  engine::NameSegmentControl('B');
  return 0;
}

}  // namespace qtx
