#pragma once
// The directory walk of the scan worker and the file check around the engine.
#include <cstdint>

#include "scanner/scan_run.h"

namespace qtx {

class CScanningDlg;
class ScanReport;

// 0 failure (no memory, pattern over 260 characters), 1 stopped, 2 done.
int ScanDirectory(const char* pattern, int recurse, ScanReport& report, ScanThreadParams& params, CScanningDlg& dialog,
                  int writeDirectoryLine);
// 1 clean or not checkable, 2 anything else; the caller reads the check record's status and
// the result right after the call.
uint16_t CheckFile(const char* path, uint32_t size);
// 1 to scan; upper-cases name in place and counts it.
int IsScannableFile(char* name, CScanningDlg& dialog, const char* pattern);
// 1 when UserDefTypes holds ";;" (the list is built), else 0.
int FormatExtensionList();
// The trap alert of an infection: TCP_IP.CFG from the current directory, else the parent of
// the program folder; nothing is sent when it cannot be opened.
void SendTrapAlert(const char* firstText, const char* secondText, int specificTrap);

}  // namespace qtx
