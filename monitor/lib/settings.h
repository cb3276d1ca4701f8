#pragma once
// The monitor's three settings files in the current directory: UMXMON.CFG (system settings and
// factory defaults, scrambled, read only), UMXMON.INI (the user's settings) and UMXMON.TMP (the
// user's settings saved since the start, which replaces UMXMON.INI at the stop).
#include <cstdint>

#include "monitor/lib/helpers/record_array.h"
#include "monitor/lib/records.h"

namespace umx::settings {

inline constexpr const char* kCfgFile = "UMXMON.CFG";
inline constexpr const char* kIniFile = "UMXMON.INI";
inline constexpr const char* kTmpFile = "UMXMON.TMP";

// Section names of the lists: system lists 1 to 9, user lists 1 to 7; null outside.
const char* SysListSection(int list);
const char* UserListSection(int list);

int ReadClientPass(uint8_t* pass);
int ReadIosOptions(IosOptions* out);  // all but the floppy mask
int ReadIfsOptions(IfsOptions* out);
int ReadSysList(int list, RecordArray& out);

// From UMXMON.INI, or the factory defaults of UMXMON.CFG with factory set. A missing UMXMON.INI
// gives the factory defaults.
int LoadMonOpt(MonOpt* out, bool factory);
int LoadAlrOpt(AlrOpt* out, bool factory);
int LoadUserList(int list, RecordArray& out, bool factory);

int CreateUserTmp();
// Each writer replaces a section of the same name that UMXMON.TMP already holds.
int WriteMonOptSection(const MonOpt& opt);
int WriteAlrOptSection(const AlrOpt& opt);
int WriteListSection(int list, RecordArray& entries);
// UMXMON.TMP becomes UMXMON.INI in one rename.
int CommitUserFile();

}  // namespace umx::settings
