#pragma once
// The archive road of the scan walk: an archive found by the walk is unpacked into a work
// directory of its own (by the built-in ZIP and ARJ extractors, else by an external unpacker run
// through the command interpreter), its members are checked like the walk's files, and the work
// directory is removed. Runs on the scan worker thread.
#include <string>

namespace qtx {

class CScanningDlg;
class ScanReport;

// One file entry of the walk (name upper case, pattern the walk's): does nothing unless "Scan
// archive files" is on and the name marks an archive.
void ScanArchiveEntry(const std::string& pattern, const char* name, ScanReport& report, CScanningDlg& dialog);

// Checks every member that the pattern (the work directory followed by "\*.*") finds, and those
// in its subfolders; archivePath names the archive in the lines and list items. 1 done.
int ScanExtractedFiles(const char* pattern, const char* archivePath, ScanReport& report, CScanningDlg& dialog);

}  // namespace qtx
