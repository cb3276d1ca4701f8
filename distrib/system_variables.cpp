/*
 * Seeds the script variables that describe the host: its system family, Windows folder and system
 * folder.
 */
#include "distrib/settings.h"
#include "distrib/startup.h"
#include "distrib/variables.h"
#include "platform/fs/windirs.h"
#include "platform/proc/os_version.h"

namespace vorlun {

void InitSystemVariables() {
  plat::proc::OsVersion v = plat::proc::GetOsVersion();
  SetVariable("$SYSTEM", v.platform == plat::proc::kPlatformNt ? "WINNT" : "WIN95");
  if (v.major == 3 && (v.minor == 50 || v.minor == 51)) g_settings.programManager = 1;
  std::string windows = plat::fs::WindowsDirectory();
  while (windows.size() > 3 && windows.back() == '\\') windows.pop_back();
  SetVariable("$WINDIR", windows);
  SetVariable("$WININIDIR", windows);
  SetVariable("$WINSYSDIR", plat::fs::SystemDirectory());
}

}  // namespace vorlun
