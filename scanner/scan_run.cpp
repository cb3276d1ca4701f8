/*
 * Defines the globals that the scan code shares; scanning of subdirectories starts switched on,
 * scheduled runs switched off.
 */
#include "scanner/scan_run.h"

namespace qtx {

ScanRunState g_scanRun;
std::atomic<int> g_scanSubdirectories{1};
std::atomic<int> g_scheduledRun{0};
char g_savedSelection[52] = {};
char g_lastScheduledStyle[32] = {};
std::atomic<int> g_networkDrivesLocked{0};
char g_knownDriveLetters[29] = {};
plat::sync::Handle g_scanStartEvent = 0;
IpxAlertState g_ipxAlerts;

}  // namespace qtx
