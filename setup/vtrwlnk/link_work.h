#pragma once
// The work VTRWLNK does with the shell's link object, and the codes it reports.
#include <string>

namespace vtrwlnk {

enum LinkReturnCode : int {
  kDone = 0,
  kNoArguments = 1,
  kNoTarget = 2,
  kNoLinkPath = 3,
  kNoDescription = 4,
  kWindowFailed = 5,
  kComInitFailed = 6,
  kLinkObjectFailed = 7,
  kNoPersistFile = 8,
  kSetPathFailed = 9,
  kSetDescriptionFailed = 10,
  kSaveFailed = 11,
  kGetPathFailed = 12,
  kGetDescriptionFailed = 13,
  kSetArgumentsFailed = 14,
};

// The outcome of the run; each step that fails overwrites it.
extern int g_returnCode;

// Creates every folder that the link path names before its last component.
void CreatePathDirectories(const std::string& linkPath);
void CreateShortcut(const std::string& target, const std::string& arguments, const std::string& linkPath,
                    const std::string& description);
// A link that cannot be loaded or whose target is gone is not reported.
void ResolveShortcut(const std::string& linkPath);

// Deletes a stale VTRWLNK.VRC in the folder and, for a failure, writes the code into it.
void WriteReturnFile(const std::string& directory, int code);

}  // namespace vtrwlnk
