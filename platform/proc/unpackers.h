#pragma once
// The external archive unpackers that DOS command lines name (PKUNZIP, ARJ, LHA, ARC, ARCE,
// ZOO) and the host programs that stand for them. system.ini [Unpackers] maps a DOS name to a
// host program: NAME=/abs/path, or NAME=bare-name looked for in the absolute folders of $PATH.
// Without an entry the defaults hold: arj=arj, pkunzip=unzip, lha=lha, arc=arc, arce=arc,
// zoo=zoo; other names are no unpackers. An empty value, or a host program that is not there,
// is no unpacker either, as on a machine without it.
//
// Programs are never looked for in the current directory, and one that lies in the excluded
// folder (the folder where an archive's members come out) or below it is refused, so nothing an
// archive brought along is ever run.
#include <string>
#include <string_view>
#include <vector>

namespace plat::proc {

// Host path of the program the DOS name stands for ("pkunzip", "PKUNZIP.EXE"; a name with a
// folder is no unpacker); empty when there is none.
std::string FindUnpacker(std::string_view dosName, const std::string& excludedHostFolder);

// The host argument vector (program first) for a DOS command line already split into words
// ("pkunzip", "/O", "C:\DIR\FOO.ZIP", "*.EXE", ...): the archive's DOS path becomes its host
// path, switches and masks are translated for the host program. False when the first word is no
// unpacker found, names a command other than extraction, or the archive cannot be mapped.
bool TranslateUnpackerCommand(const std::vector<std::string>& dosWords, const std::string& excludedHostFolder,
                              std::vector<std::string>* hostArgv);

// Whether the exit code of the unpacker the DOS name stands for means that it unpacked (also
// when no member matched the masks).
bool UnpackerSucceeded(std::string_view dosName, int exitCode);

}  // namespace plat::proc
