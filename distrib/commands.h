#pragma once
// The built-in commands, one function each, in the order the dispatcher tests them
// (dispatch.cpp). Each takes the split line and returns a LineResult.
#include <string>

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

// The command for an upper-cased command word, nullptr when none matches.
Command FindCommand(const std::string& word);

}  // namespace vorlun
