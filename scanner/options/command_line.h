#pragma once
// The scanner's command line: drive letters, a path to scan and the option switches. Switches
// count only when the line holds "/" or ":"; the line is then upper-cased and every switch is a
// plain substring test, so order and separators do not matter.
#include <string>
#include <string_view>

#include "scanner/options/options.h"

namespace qtx {

// The drive-selection commands that command-line mode may apply.
constexpr int kSelectFixedDrives = 32772;
constexpr int kSelectLocalDrives = 32773;
constexpr int kSelectNoDrives = 32775;  // a path was given
// A path counts only in a command line of at most this many characters.
constexpr size_t kPathCommandLineLimit = 50;

bool IsCommandLineMode(std::string_view commandLine);
// "/ST:" and the name after it up to the next blank (possibly empty); false without "/ST:".
bool StyleSwitch(std::string_view upper, std::string* name);
// Drive letters ("C: D:") and a path ("C:\TOOLS\X.EXE"); sets *activeSelection to 0, or to
// kSelectNoDrives for a path. Only a word of its own counts: the letter must start the line or
// follow a blank, so "/LFC:\R.RPT" and "/ST:" name no drive.
void ApplyDriveArguments(std::string_view upper, SelectedDrives* drives, int* activeSelection);
// The switches, in their fixed order.
void ApplyCommandLineSwitches(std::string_view upper, OptionFlags* flags, AdditionalOptions* additional,
                              int* activeSelection);

}  // namespace qtx
