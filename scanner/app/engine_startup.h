#pragma once
// Start of the linked-in engine: the EngineInfo with QTX95's host slots and the two database
// paths, each found beside the program or else in its parent folder.
#include <cstdint>
#include <string>

#include "engine/engine_records.h"

namespace qtx {

extern engine::EngineInfo g_engineInfo;

// programDirectory + "\" + fileName when that file exists; otherwise the same in the parent
// folder; beside the program when there is no parent to try.
std::string DatabasePath(const std::string& programDirectory, const char* fileName);
// 0 when both databases loaded, else the status the load left.
uint16_t EngineStartup();
// The status EngineStartup left (0 when both databases loaded).
extern uint16_t g_engineStartupStatus;
// Which database file is at fault and why, for a load or check that failed with that status:
// "C:\QTX\QTXBIN.DEF: the file is empty".
std::string DatabaseProblem(uint16_t status);

}  // namespace qtx
