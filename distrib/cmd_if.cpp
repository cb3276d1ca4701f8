/*
 * Evaluates the conditions of IF: the error flag, path existence, file age and variable
 * comparison. CmdIf picks the form from word 1, and ResultOf turns the outcome into kLineDone when
 * it holds or kLineSkipNext when it does not. Words that cannot be expanded give
 * kLineMissingVariable instead. Every IF clears the shared g_errorFlag, so $ERROR reports only
 * what was raised since the last clearing.
 */
#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/attrib.h"
#include "platform/fs/find.h"

namespace vorlun {
namespace {

// Only kModeWrite changes the outcome in PathUsable; the other modes come down to plain existence.
enum AccessMode { kModeNone = 0, kModeExecute = 1, kModeWrite = 2, kModeRead = 4 };

LineResult ResultOf(bool holds) { return holds ? kLineDone : kLineSkipNext; }

std::string LessTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

int AccessModeOf(const std::string& word) {
  if (Contains(word, "READ")) return kModeRead;
  if (Contains(word, "WRITE")) return kModeWrite;
  if (Contains(word, "EXECUTE")) return kModeExecute;
  return kModeNone;
}

// Exists, and with the write mode is also writable.
bool PathUsable(const std::string& path, int mode) {
  uint32_t attributes = plat::fs::GetAttributes(path);
  if (attributes == plat::fs::kInvalidAttributes) return false;
  return mode != kModeWrite || (attributes & plat::fs::kAttrReadOnly) == 0;
}

// Reads the time from the directory entry, without opening the file; *ns is left alone on failure.
bool WriteTime(const std::string& path, int64_t* ns) {
  plat::fs::FindData data;
  plat::fs::FindHandle h = plat::fs::FindFirst(path, plat::fs::kFindAll, &data);
  if (h == plat::fs::kInvalidFind) return false;
  plat::fs::FindClose(h);
  *ns = data.writeNs;
  return true;
}

LineResult IfExist(const Line& line, bool wanted) {
  std::string path;
  if (!ExpandWord(line, 2, &path)) return kLineMissingVariable;
  // Quotes go first, since a closing quote would hide the backslash: "C:\DATA\" in quotes becomes
  // C:\DATA.
  path = LessTrailingBackslash(StripQuotes(path));
  int mode = AccessModeOf(line.Word(3));
  bool usable = PathUsable(path, mode);
  bool holds = wanted ? usable : !usable;
  if (!holds && g_settings.verbose) {
    WriteMessage(kMsgDetail, Fmt(wanted ? "Path '%s' does not exist!" : "Path '%s' exists!", path.c_str()));
  }
  return ResultOf(holds);
}

LineResult IfUpdate(const Line& line) {
  std::string source;
  std::string target;
  if (!ExpandWord(line, 2, &source) || !ExpandWord(line, 3, &target)) return kLineMissingVariable;
  source = LessTrailingBackslash(StripQuotes(source));
  target = LessTrailingBackslash(StripQuotes(target));
  int64_t targetTime = 0;
  // The target is checked before the source, so a missing target asks for an update even when the
  // source is missing too.
  if (!WriteTime(target, &targetTime)) {
    WriteMessage(kMsgDetail, "Target file does not exist, update needed");
    return ResultOf(true);
  }
  int64_t sourceTime = 0;
  if (!WriteTime(source, &sourceTime)) {
    ReportError(kMsgDetail, Fmt("Cannot 'stat' source file '%s' for age compare", source.c_str()));
    return ResultOf(false);
  }
  // Equal times count as up to date; only a strictly newer source holds.
  return ResultOf(sourceTime > targetTime);
}

LineResult IfVariable(const Line& line) {
  std::string value;
  if (GetVariable(line.Word(1), &value) != 0) {
    if (g_settings.verbose) {
      WriteMessage(kMsgDetail, Fmt("Line %d: Variable '%s' does not exist!", line.number, line.Word(1).c_str()));
    }
    return kLineDone;
  }
  std::string wanted;
  if (!ExpandWord(line, 3, &wanted)) return kLineMissingVariable;
  bool same = EqualNoCase(value, StripQuotes(wanted));
  // Only "!" negates; any other word 2 is taken as a test for equality, ignoring case.
  return ResultOf(line.Word(2) == "!" ? !same : same);
}

}  // namespace

LineResult CmdIf(Line& line) {
  const std::string& form = line.Word(1);
  if (ContainsNoCase(form, "$ERROR")) {
    // The flag must be read before it is cleared below. With FALSE in word 3 the condition holds
    // when no error was raised.
    bool holds = Contains(line.Word(3), "FALSE") ? !g_errorFlag : g_errorFlag;
    g_errorFlag = false;
    return ResultOf(holds);
  }
  g_errorFlag = false;
  if (EqualNoCase(form, "EXIST")) return IfExist(line, true);
  if (EqualNoCase(form, "!EXIST")) return IfExist(line, false);
  if (EqualNoCase(form, "UPDATE")) return IfUpdate(line);
  return IfVariable(line);
}

}  // namespace vorlun
