#pragma once
// Archives by name, the external unpackers tried for each, the command and the batch file that
// runs it, and the command interpreter that runs the batch file.
#include <cstdint>
#include <string>

#include "platform/proc/process.h"

namespace qtx {

enum ArchiveType : int {
  kNoArchive = 0,
  kArchiveArc = 1,
  kArchiveArj = 2,
  kArchiveLzh = 3,
  kArchivePak = 4,
  kArchiveZip = 5,
  kArchiveZoo = 6,
  kArchiveSqz = 7,
  kArchiveSdn = 8,
};

// The members the external unpackers are asked for (it begins with a blank).
inline constexpr char kMemberMask[] = " *.EXE *.COM *.OV? *.APP *.SYS *.DLL *.VBX *.BIN *.386 *.BAT *.XTP *.DRV";
inline constexpr char kBatchFileName[] = "qtx95arc.bat";
// How long the unpacker may run before it is ended.
inline constexpr uint32_t kUnpackerTimeoutMs = 20000;

// The type of the first archive text (".ARC", ".ARJ", ".LZH", ".PAK", ".ZIP", ".ZOO", ".SQZ",
// ".SDN", in that order) found anywhere in the upper-case name, else kNoArchive.
int GetArchiveType(const char* name);
// The text of a type (".ZIP"), "" for kNoArchive and unknown types.
const char* ArchiveText(int type);

// Appends a name's extension (from its last ".", upper case) to an extension list of the run
// (".ZIP.ARJ"), unless it is in it already, and sets the list's flag.
void AddArchiveExtension(std::string& list, int& flag, const std::string& name);

// The command of the first unpacker of the type that is there (an unpacker is never taken from
// the temporary directory, where work directories lie); 1 when built, 0 when none is there or
// the type is not 1-8 (command is then not written).
int BuildUnpackCommand(int type, const char* shortPath, std::string* command);
// The batch file's bytes for a command.
std::string BatchFileText(const std::string& command);

// Starts "command.com /C qtx95arc.bat" hidden in the current directory and keeps the process;
// false when it could not be started.
bool RunUnpackBatch();
// The last interpreter started (invalid once the road has let it go).
plat::proc::Process& UnpackerProcess();
// Waits for the unpacker, at most kUnpackerTimeoutMs on the platform clock; one still running
// then is ended. True when it ended by itself and unpacked. The process is let go either way.
bool WaitForUnpacker();
// True while WaitForUnpacker waits (from any thread).
bool WaitingForUnpacker();

}  // namespace qtx
