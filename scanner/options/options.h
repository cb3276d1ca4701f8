#pragma once
// The scanner's option set: the switches of a scan, the additional switches and the selected
// drives. The set in force is process-wide: the frame settles it at start, the command line,
// the alert template, the option bar, the option pages and the styles change it, the scan run
// reads it (without a lock: plain words and texts).
#include <cstdint>

namespace qtx {

struct OptionFlags {
  int32_t MultipleDiskettes;
  int32_t MemoryScan;
  int32_t DontStopOnVirus;
  int32_t IgnoreLockedFiles;
  int32_t ScanArchives;
  int32_t ExternalUnpackersOnly;  // set only by the command line, never stored
  int32_t LookForExeHeader;
  int32_t ExitUponCompletion;
  int32_t ReportToPrinter;
  int32_t ReportToFile;
  int32_t ReportOnlyIfInfection;
  int32_t OverwritePreviousReport;
  int32_t LogInfectedFiles;
  int32_t LogDirectories;
  int32_t LogFiles;
  int32_t NoAction;
  int32_t DeleteInfected;
  int32_t RepairFiles;
  int32_t Reserved;  // always 0
  int32_t OverwriteBeforeDelete;
  int32_t MoveInfected;
  int32_t CompressedPrograms;
  int32_t FloatingOptionBar;
  int32_t Tooltips;
  char MoveDirectory[260];
  char ReportFileName[260];
};

struct AdditionalOptions {
  int32_t MoreSpecificNames;
  int32_t ScanAllFiles;
  int32_t IgnoreSystemAreas;
  int32_t DelayBetweenFiles;
  int32_t BeepUponInfection;
  int32_t MinimizeWhileScanning;
  uint32_t UserTypesInEffect;  // set by the scan run, never stored
  char UserDefTypes[100];      // "EXT;EXT;;" or empty
};

// Drive letters in upper case ("CD"), or in command-line mode a path.
constexpr int kSelectedDrivesLength = 51;
struct SelectedDrives {
  char text[kSelectedDrivesLength + 1];
};

// The option set in force.
extern OptionFlags g_optionFlags;
extern AdditionalOptions g_additionalOptions;
extern SelectedDrives g_selectedDrives;

// The scheduler's "NextScan" and "NextStyle" texts as the store last read them.
extern char g_nextScanText[32];
extern char g_nextStyleText[32];

}  // namespace qtx
