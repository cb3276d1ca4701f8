#pragma once
// Private: a host folder as the DOS namespace sees it. Every host name gets the long name and
// the 8.3 name it is known by. A listing is read once and then kept current: the program's own
// creates, renames and deletes are added to it one name at a time, and a change by anyone else
// (the folder's time stamps moved) merges what the folder now holds into it. Names keep their
// aliases for as long as the listing is kept, so a growing folder never renames what it showed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::fs::detail {

struct DirEntry {
  std::string hostName;
  std::string longName;   // as shown: the host name, or the short name when the host name is unusable
  std::string shortName;  // 8.3, upper case
  bool isDirectory = false;  // after following a link
  bool isLink = false;
};

// The entries of a host folder, sorted by long name case-insensitively; nullopt when it cannot
// be read, with *error the host errno.
std::optional<std::vector<DirEntry>> ListHostDir(const std::string& hostDir, int* error = nullptr);
// The entry a DOS name (long or short, any case) stands for.
std::optional<DirEntry> FindInHostDir(const std::string& hostDir, std::string_view dosName);
// The entry of an exact host name.
std::optional<DirEntry> FindHostName(const std::string& hostDir, std::string_view hostName);

// What this program itself did to a folder, so that its listing stays current without a new read.
void NoteHostNameAdded(const std::string& hostDir, std::string_view hostName);
void NoteHostNameRemoved(const std::string& hostDir, std::string_view hostName);
// Both sides of a host path (the folder and the name) at once.
void NoteHostPathAdded(const std::string& hostPath);
void NoteHostPathRemoved(const std::string& hostPath);

}  // namespace plat::fs::detail
