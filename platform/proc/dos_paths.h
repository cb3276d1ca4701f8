#pragma once
// The DOS namespace as proc needs it: the one seam to platform/fs.
#include <string>
#include <string_view>
#include <vector>

namespace plat::proc::dos {

// DOS path of a host path (the drive whose folder is its longest prefix); empty when no drive
// holds it.
std::string FromHost(const std::string& hostPath);
// Host path of a DOS path (absolute, drive-relative or relative to the current directory);
// existing components are matched without regard to case. Empty when no drive maps it.
std::string ToHost(std::string_view dosPath);
// Current directory of the process, as a host path.
std::string CurrentHostDirectory();
// Sets the process's current DOS directory from the host's current directory.
void InitCurrentDirectoryFromHost();
// Host folders of the Windows and system directories.
std::string WindowsHostDirectory();
std::string SystemHostDirectory();

// Host path of the entry of hostFolder whose name equals name without regard to case (an exact
// match preferred); empty when there is none.
std::string FindNoCase(const std::string& hostFolder, std::string_view name);

// Parent folder and last component of a host path ("/a/b" -> "/a", "b").
std::string HostFolderOf(const std::string& hostPath);

}  // namespace plat::proc::dos
