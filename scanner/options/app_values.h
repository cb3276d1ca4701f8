#pragma once
#include <string>

// Process-wide values that start-up fills once and later parts of the program read.
namespace qtx {

// The program's DOS folder, no trailing backslash.
extern char g_programDirectory[260];
// The command line after the program name, cut to 99 characters.
extern char g_commandLine[100];
// "V.4.35 " and, with "/HXR-", "(No HXR)".
extern char g_versionText[52];
extern char g_monthNames[12][20];
extern char g_helpFilePath[260];
extern char g_virusBookPath[260];
extern char g_signatureDatabasePath[260];
extern char g_macroDatabasePath[260];

// The program folder cut at its last "\"; empty when it has none.
std::string ProgramParentFolder();

}  // namespace qtx
