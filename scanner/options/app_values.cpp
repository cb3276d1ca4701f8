/*
 * Defines the process-wide paths, texts and option sets, and derives the program folder's parent
 * from one of them.
 */
#include "scanner/options/app_values.h"

#include "scanner/options/options.h"

namespace qtx {

char g_programDirectory[260];
char g_commandLine[100];
char g_versionText[52] = "V.4.35 ";
char g_monthNames[12][20];
char g_helpFilePath[260];
char g_virusBookPath[260];
char g_signatureDatabasePath[260];
char g_macroDatabasePath[260];

OptionFlags g_optionFlags;
AdditionalOptions g_additionalOptions;
SelectedDrives g_selectedDrives;
char g_nextScanText[32];
char g_nextStyleText[32];

std::string ProgramParentFolder() {
  std::string dir = g_programDirectory;
  // "C:\TOOLS\QTX" gives "C:\TOOLS", while "C:\QTX" gives "C:" without a backslash.
  size_t cut = dir.rfind('\\');
  return cut == std::string::npos ? std::string() : dir.substr(0, cut);
}

}  // namespace qtx
