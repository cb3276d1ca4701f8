#pragma once
// The engine's host functions over POSIX files, for a tool that takes host paths. It has no
// disks. Read errors are counted so the tool can show files it could not read, which the file
// check itself counts as clean.
#include <cstdint>
#include <string>

#include "engine/engine_records.h"

namespace enginecheck {

engine::HostInterface PosixHostInterface();

// Read errors (not short reads at the end of a file) since the last reset.
uint32_t ReadErrors();
void ResetReadErrors();

// The databases of `dbDir` (QTXBIN.DEF and QTXMACRO.DEF) loaded with this host. `info` keeps
// pointers into the two paths, which must outlive the loaded engine.
struct DatabasePaths {
  std::string signatures, macros;
};
bool LoadDatabases(const std::string& dbDir, DatabasePaths& paths, engine::EngineInfo& info);

}  // namespace enginecheck
