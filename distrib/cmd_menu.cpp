// REGISTER and UNREGISTER: Start-menu items as shortcut files made by VTRWLNK, or, in Program
// Manager mode, groups and items made through the setup toolkit.
#include <cstring>
#include <vector>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/fs.h"
#include "platform/proc/module.h"
#include "platform/proc/process.h"
#include "platform/registry/registry.h"
#include "platform/shell/desktop.h"
#include "platform/shell/folders.h"
#include "platform/shell/setup_toolkit.h"

namespace vorlun {
namespace {

namespace reg = plat::registry;
namespace shell = plat::shell;

// The value's text; false when the value is missing (*missing) or cannot be read.
bool ReadString(reg::Key key, const char* name, std::string* out, bool* missing) {
  // A first query without a buffer tells a missing value apart from one that exists but cannot be
  // read, because the callers report the two differently.
  uint32_t type = 0, size = 0;
  *missing = reg::QueryValue(key, name, &type, nullptr, &size) == reg::kNotFound;
  std::vector<uint8_t> data;
  if (*missing || reg::ReadValue(key, name, &type, &data) != reg::kOk) return false;
  out->assign(data.begin(), data.end());
  // Registry strings may carry their terminating NUL in the data, so the text is cut at the first
  // one: the 8 bytes of "Startup" plus NUL become 7 characters. Data without a NUL keeps its full
  // length.
  out->resize(strnlen(out->c_str(), out->size()));
  return true;
}

// STARTUP stands for the current user's Startup folder: its last component.
bool ResolveStartup(std::string* group, int lineNumber) {
  // Any other group name passes through unchanged and counts as success.
  if (!EqualNoCase(*group, "STARTUP")) return true;
  reg::Key key = 0;
  if (reg::OpenKey(reg::kCurrentUser, shell::kShellFoldersKey, reg::kAllAccess, &key) != reg::kOk) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot find registry key for 'startup' resolve!", lineNumber));
    return false;
  }
  std::string path;
  bool missing = false;
  bool read = ReadString(key, "startup", &path, &missing);
  // The key is closed before the result is examined, so both outcomes release it.
  reg::CloseKey(key);
  if (!read) {
    ReportError(kMsgDetail, Fmt(missing ? "Line %d: Cannot locate correct registry entry, 'startup'!"
                               : "Line %d: Cannot get registry key value!",
                       lineNumber));
    return false;
  }
  // A path ending in \Programs\Startup gives "Startup". Taking the name from the registry also
  // suits systems where that folder is called something else.
  size_t slash = path.rfind('\\');
  *group = slash == std::string::npos ? path : path.substr(slash + 1);
  return true;
}

// The wording for each way ProgramsFolder can fail, so REGISTER and UNREGISTER can report it in
// their own terms. Each text is a format with a single %d for the line number and must stay so.
struct ProgramsMessages {
  const char* noKey;
  const char* missing;
  const char* unreadable;
};

// The Programs folder of the current user, or of all users.
bool ProgramsFolder(bool common, const ProgramsMessages& m, std::string* out, int lineNumber) {
  reg::Key key = 0;
  if (reg::OpenKey(common ? reg::kLocalMachine : reg::kCurrentUser, shell::kShellFoldersKey, reg::kAllAccess,
                   &key) != reg::kOk) {
    ReportError(kMsgDetail, Fmt(m.noKey, lineNumber));
    return false;
  }
  bool missing = false, missingCommon = false;
  // "Common Programs" is tried only when "Programs" gives no text, whichever root was opened. When
  // the whole expression fails, both reads have run and both missing flags are set.
  bool read = ReadString(key, "Programs", out, &missing) || ReadString(key, "Common Programs", out, &missingCommon);
  reg::CloseKey(key);
  // The "missing" text needs both values to be absent; if either exists but could not be read, the
  // "unreadable" text is used.
  if (!read) ReportError(kMsgDetail, Fmt(missing && missingCommon ? m.missing : m.unreadable, lineNumber));
  return read;
}

// Works on its own copy, so the caller's text keeps its apostrophes: "What's New" is returned as
// "What`s New".
std::string Graves(std::string text) {
  for (char& c : text)
    if (c == '\'') c = '`';
  return text;
}

// Puts system error numbers from a failed start into words. Null means there is no wording, and
// the caller then prints the number itself.
const char* SpawnReason(uint32_t error) {
  switch (error) {
    case 2: case 3: return "cannot find executable!";
    case 206: return "argument list too big!";
    case 8: case 14: return "not enough memory to execute program!";
    case 5: return "permission denied!";
    case 87: return "invalid MODE argument!";
  }
  return nullptr;
}

// Makes a group or an item through functions looked up at run time in msinsstf.dll. Returns 0 for
// success, 1 when the library cannot be loaded, 2 when one of the four functions is absent and 3
// when a toolkit call fails. RegisterMenuItem passes the number on, and CmdRegister only tests it
// against 0.
int RegisterWithToolkit(const std::string& group, const std::string& target, const std::string& item, int lineNumber) {
  plat::proc::ModuleHandle toolkit = plat::proc::LoadModule("msinsstf.dll");
  if (!toolkit) {
    ReportError(kMsgNotice, Fmt("Line %d: Cannot find 'msinsstf.dll'!", lineNumber));
    return 1;
  }
  auto init = reinterpret_cast<shell::FInitializeInstallFn>(plat::proc::FindExport(toolkit, "FInitializeInstall"));
  auto makeGroup = reinterpret_cast<shell::FCreateProgManGroupExFn>(plat::proc::FindExport(toolkit, "FCreateProgManGroupEx"));
  auto terminate = reinterpret_cast<shell::TerminateInstallFn>(plat::proc::FindExport(toolkit, "TerminateInstall"));
  auto makeItem = reinterpret_cast<shell::FCreateProgManItemExFn>(plat::proc::FindExport(toolkit, "FCreateProgManItemEx"));
  int result = 0;
  // All four addresses are checked before the first call, so a session is never begun that could
  // not be ended.
  if (!init || !makeGroup || !terminate || !makeItem) {
    ReportError(kMsgNotice, Fmt("Line %d: Cannot initialize DDE library!", lineNumber));
    result = 2;
  } else if (init(0, shell::DesktopWindow()) == 0) {
    ReportError(kMsgNotice, Fmt("Line %d: Cannot initialize DDE communication!", lineNumber));
    result = 3;
  } else {
    // With an item name only the item call is made, with the group passed by name; the group call
    // is for lines without an item.
    if (!item.empty()) {
      if (makeItem(group.c_str(), 0, item.c_str(), target.c_str(), 0) == 0) {
        ReportError(kMsgDetail, Fmt("Line %d: Failed to create program item '%s'!", lineNumber, item.c_str()));
        result = 3;
      }
    } else if (makeGroup(group.c_str(), nullptr, 1) == 0) {
      ReportError(kMsgDetail, Fmt("Line %d: Failed to create folder '%s'!", lineNumber, group.c_str()));
      result = 3;
    }
    // Runs after a failed item or group as well, because a successful init must be paired with
    // terminate. Its own failure turns an otherwise good result into 3.
    if (terminate() == 0) {
      ReportError(kMsgDetail, Fmt("Line %d: Cannot uninitialize DDE communication!", lineNumber));
      result = 3;
    }
  }
  // The function pointers above point into this library, so it can be released only after the last
  // call through them.
  plat::proc::FreeModule(toolkit);
  return result;
}

// The code VTRWLNK left in VTRWLNK.VRC of the Windows directory (0 when it wrote none).
long ShortcutMakerCode() {
  return plat::fs::ProfileInt(plat::fs::WindowsDirectory() + "\\VTRWLNK.VRC", "VTRWLNK", "ReturnCode", 0);
}

// Makes the group's folder under Programs when it is absent, then has VTRWLNK write the .lnk file
// into it and waits for the outcome. Returns 0 for success and 1 for any reported failure.
int RegisterShortcut(const std::string& group, const std::string& target, const std::string& item, bool common,
                     int lineNumber) {
  std::string programs;
  if (!ProgramsFolder(common,
                      {"Line %d: Cannot find registry key for 'program group' resolve!",
                       "Line %d: Cannot locate correct registry entry, 'program group resolve'!",
                       "Line %d: Cannot get registry key value, 'program group resolve'!"},
                      &programs, lineNumber))
    return 1;
  const std::string folder = programs + "\\" + group;
  uint32_t attributes = plat::fs::GetAttributes(folder);
  if (attributes == plat::fs::kInvalidAttributes) {
    plat::fs::CreateDirectory(folder);
  } else if (attributes & plat::fs::kAttrReadOnly) {
    ReportError(kMsgDetail, Fmt("Line %d: Not allowed to write to registry %s!", lineNumber, programs.c_str()));
    return 1;
  }
  // A group-only item (as Program Manager mode knows it) is just the folder.
  if (item.empty() && target.empty()) return 0;

  // Apostrophes would end VTRWLNK's quoted words early; it turns grave accents back.
  const std::string command =
      "vtrwlnk.exe '" + Graves(target) + "' '" + Graves(folder + "\\" + item + ".lnk") + "' " + Graves(item);
  plat::proc::Process maker = plat::proc::StartProcess(command);
  if (!maker.Valid()) {
    // Fetched before anything else is called, since a later system call could replace the error
    // number.
    uint32_t error = plat::proc::LastError();
    const char* reason = SpawnReason(error);
    ReportError(kMsgNotice, Fmt("Cannot spawn 'VTRWLNK.EXE', %s", reason ? reason : Fmt("unknown error, %u!", error).c_str()));
    return 1;
  }
  // The return code file and the exit code mean something only once the process has ended.
  maker.Wait();
  long code = ShortcutMakerCode();
  // The code from the file takes precedence. If it is 0, the exit code decides: 0 in the file and
  // an exit code of 5 still fail with 5.
  if (code == 0) code = static_cast<long>(maker.ExitCode());
  if (code != 0) {
    ReportError(kMsgDetail, Fmt("Line %d: Shortcut maker failed with code %ld!", lineNumber, code));
    return 1;
  }
  return 0;
}

}  // namespace

