/*
 * Turns the first word of a command line into a host file. FindProgram settles the folders, FindIn
 * the extensions and Match the actual file, each passing on an empty string when nothing fits.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/ascii.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/process.h"
#include "platform/proc/search_path.h"

namespace plat::proc {
namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host file for one DOS file name in one folder.
std::string Match(const std::string& folder, const std::string& name) {
  std::string exact = dos::FindNoCase(folder, name);
  if (IsFile(exact)) return exact;
  // The suite's programs are built without extension: VTRWLNK.EXE is the file VTRWLNK.
  if (core::EndsWithNoCase(name, ".exe") || core::EndsWithNoCase(name, ".com")) {
    std::string bare = dos::FindNoCase(folder, name.substr(0, name.size() - 4));
    // The execute permission is asked for only here, so that a data file that happens to be called
    // NAME is not taken for NAME.EXE.
    if (IsFile(bare) && access(bare.c_str(), X_OK) == 0) return bare;
  }
  return {};
}

std::string FindIn(const std::string& folder, const std::string& file) {
  if (file.find('.') != std::string::npos) return Match(folder, file);
  // All three extensions are tried before the next folder, so a TOOL.BAT in an earlier folder wins
  // over a TOOL.EXE in a later one.
  for (const char* ext : {".EXE", ".COM", ".BAT"}) {
    std::string found = Match(folder, file + ext);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

std::string FindProgram(std::string_view word) {
  std::string w(word);
  size_t cut = w.find_last_of("\\/:");
  if (cut != std::string::npos) {
    std::string file = w.substr(cut + 1);
    if (file.empty()) return {};
    std::string hostFolder = dos::ToHost(w.substr(0, cut + 1));
    return hostFolder.empty() ? std::string() : FindIn(hostFolder, file);
  }
  if (w.empty()) return {};
  for (const std::string& folder : SearchFolders()) {
    std::string found = FindIn(folder, w);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace plat::proc
