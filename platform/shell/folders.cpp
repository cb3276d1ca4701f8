/*
 * Keeps the locations of the shell folders in the registry and creates the default folders on
 * disk. A lookup first fills in whatever is missing and then reads the registry, so a location
 * already recorded there wins over the built-in default. Names that begin with "Common " belong to
 * the local machine, the others to the current user.
 */
#include "platform/shell/folders.h"

#include <cstring>
#include <vector>

#include "platform/core/ascii.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

namespace plat::shell {
namespace {

struct Default {
  registry::Key root;
  const char* name;
  const char* below;  // below the Windows directory
};

constexpr Default kDefaults[] = {
    {registry::kCurrentUser, "Desktop", "Desktop"},
    {registry::kCurrentUser, "Start Menu", "Start Menu"},
    {registry::kCurrentUser, "Programs", "Start Menu\\Programs"},
    {registry::kCurrentUser, "Startup", "Start Menu\\Programs\\StartUp"},
    {registry::kLocalMachine, "Common Desktop", "All Users\\Desktop"},
    {registry::kLocalMachine, "Common Start Menu", "All Users\\Start Menu"},
    {registry::kLocalMachine, "Common Programs", "All Users\\Start Menu\\Programs"},
    {registry::kLocalMachine, "Common Startup", "All Users\\Start Menu\\Programs\\StartUp"},
};

// Creates every missing folder of a full DOS path.
void MakeFolders(const std::string& path) {
  // The search starts behind the drive's "C:\", and parents come before children:
  // C:\WINDOWS\Desktop tries C:\WINDOWS, then the whole path.
  for (size_t at = path.find('\\', 3); ; at = path.find('\\', at + 1)) {
    std::string prefix = at == std::string::npos ? path : path.substr(0, at);
    if (fs::GetAttributes(prefix) == fs::kInvalidAttributes) fs::CreateDirectory(prefix);
    if (at == std::string::npos) break;
  }
}

// Asks without a data buffer, since only the presence of the value counts, not its type or text.
bool HasValue(registry::Key key, const char* name) {
  uint32_t type = 0, size = 0;
  return registry::QueryValue(key, name, &type, nullptr, &size) == registry::kOk;
}

}  // namespace

bool EnsureShellFolders() {
  const std::string windows = fs::WindowsDirectory();
  bool ok = true;
  for (registry::Key root : {registry::kCurrentUser, registry::kLocalMachine}) {
    registry::Key key = 0;
    if (registry::CreateKey(root, kShellFoldersKey, registry::kAllAccess, &key) != registry::kOk) {
      ok = false;
      // A root that cannot be opened does not keep the other from being set up.
      continue;
    }
    for (const Default& d : kDefaults) {
      // A recorded value is left alone, and its folder is not created here either.
      if (d.root != root || HasValue(key, d.name)) continue;
      std::string path = windows + "\\" + d.below;
      MakeFolders(path);
      if (registry::SetString(key, d.name, path) != registry::kOk) ok = false;
    }
    registry::CloseKey(key);
  }
  return ok;
}

std::optional<std::string> ShellFolder(std::string_view name) {
  EnsureShellFolders();
  // The prefix has 7 characters, so a name needs at least one more to count as common.
  const bool common = name.size() > 7 && core::StartsWithNoCase(name, "Common ");
  registry::Key key = 0;
  if (registry::OpenKey(common ? registry::kLocalMachine : registry::kCurrentUser, kShellFoldersKey,
                        registry::kQueryValue, &key) != registry::kOk)
    return std::nullopt;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  int32_t rc = registry::ReadValue(key, name, &type, &data);
  registry::CloseKey(key);
  if (rc != registry::kOk || (type != registry::kTypeString && type != registry::kTypeExpandString))
    return std::nullopt;
  std::string text(data.begin(), data.end());
  // Cuts at the first NUL, so a stored terminator does not end up in the path; data without one is
  // kept whole.
  text.resize(strnlen(text.c_str(), text.size()));
  return text;
}

}  // namespace plat::shell
