#pragma once
// The directory walk of the scan worker and the file check around the engine.
#include <cstdint>
#include <string>

#include "engine/engine_records.h"
#include "scanner/run/scan_run.h"

namespace qtx {

class CScanningDlg;
class ScanReport;
struct ScanCounters;

// The scanner's one file-check request and result; every check overwrites them and the caller
// reads them right after the call.
extern engine::FileCheckRecord g_fileCheckRecord;
extern engine::VirusResult g_virusResult;

// Longest pattern the walk searches; a longer directory is noted in the report and skipped.
constexpr size_t kMaxPatternLength = 260;

ScanResult ScanDirectory(const char* pattern, int recurse, ScanReport& report, ScanThreadParams& params,
                         CScanningDlg& dialog, int writeDirectoryLine);
// What CheckFile answers: clean or not checkable, or anything else, when the caller reads the
// check record's status and the result right after the call.
enum class FileCheckResult : uint16_t { kClean = 1, kSeeStatus = 2 };
// Checks with the repair and compressed-program switches of the options given.
FileCheckResult CheckFile(const char* path, uint32_t size, const OptionFlags& options);
// 1 to scan; upper-cases name in place and counts it.
int IsScannableFile(char* name, CScanningDlg& dialog, const char* pattern);
int IsScannableFile(char* name, ScanCounters& counters, const char* pattern);
// 1 when UserDefTypes holds ";;" (the list is built), else 0.
int FormatExtensionList();
// The worker's user type list before a walk: built when UserDefTypes is not empty.
void PrepareUserTypeList();
// The trap alert of an infection: TCP_IP.CFG from the current directory, else the parent of
// the program folder; nothing is sent when it cannot be opened.
void SendTrapAlert(const char* firstText, const char* secondText, int specificTrap);
// The specific-trap numbers of the scanner's traps.
enum SpecificTrap : int { kTrapCleaned = 0, kTrapVirus = 1, kTrapPayload = 2 };
// kTrapPayload when the result flags carry a destructive payload, else kTrapVirus.
int TrapNumberOf(uint32_t resultFlags);
// The IPX alert flag of a result: 1 for a fast propagator or a payload.
uint32_t IpxFlagOf(uint32_t resultFlags);

// The pattern up to and including its last "\\" (empty when it has none).
std::string PatternFolder(const std::string& pattern);
// The status-line text of a directory being walked.
std::string WalkStatusText(const std::string& pattern, const std::string& directoryText);

}  // namespace qtx
