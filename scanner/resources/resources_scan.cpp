// The strings of the scan run and its report.
#include "platform/ui/ui.h"
#include "scanner/run/scan_strings.h"

namespace qtx {
namespace {

namespace ui = plat::ui;

// Supplies the texts from which the scan run builds its messages and its report, and registers
// them under "QTX95" before main runs. The set holds strings and nothing else. Many entries are
// fragments: the report code puts a number, a time, a drive or a file name after or between them,
// so their order in this table has no meaning but their exact spacing does.
ui::Resources Make() {
  ui::Resources r;
  // The counter lines are padded with dots to put the colons in one column of a fixed-width font:
  // the .SYS line has 38 characters and 7 dots, the line for other file types 44 and 1, both 45
  // before the colon. Pad a new line to 45 as well. kIdsScanAbortedAt is a printf format that
  // takes one int, and its %% prints a single percent sign, so 40 gives "aborted when 40% was
  // done". The diskette message is two pieces around a drive name, and a moved file's line joins
  // "Infected file ", the name, " moved to " and the target.
  r.strings = {
      {kIdsRepaired, "Repaired"},
      {kIdsCantPrintReport, "Can't send report to printer"},
      {kIdsReportHeader, "** Ulbrek QTX for Windows 95 "},
      {kIdsSearchingFiles, "- Searching for files on "},
      {kIdsScanningSystemAreas, "- Scanning system areas on "},
      {kIdsSummaryTitle, "The QTX scanning process gave the following results:"},
      {kIdsOptionsUsed, "The following options were used:"},
      {kIdsCopyright, "Copyright (c) Ulbrek Software 1990-1998.\nAll rights reserved."},
      {kIdsStartedAt, "\tThe scanning process was started at "},
      {kIdsScanSummary, "Scan summary:"},
      {kIdsVariants, "\tNumber of virus variants.....................: "},
      {kIdsScanningResults, "Scanning results:"},
      {kIdsSysFiles, "\tNumber of .SYS files found and scanned.......: "},
      {kIdsFilesScanned, "\tNumber of files scanned......................: "},
      {kIdsFilesFound, "\tTotal number of files found..................: "},
      {kIdsComFiles, "\tNumber of .COM files found and scanned.......: "},
      {kIdsExeFiles, "\tNumber of .EXE files found and scanned.......: "},
      {kIdsOvFiles, "\tNumber of .OV? files found and scanned.......: "},
      {kIdsDllFiles, "\tNumber of .DLL files found and scanned.......: "},
      {kIdsOtherFiles, "\tNumber of other file types found and scanned.: "},
      {kIdsInfections, "\tNumber of infections.........................: "},
      {kIdsNotOpenedFiles, "\tNumber of files that could not be opened.....: "},
      {kIdsNotScanned, "\tNumber of files and folders not scanned......: "},
      {kIdsInfectionHeading, "**** A possible virus infection has been discovered!! ****"},
      {kIdsFinishedAt, "\tand was finished at "},
      {kIdsCouldNotOpen, "** Could not open this file: "},
      {kIdsOptExecutables, "* Executable program files were scanned for known viruses"},
      {kIdsOptBootScanned, "* The Boot area was scanned"},
      {kIdsOptBootNotScanned, "* The Boot area was NOT scanned"},
      {kIdsOptArcDecompressed, "* Arc. files with the following extensions were successfully decompressed and scanned:"},
      {kIdsOptArcNotDecompressed, "* Arc. files with the following extensions could NOT be decompressed and scanned:"},
      {kIdsOptExeHeader, "* All files (any extension) with .EXE header were scanned"},
      {kIdsInfectedFile, "Infected file "},
      {kIdsMovedTo, " moved to "},
      {kIdsWasDeleted, " was deleted "},
      {kIdsNoDiskette, "There is no diskette in "},
      {kIdsNoDisketteTail, " or media could not be recognized. Scanning aborted."},
      {kIdsFilesDeleted, "The infected file(s) were deleted."},
      {kIdsFilesNotDeleted, "Could not delete the infected file(s)."},
      {kIdsFilesMoved, "The infected file(s) were moved"},
      {kIdsFilesNotMoved, "One or more of the infected file(s) could not be moved."},
      {kIdsScanCompleted, "** Scan completed **"},
      {kIdsScanAbortedByUser, "** Scan was aborted by user **"},
      {kIdsScanAbortedAt, "** Scan was aborted when %d%% was done **"},
      {kIdsDangerous, "This virus is DANGEROUS!"},
      {kIdsStealth, "This virus is STEALTH!"},
      {kIdsExitWindows, "Exit Windows immediately, and boot with a clean DOS diskette!"},
      {kIdsRunClean, "Then run QTXLEAN C:"},
      {kIdsDoFiles, "\tNumber of .DO? files found and scanned.......: "},
      {kIdsXlFiles, "\tNumber of .XL? files found and scanned.......: "},
  };
  return r;
}

// Registration is the constructor's side effect and nothing refers to this object by name. If the
// file is put in a static library, the linker may drop it, and the strings with it, unless it is
// told to keep the file.
const ui::ResourceRegistrar kRegistrar("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
