#pragma once
// The built-in commands, one function each, and the table that matches command words to them
// (dispatch.cpp). Each takes the split line and returns a LineResult.
#include <span>
#include <string>
#include <string_view>

#include "distrib/executor.h"

namespace vorlun {

using Command = LineResult (*)(Line& line);

// A command that failed: the message at detail level, the error flag set, the line done.
LineResult CommandFailed(const std::string& message);

// Conditions and flow (cmd_if.cpp, cmd_flow.cpp).
LineResult CmdIf(Line& line);
LineResult CmdGoto(Line& line);
LineResult CmdOption(Line& line);
// Screen, sound, pauses and programs (cmd_display.cpp, cmd_beep.cpp, cmd_run.cpp).
LineResult CmdDisplay(Line& line);
LineResult CmdBeep(Line& line);
LineResult CmdWait(Line& line);
LineResult CmdRun(Line& line);
// Variables (cmd_variables.cpp).
LineResult CmdSet(Line& line);
LineResult CmdCutWord(Line& line);
LineResult CmdGetPath(Line& line);
LineResult CmdGetDrive(Line& line);
LineResult CmdIncrement(Line& line);
LineResult CmdDecrement(Line& line);
// Files and directories.
LineResult CmdCopy(Line& line);
LineResult CmdDelete(Line& line);
LineResult CmdMakeDir(Line& line);
LineResult CmdRename(Line& line);
LineResult CmdSearch(Line& line);
// Text and INI files.
LineResult CmdInsert(Line& line);
LineResult CmdRemove(Line& line);
LineResult CmdReplace(Line& line);
LineResult CmdSetIni(Line& line);
LineResult CmdGetIni(Line& line);
// Registry.
LineResult CmdSetRegistry(Line& line);
LineResult CmdGetRegistry(Line& line);
LineResult CmdClearRegistry(Line& line);
// Start-menu items.
LineResult CmdRegister(Line& line);
LineResult CmdUnregister(Line& line);
// Plug-in libraries.
LineResult CmdImport(Line& line);

enum PluginResult { kPluginDone = 0, kPluginNotFound = 1, kPluginFailed = 5 };
// Calls the command of an imported library; buffer receives the text it left.
int CallPluginCommand(const std::string& wordAsWritten, const std::string& line, std::string* buffer);
void FreeLibraries();

// One row of the command table: its keyword (upper case), its command, and whether a longer
// word holds it only at its start.
struct CommandEntry {
  const char* keyword;
  Command command;
  bool prefixOnly;
};
// The built-in commands in the order the executor tests them.
std::span<const CommandEntry> CommandTable();
// The command for an upper-cased command word: the row whose keyword is the word, else the first
// row whose keyword the word holds; nullptr when none.
Command FindCommandIn(std::span<const CommandEntry> table, std::string_view word);
Command FindCommand(const std::string& word);

}  // namespace vorlun
