#include <cstdlib>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"

namespace vorlun {
namespace {

// Adds delta to the variable named by word 1; level is that of the "not a variable" report.
LineResult Step(Line& line, long delta, MessageLevel level, const char* failure) {
  std::string value;
  std::string unused;
  if (!ExpandWord(line, 1, &value)) return kLineMissingVariable;
  if (!line.Word(2).empty() && !ExpandWord(line, 2, &unused)) return kLineMissingVariable;
  if (line.Word(1).empty() || line.Word(1)[0] != '$') {
    ReportError(level, "Argument is not a variable!");
    ReportError(kMsgDetail, Fmt(failure, line.number, line.Word(1).c_str()));
    g_errorFlag = true;
    return kLineDone;
  }
  // A value that is no number counts from 0.
  long number = strtol(value.c_str(), nullptr, 10);
  SetVariable(line.Word(1), Fmt("%ld", number + delta));
  return kLineDone;
}

// The drive and directory parts of a DOS path ("C:", "\DIR\"), split as the run-time does.
void SplitPath(const std::string& path, std::string* drive, std::string* dir) {
  size_t start = 0;
  drive->clear();
  if (path.size() >= 2 && path[1] == ':') {
    *drive = path.substr(0, 2);
    start = 2;
  }
  size_t slash = path.find_last_of("\\/");
  *dir = slash == std::string::npos || slash < start ? std::string() : path.substr(start, slash - start + 1);
}

// Removes the space-separated word holding the core of word, with up to as many spaces before
// and after it as word has; false when the text does not hold the core.
bool CutWord(std::string& text, const std::string& word) {
  size_t lead = 0;
  while (lead < word.size() && word[lead] == ' ') ++lead;
  if (lead == word.size()) return false;
  size_t trail = 0;
  while (trail < word.size() && word[word.size() - 1 - trail] == ' ') ++trail;
  std::string core = word.substr(lead, word.size() - lead - trail);
  size_t at = UpperCased(text).find(UpperCased(core));
  if (at == std::string::npos) return false;
  size_t begin = at;
  while (begin > 0 && text[begin - 1] != ' ') --begin;
  for (size_t n = 0; n < lead && begin > 0 && text[begin - 1] == ' '; ++n) --begin;
  size_t end = at + core.size();
  while (end < text.size() && text[end] != ' ') ++end;
  for (size_t n = 0; n < trail && end < text.size() && text[end] == ' '; ++n) ++end;
  text.erase(begin, end - begin);
  return true;
}

}  // namespace

LineResult CmdSet(Line& line) {
  if (line.Word(1).empty() || line.Word(1)[0] != '$') return kLineDone;
  std::string value;
  if (!ExpandWord(line, 3, &value)) return kLineMissingVariable;
  if (SetVariable(line.Word(1), value) == kSetRefused) {
    ReportError(kMsgNotice, Fmt("Line %d: Value '%s': $ERROR can be only 'TRUE' or 'FALSE'!", line.number,
                       line.Word(3).c_str()));
  }
  return kLineDone;
}

LineResult CmdIncrement(Line& line) { return Step(line, 1, kMsgNotice, "Line %d: Incrementing '%s' failed!"); }

LineResult CmdDecrement(Line& line) { return Step(line, -1, kMsgDetail, "Line %d: Decrementing '%s' failed!"); }

LineResult CmdCutWord(Line& line) {
  std::string text;
  if (!ExpandWord(line, 1, &text)) return kLineMissingVariable;
  if (!CutWord(text, StripQuotes(line.Word(2)))) {
    ReportError(kMsgDetail, Fmt("Line %d: 'Cutword' failed!", line.number));
    g_errorFlag = true;
    return kLineDone;
  }
  SetVariable(line.Word(1), text);
  return kLineDone;
}

LineResult CmdGetPath(Line& line) {
  std::string path;
  if (!ExpandWord(line, 2, &path)) return kLineMissingVariable;
  std::string drive;
  std::string dir;
  SplitPath(path, &drive, &dir);
  std::string value = drive + dir;
  if (!dir.empty()) value.pop_back();
  SetVariable(line.Word(1), value);
  return kLineDone;
}

LineResult CmdGetDrive(Line& line) {
  std::string path;
  if (!ExpandWord(line, 2, &path)) return kLineMissingVariable;
  std::string drive;
  std::string dir;
  SplitPath(path, &drive, &dir);
  SetVariable(line.Word(1), drive);
  return kLineDone;
}

}  // namespace vorlun
