/*
 * Answers drive-letter lookups from a cached copy of the current root's drives.ini. FindDrive and
 * AllDrives take g_mutex and go through Current, which calls Load when the root, or the file's
 * time stamp or size, differs from what was cached; they return copies, so a later reload cannot
 * change what a caller holds. MapDrive edits the file and then calls ReloadDrives, which merely
 * forgets the root so that the next lookup reads again.
 */
#include "platform/fs/drives.h"

#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <cstdlib>
#include <mutex>

#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace plat::fs {
namespace {

struct DriveMap {
  std::string root;            // the system root the map was read from
  struct timespec mtime = {};  // of drives.ini when read
  // No file has size -1, so a map loaded while drives.ini was absent turns stale once the file
  // appears.
  off_t size = -1;
  int64_t checkedMs = 0;       // monotonic time of the last look at drives.ini
  std::optional<Drive> drives[26];
};

std::mutex g_mutex;
DriveMap g_map;

// A folder that cannot be resolved, for example one not there yet, keeps its path as written, so
// the letter stays mapped.
std::string Canonical(const std::string& path) {
  char buf[PATH_MAX];
  std::string p = realpath(path.c_str(), buf) ? std::string(buf) : path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string RootRelative(const std::string& root, const std::string& value) {
  if (value.empty()) return {};
  return value[0] == '/' ? value : root + "/" + value;
}

void Load(DriveMap& map, const std::string& root, const std::string& file) {
  map = DriveMap{};
  map.root = root;
  struct stat st;
  // The stamp is taken before the sections are read: a write that lands in between leaves an older
  // stamp here, and the next look loads again.
  if (stat(file.c_str(), &st) == 0) {
    map.mtime = st.st_mtim;
    map.size = st.st_size;
  }
  for (const std::string& section : ini::Sections(file)) {
    // Sections c and C fill the same slot; the later one replaces the earlier.
    if (section.size() != 1) continue;
    char c = section[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') continue;
    Drive d;
    d.letter = c;
    std::string path = ini::GetString(file, section, "Path");
    if (!path.empty()) d.hostPath = Canonical(RootRelative(root, path));
    d.type = ParseDriveType(ini::GetString(file, section, "Type", "fixed")).value_or(DriveType::kFixed);
    // Base 0 accepts 0x80 as well as 128; a leading 0 alone means octal. Without the key, bios
    // stays -1.
    if (ini::HasKey(file, section, "Bios")) d.bios = static_cast<int>(strtol(ini::GetString(file, section, "Bios").c_str(), nullptr, 0));
    std::string image = ini::GetString(file, section, "Image");
    if (!image.empty()) d.image = image[0] == '/' ? image : root + "/disks/" + image;
    d.cylinders = static_cast<int>(ini::GetInt(file, section, "Cylinders", 0));
    d.heads = static_cast<int>(ini::GetInt(file, section, "Heads", 0));
    d.sectors = static_cast<int>(ini::GetInt(file, section, "Sectors", 0));
    d.rootLinksNamed = ini::GetString(file, section, "Links") == "named";
    map.drives[c - 'A'] = d;
  }
}

// The current map, re-read when the root or drives.ini changed.
// drives.ini is looked at again at most this often (ReloadDrives forces it).
constexpr int64_t kRecheckMs = 1000;

int64_t MonotonicMs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The caller must hold g_mutex, and the reference is good only while it does, since Load
// overwrites the map in place.
const DriveMap& Current() {
  const std::string& root = root::Path();
  int64_t now = MonotonicMs();
  // After a look at 5000 ms, calls up to 5999 skip the stat and one at 6000 makes it.
  if (g_map.root == root && now - g_map.checkedMs < kRecheckMs) return g_map;
  std::string file = root + "/drives.ini";
  struct stat st;
  bool have = stat(file.c_str(), &st) == 0;
  bool stale = g_map.root != root || (have && (st.st_mtim.tv_sec != g_map.mtime.tv_sec ||
                                               st.st_mtim.tv_nsec != g_map.mtime.tv_nsec || st.st_size != g_map.size));
  if (stale) Load(g_map, root, file);
  g_map.checkedMs = now;
  return g_map;
}

}  // namespace

std::optional<DriveType> ParseDriveType(std::string_view text) {
  static const struct { const char* name; DriveType type; } kNames[] = {
      {"unknown", DriveType::kUnknown}, {"none", DriveType::kNoRootDir}, {"removable", DriveType::kRemovable},
      {"fixed", DriveType::kFixed},     {"remote", DriveType::kRemote},  {"cdrom", DriveType::kCdrom},
  };
  for (const auto& n : kNames) {
    std::string_view name = n.name;
    if (name.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != name[i]) same = false;
    }
    if (same) return n.type;
  }
  // The digits equal the enum values, so 3 gives kFixed.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') return static_cast<DriveType>(text[0] - '0');
  return std::nullopt;
}

const char* DriveTypeName(DriveType type) {
  switch (type) {
    case DriveType::kNoRootDir: return "none";
    case DriveType::kRemovable: return "removable";
    case DriveType::kFixed: return "fixed";
    case DriveType::kRemote: return "remote";
    case DriveType::kCdrom: return "cdrom";
    default: return "unknown";
  }
}

std::optional<Drive> FindDrive(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  std::lock_guard<std::mutex> lock(g_mutex);
  return Current().drives[letter - 'A'];
}

std::vector<Drive> AllDrives() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<Drive> out;
  for (const auto& d : Current().drives) if (d) out.push_back(*d);
  return out;
}

bool MapDrive(char letter, const std::string& hostPath, DriveType type) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  std::string file = root::HostPath("drives.ini");
  std::string section(1, letter);
  bool ok;
  if (hostPath.empty()) {
    ok = ini::DeleteSection(file, section);
  } else {
    ok = ini::WriteString(file, section, "Path", hostPath) && ini::WriteString(file, section, "Type", DriveTypeName(type));
  }
  // Done even after a failed write, since Path may already be in the file when writing Type fails.
  // g_mutex must not be held here, because ReloadDrives locks it.
  ReloadDrives();
  return ok;
}

void ReloadDrives() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // An empty root differs from the real one, which defeats both the time shortcut and the stamp
  // comparison in Current.
  g_map.root.clear();
}

}  // namespace plat::fs
