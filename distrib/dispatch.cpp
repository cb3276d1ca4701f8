#include "distrib/commands.h"

#include "distrib/messages.h"
#include "distrib/settings.h"

namespace vorlun {
namespace {

// A word that is a keyword runs that command. Any other word is taken for the first keyword it
// holds, in this order, REGISTER only at its start (NOTIFY is IF, TRUNCATE is RUN, RESET is SET,
// UNREGISTER is not REGISTER): scripts that run such words keep running them.
constexpr CommandEntry kCommands[] = {
    {"IF", CmdIf, false},
    {"BEEP", CmdBeep, false},
    {"COPY", CmdCopy, false},
    {"CUTWORD", CmdCutWord, false},
    {"DELETE", CmdDelete, false},
    {"DISPLAY", CmdDisplay, false},
    {"GETPATH", CmdGetPath, false},
    {"GETDRIVE", CmdGetDrive, false},
    {"GOTO", CmdGoto, false},
    {"IMPORT", CmdImport, false},
    {"INCREMENT", CmdIncrement, false},
    {"DECREMENT", CmdDecrement, false},
    {"INSERT", CmdInsert, false},
    {"MAKEDIR", CmdMakeDir, false},
    {"OPTION:", CmdOption, false},
    {"REGISTER", CmdRegister, true},
    {"UNREGISTER", CmdUnregister, false},
    {"SETREGISTRY", CmdSetRegistry, false},
    {"GETREGISTRY", CmdGetRegistry, false},
    {"CLEARREGISTRY", CmdClearRegistry, false},
    {"REMOVE", CmdRemove, false},
    {"RENAME", CmdRename, false},
    {"REPLACE", CmdReplace, false},
    {"RUN", CmdRun, false},
    {"SEARCH", CmdSearch, false},
    {"SETINI", CmdSetIni, false},
    {"GETINI", CmdGetIni, false},
    {"SET", CmdSet, false},
    {"WAIT", CmdWait, false},
};

}  // namespace

LineResult CommandFailed(const std::string& message) {
  ReportError(kMsgDetail, message);
  g_errorFlag = true;
  return kLineDone;
}

std::span<const CommandEntry> CommandTable() { return kCommands; }

Command FindCommandIn(std::span<const CommandEntry> table, std::string_view word) {
  for (const CommandEntry& e : table)
    if (word == e.keyword) return e.command;
  for (const CommandEntry& e : table) {
    bool holds = e.prefixOnly ? word.starts_with(e.keyword) : word.find(e.keyword) != std::string_view::npos;
    if (holds) return e.command;
  }
  return nullptr;
}

Command FindCommand(const std::string& word) { return FindCommandIn(kCommands, word); }

}  // namespace vorlun
