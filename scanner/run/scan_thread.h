#pragma once
// The scan worker: boot areas, the walk, the automatic actions, the report's end, printing,
// the results and the rescan question.
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/engine_records.h"
#include "scanner/run/scan_run.h"

namespace qtx {

class CScanningDlg;
class ScanReport;

// The worker thread's procedure; its argument is the document's ScanThreadParams.
uint32_t ScanThreadProc(void* params);

// The boot areas of every drive of the selection; false when the user chose Cancel scan.
bool ScanBootAreas(const std::string& selection, ScanReport& report, CScanningDlg& dialog);
// The log line of an infected boot area: "X:-> Master Boot Sector -> name" and the like.
std::string BootLogLine(char letter, uint8_t areaKind, const std::string& virusName);
// The walk pattern of a path target; an empty result for a path the walk cannot take.
std::string PathTargetPattern(const char* path, bool singleFile);
// The status text of the end of a run (at most 49 characters, as the worker's buffer holds).
std::string RunStatusText(ScanResult walkResult);

}  // namespace qtx
