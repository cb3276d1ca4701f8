/*
 * Interprets the loaded script by following the linked list of lines. RunScript hands only the
 * lines between KJP BEGIN and KJP END to ExecuteLine, and the result decides which line comes
 * next. For a jump the wanted label is in g_gotoLabel, and FindLabel turns it into a line.
 */
#include <new>
#include <string>

#include "distrib/console.h"
#include "distrib/executor.h"
#include "distrib/keyboard.h"
#include "distrib/messages.h"
#include "distrib/script.h"
#include "distrib/settings.h"
#include "distrib/text.h"

namespace vorlun {
namespace {

constexpr size_t kMaxLeadingSpaces = 512;

size_t LeadingSpaces(const std::string& text) {
  size_t n = 0;
  while (n < text.size() && n < kMaxLeadingSpaces && text[n] == ' ') ++n;
  return n;
}

// The line whose first word is the label, searched from the top up to the first KJP END.
ScriptLine* FindLabel(const std::string& label) {
  // Starting at the top makes backward jumps possible; of two equal labels the first one wins.
  for (ScriptLine* line = FirstScriptLine(); line; line = line->next) {
    std::string text = line->text.substr(LeadingSpaces(line->text));
    if (Contains(text, "KJP END")) return nullptr;
    // A line without a blank is compared whole, since substr then runs to the end.
    if (UpperCased(text.substr(0, text.find(' '))) == label) return line;
  }
  return nullptr;
}

}  // namespace

void RunScript() {
  ScriptLine* line = FirstScriptLine();
  if (!line) {
    ReportError(kMsgNotice, "No script in memory!");
    return;
  }
  bool inBlock = false;
  while (line) {
    size_t lead = LeadingSpaces(line->text);
    if (!inBlock) {
      // Changes the stored line itself, so that BEGIN is found in any letter case. The length
      // stays the same and lead remains valid.
      line->text = UpperCased(line->text);
      if (Contains(line->text.c_str() + lead, "KJP BEGIN")) inBlock = true;
      line = line->next;
      continue;
    }
    std::string text = line->text.substr(lead);
    // The loop goes on after the end marker, because a later KJP BEGIN may open another block.
    if (Contains(text, "KJP END")) {
      inBlock = false;
      line = line->next;
      continue;
    }
    if (g_settings.singleStep) {
      ConsoleWrite("Push a key...");
      ReadKey();
      ConsoleWrite("\r\n");
    }
    int result = kLineDone;
    try {
      // The command gets a shortened copy; the stored line stays as it is for a jump that returns
      // to it.
      result = ExecuteLine(line->number, Cut(text, kExecLineMax));
    } catch (const std::bad_alloc&) {
      ReportError(kMsgOutOfMemory, "");  // the line is given up, the run goes on
    }
    if (result == kLineJump) {
      ScriptLine* target = FindLabel(g_gotoLabel);
      if (!target) {
        ReportError(kMsgNotice, Fmt("Cannot find GOTO label: %s", g_gotoLabel.c_str()));
        return;
      }
      // The label line itself runs next, so anything written after the label is executed.
      line = target;
      continue;
    }
    if (result == kLineMissingVariable) {
      WriteMessage(kMsgDetail, Fmt("Variable does not exist, skipping line %d...", line->number));
    }
    line = line->next;
    if (result == kLineSkipNext && line) line = line->next;
  }
  if (inBlock) WriteMessage(kMsgNotice, "Warning: No end-of-script!");
}

}  // namespace vorlun
