/*
 * Gives the scan dialogs one shared set of lookup numbers: the string ids go to ScanString and the
 * icon ids to LoadIcon. The order of the enumerators carries no meaning, but changing a number
 * changes which text or picture a dialog loads. The two groups of strings overlap in use:
 * kIdsCancel labels a button in the progress dialog as well as in the move and delete questions.
 */
#pragma once
// String-table and icon numbers of the progress dialog and the infection dialogs.
namespace qtx {

enum ScanDialogStringId : int {
  // Progress dialog.
  kIdsAbortQuestion = 129,
  kIdsRepairButton = 70,
  kIdsCannotRepair = 72,
  kIdsScanningTitle = 57435,
  kIdsMoveToButton = 57436,
  kIdsDeleteButton = 57433,
  kIdsViewReportButton = 57437,
  kIdsScanningLabel = 57438,
  kIdsInfectedAreasColumn = 57439,
  kIdsVariantsLabel = 57440,
  kIdsLogLabel = 57441,
  kIdsSelectedAreasLabel = 57442,
  kIdsFilesLabel = 57443,
  kIdsInfectedLabel = 57444,
  kIdsScannedLabel = 57445,
  kIdsOthersLabel = 57446,
  kIdsScanningHelpKey = 57562,
  kIdsMovingFiles = 57566,
  kIdsVirusColumn = 57583,
  kIdsStatusColumn = 57585,
  kIdsMovedToStatus = 57586,
  kIdsDeletedStatus = 57587,
  kIdsInfectedStatus = 57589,
  kIdsDeletingFiles = 57593,
  kIdsFilesFoundGroup = 57600,
  kIdsCancel = 57416,
  // Infection dialogs.
  kIdsNoVirusesFound = 1000,
  kIdsRelated = 1024,
  kIdsNewVariant = 1025,
  kIdsVirusFoundIn = 1027,
  kIdsScanError = 1023,
  kIdsVirusFoundTips = 1022,
  kIdsHelpButton = 57411,
  kIdsDeleteTitle = 57413,
  kIdsVirusDetected = 57414,
  kIdsDeleteQuestion = 57415,
  kIdsMoveTitle = 57428,
  kIdsOtherDir = 57429,
  kIdsResultsTitle = 57450,
  kIdsMoveQuestion = 57533,
  kIdsResultsHelpKey = 57561,
  kIdsPossibleUnknown = 57571,
  kIdsMemCheckTitle = 57580,
};

// Icons: our own drawings.
enum ScanDialogIconId : int {
  kIdiNoVirusFound = 159,
  // The results dialog also shows this one when a run ended in an error, because only a finished
  // or stopped run switches it to the other icon.
  kIdiVirusFound = 160,
  kIdiInfectedItem = 211,
  kIdiHandledItem = 212,
};

}  // namespace qtx
