/*
 * Turns an upper-cased command line into drive choices and option values by searching it for fixed
 * patterns. The functions share no state and write only through their pointers.
 * ApplyDriveArguments resets the active selection, so it has to run before
 * ApplyCommandLineSwitches, whose "/AD" and "/ALD" may then replace it.
 */
#include "scanner/options/command_line.h"

#include "platform/core/bounded.h"

namespace qtx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The text from pos up to the next blank.
std::string_view WordAt(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return text.substr(pos, end - pos);
}

}  // namespace

bool IsCommandLineMode(std::string_view commandLine) {
  return commandLine.find('/') != std::string_view::npos || commandLine.find(':') != std::string_view::npos;
}

bool StyleSwitch(std::string_view upper, std::string* name) {
  size_t at = upper.find("/ST:");
  if (at == std::string_view::npos) return false;
  *name = std::string(WordAt(upper, at + 4));
  return true;
}

void ApplyDriveArguments(std::string_view upper, SelectedDrives* drives, int* activeSelection) {
  *activeSelection = 0;
  bool firstLetter = true;
  for (size_t i = 1; i < upper.size(); ++i) {
    // "C: D:" matches at positions 1 and 4 and leaves "CD" in the text.
    if (upper[i] != ':') continue;
    char next = i + 1 < upper.size() ? upper[i + 1] : '\0';
    // A letter right after the colon rules the word out: "C:TOOLS" is neither a drive nor a path.
    if (IsLetter(next)) continue;
    char letter = upper[i - 1];
    bool ownWord = i == 1 || IsBlank(upper[i - 2]);
    if (!IsLetter(letter) || !ownWord) continue;
    if (next == '\\') {
      if (upper.size() <= kPathCommandLineLimit) {
        plat::core::CopyBounded(drives->text, WordAt(upper, i - 1));
        *activeSelection = kSelectNoDrives;
      }
      // A path ends the search even when the line is over the limit and nothing was copied.
      return;
    }
    // The old drives are dropped only once a new letter turns up; without one the text survives.
    if (firstLetter) drives->text[0] = '\0';
    firstLetter = false;
    const char one[2] = {letter, '\0'};
    plat::core::AppendBounded(drives->text, one);
  }
}

void ApplyCommandLineSwitches(std::string_view upper, OptionFlags* f, AdditionalOptions* a, int* activeSelection) {
  auto has = [upper](std::string_view s) { return upper.find(s) != std::string_view::npos; };
  if (has("/AD")) *activeSelection = kSelectFixedDrives;
  if (has("/ALD")) *activeSelection = kSelectLocalDrives;
  if (has("/AF")) a->ScanAllFiles = 1;
  if (has("/N")) f->MemoryScan = 0;
  // "/B" is also the start of "/BS-", so the longer switch is tested first.
  if (has("/BS-"))
    a->IgnoreSystemAreas = 1;
  else if (has("/B"))
    a->BeepUponInfection = 0;
  if (has("/CP"))
    f->CompressedPrograms = 1;
  else if (has("/C"))
    f->ScanArchives = 1;
  // "/C" above already matches "/CE", except when "/CP" took that branch; setting ScanArchives
  // again covers a line with both.
  if (has("/CE")) f->ScanArchives = f->ExternalUnpackersOnly = 1;
  if (has("/D")) f->DeleteInfected = 1;
  if (has("/LA")) f->LogFiles = 1;
  if (size_t at = upper.find("/LF"); at != std::string_view::npos)
    plat::core::CopyBounded(f->ReportFileName, WordAt(upper, at + 3));
  if (has("/LG")) f->OverwritePreviousReport = 0;
  if (has("/LP")) f->ReportToPrinter = 1;
  if (has("/LS")) f->LogInfectedFiles = 1;
  if (has("/O")) f->IgnoreLockedFiles = 1;
  if (has("/R")) f->MultipleDiskettes = 1;
  if (has("/U")) f->DontStopOnVirus = 1;
  if (has("/X")) f->LookForExeHeader = 1;
  // Comes after "/U", so with both given the scan stops on a virus.
  if (has("/YH"))
    f->DontStopOnVirus = 0;
  else if (has("/Y"))
    a->MoreSpecificNames = 1;
}

}  // namespace qtx
