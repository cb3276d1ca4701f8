/*
 * Readies the engine: EngineStartup clears the shared info record, stores the two database paths
 * and the host's function table in it, and then loads the signature database. DatabasePath picks
 * where a database lies. The record points into the global path buffers, so they must keep their
 * contents after startup.
 */
#include "scanner/engine_startup.h"

#include <cstring>

#include "engine/engine.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "scanner/app_values.h"
#include "scanner/engine_host.h"

namespace qtx {

engine::EngineInfo g_engineInfo;

std::string DatabasePath(const std::string& programDirectory, const char* fileName) {
  std::string beside = programDirectory + "\\" + fileName;
  if (plat::fs::GetAttributes(beside) != plat::fs::kInvalidAttributes) return beside;
  size_t cut = programDirectory.rfind('\\');
  if (cut == std::string::npos) return beside;
  // For C:\APP\BIN the second choice is C:\APP, returned without checking that the file exists.
  return programDirectory.substr(0, cut) + "\\" + fileName;
}

uint16_t EngineStartup() {
  engine::EngineInfo& info = g_engineInfo;
  std::memset(&info, 0, sizeof info);
  info.hostWord = 32;
  info.hostVersion = 0;
  info.hostByte = 8;
  info.optionWord = 0x0082;  // memory check enabled
  plat::core::CopyBounded(g_signatureDatabasePath, DatabasePath(g_programDirectory, "QTXBIN.DEF"));
  plat::core::CopyBounded(g_macroDatabasePath, DatabasePath(g_programDirectory, "QTXMACRO.DEF"));
  info.signatureDbPath = g_signatureDatabasePath;
  info.macroDbPath = g_macroDatabasePath;
  info.host = EngineHostInterface();
  if (!engine::LoadSignatureDatabase(&info)) return info.status;
  engine::NameSegmentControl('B');
  return 0;
}

}  // namespace qtx
