#pragma once
// The command interpreter that programs start as "command.com /C FILE.BAT" to run an unpacker
// batch file. It is a program of its own (COMMAND, beside the suite's programs) that reads the
// batch file whole before anything runs, then runs each line's program with its arguments as an
// argument vector, never through a shell. Only the unpackers of unpackers.h run: any other name
// is not found ("Bad command or file name"), and nothing is looked for in the interpreter's
// current directory. Each unpacker runs confined to writing below the interpreter's current
// directory (the work directory), in a session of its own with nothing to read, so it can ask no
// question. Ending the interpreter ends the program it is running.
#include <string>
#include <string_view>
#include <vector>

#include "platform/proc/process.h"

namespace plat::proc {

// The exit code of a line whose unpacker was not run because it could not be confined
// (confinement.h): nothing runs unconfined.
constexpr int kNotConfined = 126;
// Longest batch file the interpreter reads; a longer one runs nothing.
constexpr size_t kMaxBatchFile = 65536;

// Host path of the interpreter program: the one system.ini [Programs] Command= names, else
// COMMAND in this program's folder; empty when it is not there. Never looked for in the current
// directory, whatever the command line's first word says.
std::string CommandInterpreterProgram();
// Starts it with the command line as it sees it ("command.com /C qtx95arc.bat").
Process StartCommandInterpreter(std::string_view commandLine, const StartOptions& options = {});

// The interpreter's own work, for its program entry: "/C COMMAND" (a FILE.BAT, or one command
// line). hidden: it has no console, so what its programs write goes nowhere. The exit code is 0
// when every line ran and its unpacker unpacked, else that of the first line that did not.
int RunCommandInterpreter(std::string_view arguments, bool hidden);
// The command lines of a batch file's text: CR LF or LF ends a line, blank lines are skipped.
std::vector<std::string> BatchLines(std::string_view text);

}  // namespace plat::proc
