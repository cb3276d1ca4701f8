#pragma once
// The engine's entry points for hosts. Each returns 1 when its work ran to the end and 0 when
// it stopped early, with the reason in the record's EngineStatus field.
//
// Calling order: fill the host fields of an EngineInfo, LoadSignatureDatabase, then
// NameSegmentControl('B') (names resident, database file closed; a failure leaves the names
// paged from the open file), then checks and enumerations; VerifyDatabase before every scan run
// and after changing the option word or the host slots; UnloadDatabase at the end. A second
// load without an unload fails with kStatusAlreadyLoaded. The engine keeps one global state,
// takes no locks and serves one call at a time.
#include "engine/engine_records.h"

namespace engine {

// Loads QTXBIN.DEF and QTXMACRO.DEF through the record's host slots; status 1, 2, 3, 4, 5 or 8
// on failure, and then nothing stays held.
int LoadSignatureDatabase(EngineInfo* info);
// Re-reads the option word and the host slots and checks the loaded records; status 6 or 11.
int VerifyDatabase(EngineInfo* info);
// Releases everything; status 6 when nothing was loaded.
int UnloadDatabase(EngineInfo* info);
// 'B' names resident and the file closed, 'C' close the file, 'O' reopen it (only the file of
// the size seen at load), 'S' 1 when the file is open.
int NameSegmentControl(char letter);

}  // namespace engine
