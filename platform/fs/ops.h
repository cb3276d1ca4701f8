#pragma once
// Whole-file and folder operations on DOS paths, with the DOS rules: read-only files are not
// deleted or overwritten, open files are neither deleted nor renamed, and an existing target is
// never replaced by a rename. Failures set LastError().
#include <string_view>

namespace plat::fs {

bool DeleteFile(std::string_view dosPath);
// Renames or moves a file or folder; a file also moves to another drive (copied, then deleted).
bool MoveFile(std::string_view from, std::string_view to);
// Copies contents, attributes (archive set) and write time. failIfExists: an existing target
// gives 80; otherwise it is replaced unless it is read-only.
bool CopyFile(std::string_view from, std::string_view to, bool failIfExists);
bool CreateDirectory(std::string_view dosPath);
// The folder must be empty and not the current directory of its drive.
bool RemoveDirectory(std::string_view dosPath);

}  // namespace plat::fs