// Resolves STARTUP first, so both ways of registering get a real group name; group is taken by
// value because that step rewrites it. The common switch matters only to the shortcut way.
int RegisterMenuItem(std::string group, const std::string& target, const std::string& item, int lineNumber,
                     bool common) {
  shell::EnsureShellFolders();
  if (!ResolveStartup(&group, lineNumber)) return 1;
  if (g_settings.programManager) return RegisterWithToolkit(group, target, item, lineNumber);
  return RegisterShortcut(group, target, item, common, lineNumber);
}

// Deletes one menu item, or the group's folder when no item is named. It works on files in both
// modes and does not look at g_settings.programManager.
int UnregisterMenuItem(std::string group, const std::string& second, const std::string& third, int lineNumber,
                       bool common) {
  shell::EnsureShellFolders();
  // Accepts the word order of REGISTER as well as a shorter one: "Tools app.exe Editor" and "Tools
  // Editor" both name the item Editor. A third word of fewer than two characters is passed over.
  std::string item = third.size() >= 2 ? third : second;
  if (!ResolveStartup(&group, lineNumber)) return 1;
  std::string programs;
  if (!ProgramsFolder(common,
                      {"Line %d: Cannot find registry key!", "Line %d: Cannot locate correct registry entry!",
                       "Line %d: Cannot get registry key value!"},
                      &programs, lineNumber))
    return 1;
  const std::string folder = programs + "\\" + group;
  if (!item.empty()) {
    // Shortcut files are stored with real apostrophes, so an item written with grave accents has
    // to be turned back to match the file name.
    for (char& c : item)
      if (c == '`') c = '\'';
    // The .pif is tried only if no .lnk could be deleted; one success is enough.
    if (!plat::fs::DeleteFile(folder + "\\" + item + ".lnk") && !plat::fs::DeleteFile(folder + "\\" + item + ".pif")) {
      ReportError(kMsgDetail, Fmt("Line %d: Cannot remove menu icon '%s'!", lineNumber, item.c_str()));
      return 1;
    }
    return 0;
  }
  // Only an empty folder can be removed, so a script has to unregister the items before the group.
  if (!plat::fs::RemoveDirectory(folder)) {
    ReportError(kMsgDetail, Fmt("Line %d: Cannot remove folder '%s' (Not empty)!", lineNumber, group.c_str()));
    return 1;
  }
  return 0;
}

