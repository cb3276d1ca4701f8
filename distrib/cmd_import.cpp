// IMPORT and the commands of imported plug-in libraries.
#include <cstring>
#include <optional>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/core/bounded.h"
#include "platform/core/callconv.h"
#include "platform/fs/path.h"
#include "platform/proc/module.h"
#include "platform/proc/program_main.h"

namespace vorlun {
namespace {

constexpr size_t kMaxLibraries = 5;
constexpr size_t kBufferSize = 512;

// One argument, removed by the callee; the byte result is 0 for success.
using KjpPluginCommand = uint8_t(PLAT_STDCALL*)(char* buffer);

plat::proc::ModuleHandle g_libraries[kMaxLibraries];
size_t g_libraryCount = 0;

bool IsAbsolute(const std::string& name) {
  return (name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/')) ||
         (name.size() >= 2 && name[0] == '\\' && name[1] == '\\');
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Plug-ins run with the tool's rights, so they come only from where the script's author put
// them: an absolute path, else the script's folder, else the program's folder; never from
// the current directory or the search path by chance.
plat::proc::ModuleHandle LoadPlugin(const std::string& name) {
  if (IsAbsolute(name)) return plat::proc::LoadModule(name);
  std::optional<std::string> script = plat::fs::FullPath(g_names.script);
  std::string scriptFolder = FolderOf(script ? *script : g_names.scriptPath);
  for (const std::string& folder : {scriptFolder, plat::proc::ProgramFolder()}) {
    if (folder.empty()) continue;
    if (plat::proc::ModuleHandle m = plat::proc::LoadModule(folder + "\\" + name)) return m;
  }
  return nullptr;
}

KjpPluginCommand FindPluginCommand(const std::string& word) {
  for (size_t i = 0; i < g_libraryCount; ++i) {
    for (const std::string& name : {word, word + "_", "_" + word + "@4"}) {
      if (void* address = plat::proc::FindExport(g_libraries[i], name))
        return reinterpret_cast<KjpPluginCommand>(address);
    }
  }
  return nullptr;
}

}  // namespace

int ImportLibrary(const std::string& name) {
  if (g_libraryCount >= kMaxLibraries) {
    ReportError(kMsgNotice, "Cannot import more than 5 libraries!");
    return 1;
  }
  plat::proc::ModuleHandle library = LoadPlugin(name);
  if (!library) {
    ReportError(kMsgNotice, Fmt("Cannot find '%s'!", name.c_str()));
    return 1;
  }
  g_libraries[g_libraryCount++] = library;
  Verbose(Fmt("Imported '%s'", name.c_str()));
  return 0;
}

int CallPluginCommand(const std::string& wordAsWritten, const std::string& line, std::string* buffer) {
  buffer->clear();
  if (g_libraryCount == 0) return kPluginNotFound;
  KjpPluginCommand command = FindPluginCommand(wordAsWritten);
  if (!command) {
    ReportError(kMsgNotice, Fmt("Command '%s' not found in imported modules!", wordAsWritten.c_str()));
    return kPluginNotFound;
  }
  Verbose(Fmt("Executing '%s'...", line.c_str()));
  char text[kBufferSize] = {};
  size_t space = line.find(' ');
  if (space != std::string::npos) plat::core::CopyBounded(text, sizeof text, line.c_str() + space + 1);
  uint8_t failed = command(text);
  text[kBufferSize - 1] = '\0';  // a command that forgot its NUL is read no further
  buffer->assign(text);
  return failed ? kPluginFailed : kPluginDone;
}

void FreeLibraries() {
  for (size_t i = 0; i < g_libraryCount; ++i) plat::proc::FreeModule(g_libraries[i]);
  g_libraryCount = 0;
}

LineResult CmdImport(Line& line) {
  std::string name;
  if (!ExpandWord(line, 1, &name)) return kLineMissingVariable;
  name = StripQuotes(name);
  if (ImportLibrary(name) != 0) {
    ReportError(kMsgDetail, Fmt("Line %d: Importing '%s' failed!", line.number, name.c_str()));
    g_errorFlag = true;
  }
  return kLineDone;
}

}  // namespace vorlun
