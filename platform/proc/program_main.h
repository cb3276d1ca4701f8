#pragma once
// Program entry of every program of the suite:
//
//   int main(int argc, char** argv) { return plat::proc::ProgramMain(argc, argv, &SuiteMain); }
//
// ProgramMain makes sure the system root exists, records the program's path, builds the command
// line as one string, sets the current DOS directory from the host one, attaches the suite's
// modules that the program links, and calls the entry with the command line. A program started
// by StartProcess sees the command line exactly as its parent wrote it.
#include <optional>
#include <string>

namespace plat::proc {

using ProgramEntry = int (*)(const char* commandLine);

int ProgramMain(int argc, char** argv, ProgramEntry entry);
// What ProgramMain does before it calls the entry: 0, or the exit code of a program whose
// linked module refused to attach. For programs with a main of their own; C programs call it
// as plat_start_program(argc, argv).
int StartProgram(int argc, char** argv);

// The command line as one string: the program's word first, then its arguments.
std::string CommandLine();
// The part of a command line after its first word, blanks in between skipped.
std::string ArgumentsOf(const std::string& commandLine);
// The program's file: DOS path and folder (no trailing backslash), and the host ones.
std::string ProgramPath();
std::string ProgramFolder();
std::string ProgramHostPath();
std::string ProgramHostFolder();

// How the parent asked the program's main window to be shown (the SW_ numbers: 0 hidden,
// 1 normal, ...); nothing when the parent did not say.
std::optional<int> StartShowCommand();

}  // namespace plat::proc

extern "C" int plat_start_program(int argc, char** argv);