namespace {

// Words 1-4 expanded; COMMON (any case) from word first+1 on switches to all users and ends the
// words (REGISTER knows it as word 4 only, UNREGISTER as word 2, 3 or 4).
bool MenuWords(Line& line, size_t first, std::string words[4], bool* common) {
  *common = false;
  // All four words are expanded and unquoted before COMMON is looked for, so it may also come from
  // a variable or stand in quotes.
  for (size_t i = 0; i < 4; ++i) {
    if (!ExpandWord(line, i + 1, &words[i])) return false;
    words[i] = StripQuotes(words[i]);
  }
  for (size_t i = first; i < 4; ++i) {
    if (EqualNoCase(words[i], "COMMON")) {
      *common = true;
      // Clearing the rest keeps COMMON from being taken for an item. "UNREGISTER Tools COMMON"
      // leaves only words[0], so the folder Tools is removed for all users.
      for (size_t j = i; j < 4; ++j) words[j].clear();
      break;
    }
  }
  return true;
}

}  // namespace

// The words are group, target, item and the optional COMMON; with 3 passed to MenuWords, COMMON in
// an earlier place stays ordinary text.
LineResult CmdRegister(Line& line) {
  std::string words[4];
  bool common = false;
  if (!MenuWords(line, 3, words, &common)) return kLineMissingVariable;
  if (RegisterMenuItem(words[0], words[1], words[2], line.number, common) != 0)
    return CommandFailed(Fmt("Line %d: Registering '%s' failed!", line.number, words[0].c_str()));
  return kLineDone;
}

// Starts the search for COMMON at index 1, because the item words may be left out; the group
// itself is never read as COMMON.
LineResult CmdUnregister(Line& line) {
  std::string words[4];
  bool common = false;
  if (!MenuWords(line, 1, words, &common)) return kLineMissingVariable;
  if (UnregisterMenuItem(words[0], words[1], words[2], line.number, common) != 0)
    return CommandFailed(Fmt("Line %d: Unregistering '%s' failed!", line.number, words[0].c_str()));
  return kLineDone;
}

}  // namespace vorlun
