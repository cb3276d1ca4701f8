#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"

namespace vorlun {
namespace {

struct Entry {
  const char* keyword;
  Command command;
  bool prefixOnly;  // must begin the word rather than occur anywhere in it
};

// Tested in this order; the first keyword that occurs in the word wins, so a word that holds
// a keyword is taken for it (NOTIFY is IF, TRUNCATE is RUN, RESET is SET).
constexpr Entry kCommands[] = {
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

Command FindCommand(const std::string& word) {
  for (const Entry& e : kCommands) {
    bool match = e.prefixOnly ? word.rfind(e.keyword, 0) == 0 : Contains(word, e.keyword);
    if (match) return e.command;
  }
  return nullptr;
}

}  // namespace vorlun
