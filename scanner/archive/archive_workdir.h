#pragma once
// The work directory an archive is unpacked into: its name, a fresh one for every archive, the
// batch file in it, and its removal.
#include <string>

namespace qtx {

// The temporary directory followed by the archive's file name with the text from its last "."
// replaced by ".QTX" (FOO.ZIP.BAK: FOO.ZIP.QTX).
std::string WorkDirectoryPath(const std::string& archiveName);
// Creates the work directory. One that a previous run left is emptied; when that fails, or the
// name is taken by something else, a fresh one of its own name is made beside it (FOO~1.QTX ...).
// The path made, or empty when none could be made.
std::string CreateWorkDirectory(const std::string& path);
// Writes the batch file into the (current) work directory; false when it could not.
bool WriteBatchFile(const std::string& workDirectory, const std::string& command);
// What an external unpacker left that is neither a plain file nor a folder (links, pipes,
// devices) is removed, throughout the work directory, without following any link.
void RemoveNonPlainEntries(const std::string& workDirectory);
// Empties a folder inside the work directory and removes it, without following any link.
bool RemoveFolderTree(const std::string& dosFolder);
// Deletes every entry that the pattern (the work directory followed by "\*.*") finds,
// subfolders with what they hold. 1 done.
int DeleteExtractedFiles(const char* pattern);
// Removes the (emptied) work directory: up to 10 tries, 500 ms after each failed one.
bool RemoveWorkDirectory(const std::string& path);

// The work directory in use is recorded (with the scanner's process id) in this file of the
// temporary directory from its creation to its removal, so that one a killed scan left is found.
inline constexpr char kWorkRecordName[] = "QTXWORK.LST";
// At start-up: removes the work directory a scan that was ended before its time left behind,
// unless the scanner that made it still runs.
void RemoveStaleWorkDirectory();

}  // namespace qtx
