/*
 * Gives names to the numbers that the code shares with the program's resources, so a value changed
 * here has to change in the resources too.
 */
#pragma once
// Resource and command numbers of QTX95.
namespace qtx {

constexpr unsigned kIdrMainFrame = 123;    // menu, tool bar bitmap, document template
constexpr unsigned kIdrCompanionMenu = 125;
constexpr unsigned kIdrAccelerators = 360;
constexpr unsigned kIdiProgram = 15;
constexpr unsigned kIdsAppTitle = 57344;
constexpr unsigned kIdsFirstMonth = 57678;

// The values are written out because they are not one run: 32788, 32789, 32796 and 32797 are
// skipped, and the last three entries lie outside the block. A range check from the first to the
// last entry would therefore not work.
enum Command : unsigned {
  kCmdDisplaySystemArea = 32770,
  kCmdDisplayFile = 32771,
  kCmdFixedDrives = 32772,
  kCmdLocalDrives = 32773,
  kCmdNetworkDrives = 32774,
  kCmdDeselectDrives = 32775,
  kCmdDirectoriesFiles = 32776,
  kCmdEditStyles = 32777,
  kCmdExitProgram = 32778,
  kCmdScanOptions = 32779,
  kCmdOptionBarSpare = 32780,
  kCmdVirusLibrary = 32781,
  kCmdVirusBook = 32782,
  kCmdSchedulerOptions = 32783,
  kCmdHelpTopics = 32784,
  kCmdHelpSearch = 32785,
  kCmdHowToUseHelp = 32786,
  kCmdAbout = 32787,
  kCmdFloatingOptionBar = 32790,
  kCmdTooltips = 32791,
  kCmdViewReport = 32792,
  kCmdScanStart = 32793,
  kCmdScheduledScanOff = 32794,
  kCmdScheduledScanOn = 32795,
  kCmdSaveAsStyle = 32798,
  kCmdSaveOnExit = 32799,
  kCmdStartCompanion = 1219,
  kCmdApplyDrives = 1061,
  kCmdAppExit = 57665,
};

}  // namespace qtx
