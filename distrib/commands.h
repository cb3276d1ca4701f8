#pragma once
// The built-in commands, one function each, in the order the dispatcher tests them
// (dispatch.cpp). Each takes the split line and returns a LineResult.
#include <string>

#include "distrib/executor.h"

namespace vorlun {

using Command = int (*)(Line& line);

// Conditions and flow (cmd_if.cpp, cmd_flow.cpp).
int CmdIf(Line& line);
int CmdGoto(Line& line);
int CmdOption(Line& line);
// Screen, sound, pauses and programs (cmd_display.cpp, cmd_beep.cpp, cmd_run.cpp).
int CmdDisplay(Line& line);
int CmdBeep(Line& line);
int CmdWait(Line& line);
int CmdRun(Line& line);
// Variables (cmd_variables.cpp).
int CmdSet(Line& line);
int CmdCutWord(Line& line);
int CmdGetPath(Line& line);
int CmdGetDrive(Line& line);
int CmdIncrement(Line& line);
int CmdDecrement(Line& line);
// Files and directories.
int CmdCopy(Line& line);
int CmdDelete(Line& line);
int CmdMakeDir(Line& line);
int CmdRename(Line& line);
int CmdSearch(Line& line);
// Text and INI files.
int CmdInsert(Line& line);
int CmdRemove(Line& line);
int CmdReplace(Line& line);
int CmdSetIni(Line& line);
int CmdGetIni(Line& line);
// Registry.
int CmdSetRegistry(Line& line);
int CmdGetRegistry(Line& line);
int CmdClearRegistry(Line& line);
// Start-menu items.
int CmdRegister(Line& line);
int CmdUnregister(Line& line);
// Plug-in libraries.
int CmdImport(Line& line);

enum PluginResult { kPluginDone = 0, kPluginNotFound = 1, kPluginFailed = 5 };
// Calls the command of an imported library; buffer receives the text it left.
int CallPluginCommand(const std::string& wordAsWritten, const std::string& line, std::string* buffer);
void FreeLibraries();

// The command for an upper-cased command word, nullptr when none matches.
Command FindCommand(const std::string& word);

}  // namespace vorlun
