#pragma once
// String-table numbers of the scan run's own texts (the worker, the walk and the report).
#include <string>

namespace qtx {

enum ScanStringId : int {
  kIdsRepaired = 71,
  kIdsCantPrintReport = 60,
  kIdsReportHeader = 57360,
  kIdsSearchingFiles = 57361,
  kIdsScanningSystemAreas = 57363,
  kIdsSummaryTitle = 57365,
  kIdsOptionsUsed = 57366,
  kIdsCopyright = 57369,
  kIdsStartedAt = 57370,
  kIdsScanSummary = 57371,
  kIdsVariants = 57372,
  kIdsScanningResults = 57375,
  kIdsSysFiles = 57376,
  kIdsFilesScanned = 57377,
  kIdsFilesFound = 57378,
  kIdsComFiles = 57379,
  kIdsExeFiles = 57380,
  kIdsOvFiles = 57381,
  kIdsDllFiles = 57382,
  kIdsOtherFiles = 57383,
  kIdsInfections = 57384,
  kIdsNotOpenedFiles = 57385,
  kIdsNotScanned = 57386,
  kIdsInfectionHeading = 57390,
  kIdsFinishedAt = 57391,
  kIdsCouldNotOpen = 57393,
  kIdsOptExecutables = 57518,
  kIdsOptBootScanned = 57519,
  kIdsOptBootNotScanned = 57520,
  kIdsOptArcDecompressed = 57521,
  kIdsOptArcNotDecompressed = 57522,
  kIdsOptExeHeader = 57523,
  kIdsInfectedFile = 57526,
  kIdsMovedTo = 57527,
  kIdsWasDeleted = 57528,
  kIdsNoDiskette = 57548,
  kIdsNoDisketteTail = 57549,
  kIdsFilesDeleted = 57550,
  kIdsFilesNotDeleted = 57551,
  kIdsFilesMoved = 57552,
  kIdsFilesNotMoved = 57553,
  kIdsScanCompleted = 57554,
  kIdsScanAbortedByUser = 57555,
  kIdsScanAbortedAt = 57556,
  kIdsDangerous = 57576,
  kIdsStealth = 57577,
  kIdsExitWindows = 57578,
  kIdsRunClean = 57579,
  kIdsDoFiles = 57694,
  kIdsXlFiles = 57695,
};

// The text of the program's string table, cut to bufferSize - 1 characters as a fixed buffer
// would cut it (0: whole).
std::string ScanString(int id, size_t bufferSize = 0);

}  // namespace qtx
