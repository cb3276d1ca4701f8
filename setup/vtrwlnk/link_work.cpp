/*
 * Creates or resolves a shortcut through ShellLink and leaves the outcome in g_returnCode, which
 * is changed only on failure. The caller makes the link's folders before creating it, and finally
 * passes the code to WriteReturnFile.
 */
#include "setup/vtrwlnk/link_work.h"

#include "platform/fs/fs.h"
#include "platform/shell/link.h"

namespace vtrwlnk {

int g_returnCode = kDone;

void CreatePathDirectories(const std::string& linkPath) {
  // "C:\Menu\Group\App.lnk" yields "C:\", "C:\Menu" and "C:\Menu\Group", parents first.
  for (size_t at = linkPath.find('\\'); at != std::string::npos; at = linkPath.find('\\', at + 1)) {
    // A prefix ending in ':' keeps its backslash: the drive's root.
    std::string prefix = linkPath.substr(0, at > 0 && linkPath[at - 1] == ':' ? at + 1 : at);
    if (!prefix.empty()) plat::fs::CreateDirectory(prefix);  // existing folders fail, harmlessly
  }
}

void CreateShortcut(const std::string& target, const std::string& arguments, const std::string& linkPath,
                    const std::string& description) {
  plat::shell::ShellLink link;
  if (!link.SetPath(target)) g_returnCode = kSetPathFailed;
  if (!link.SetArguments(arguments)) g_returnCode = kSetArgumentsFailed;
  if (!link.SetDescription(description)) g_returnCode = kSetDescriptionFailed;
  // Saving is tried even after a failed setter, and its failure replaces the earlier code.
  if (!link.Save(linkPath)) g_returnCode = kSaveFailed;
}

void ResolveShortcut(const std::string& linkPath) {
  plat::shell::ShellLink link;
  if (!link.Load(linkPath) || !link.Resolve()) return;
  if (!link.Path(true)) g_returnCode = kGetPathFailed;
}

void WriteReturnFile(const std::string& directory, int code) {
  std::string path = directory;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += "VTRWLNK.VRC";
  uint32_t attributes = plat::fs::GetAttributes(path);
  // A read-only file is not deleted.
  if (attributes != plat::fs::kInvalidAttributes && !(attributes & plat::fs::kAttrReadOnly))
    plat::fs::DeleteFile(path);
  // Success writes nothing, so a missing file means no failure.
  if (code != kDone) plat::fs::WriteProfileString(path, "VTRWLNK", "ReturnCode", std::to_string(code));
}

}  // namespace vtrwlnk
