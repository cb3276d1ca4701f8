/*
 * Builds the list of host folders to search, in order of rank. Each source goes through one helper
 * that drops repeats, so a folder keeps the place of its first mention.
 */
#include "platform/proc/search_path.h"

#include <algorithm>
#include <cstdlib>

#include "platform/proc/dos_paths.h"
#include "platform/proc/program_main.h"

namespace plat::proc {

std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  // Trailing slashes go before the comparison, so "/usr/bin/" and "/usr/bin" count as one folder;
  // "/" itself stays.
  auto add = [&](std::string f) {
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  };
  add(ProgramHostFolder());
  add(dos::CurrentHostDirectory());
  add(dos::SystemHostDirectory());
  add(dos::WindowsHostDirectory());
  if (const char* path = getenv("PATH")) {
    std::string p = path;
    size_t i = 0;
    while (i <= p.size()) {
      size_t j = p.find(':', i);
      if (j == std::string::npos) j = p.size();
      std::string entry = p.substr(i, j - i);
      if (!entry.empty() && entry[0] == '/') add(entry);  // relative entries would follow the cwd
      i = j + 1;
    }
  }
  return folders;
}

}  // namespace plat::proc
