#pragma once
// Where programs and modules named without a folder are looked for.
#include <string>
#include <vector>

namespace plat::proc {

// Host folders in search order: the program's folder, the current directory, the system and
// Windows directories, then each folder of $PATH. Duplicates are dropped.
std::vector<std::string> SearchFolders();

}  // namespace plat::proc
