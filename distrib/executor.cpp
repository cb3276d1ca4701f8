/*
 * Runs one script line. Comment lines and lone labels do nothing; otherwise the line is
 * normalized, split into words and handed to the built-in command its first word selects, or to
 * the imported libraries when none fits. Success or failure travels to later lines in g_errorFlag.
 */
#include "distrib/executor.h"

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"

namespace vorlun {
namespace {

constexpr size_t kCommandAsWrittenMax = 39;
constexpr size_t kMaxLabelSpaces = 20;
constexpr size_t kPluginBufferMax = 511;

bool IsCommentStart(char c) { return c == '/' || c == '*' || c == ';' || c == '@'; }

// A word no built-in command takes: the imported libraries are asked.
LineResult RunPluginCommand(const Line& line) {
  std::string buffer;
  int result = CallPluginCommand(line.commandAsWritten, line.text, &buffer);
  buffer = Cut(buffer, kPluginBufferMax);
  if (result == kPluginNotFound) {
    g_errorFlag = false;
    ReportError(kMsgNotice, Fmt("Line %d: Unreckognized instruction '%s'!", line.number, line.commandAsWritten.c_str()));
  } else if (result == kPluginFailed) {
    g_errorFlag = true;
    ReportError(kMsgNotice, Fmt("Line %d: %s failed, %s!", line.number, line.commandAsWritten.c_str(), buffer.c_str()));
  } else {
    // A library sets a variable by leaving "$NAME=value" in the buffer; the first '=' splits, so
    // "$A=1=2" sets $A to "1=2".
    size_t eq = buffer.find('=');
    if (Contains(buffer, "$") && eq != std::string::npos) SetVariable(buffer.substr(0, eq), buffer.substr(eq + 1));
  }
  return kLineDone;
}

}  // namespace

LineResult ExecuteLine(int number, std::string text) {
  if (text.empty() || IsCommentStart(text[0])) return kLineDone;
  // "#START RUN X" runs "RUN X"; a label without a blank after it does nothing.
  if (text[0] == '#') {
    size_t space = text.find(' ');
    if (space == std::string::npos) return kLineDone;
    size_t skipped = 0;
    while (space < text.size() && text[space] == ' ' && skipped < kMaxLabelSpaces) {
      ++space;
      ++skipped;
    }
    text = text.substr(space);
  }
  if (!NormalizeLine(text)) {
    ReportError(kMsgNotice, Fmt("Line %d: Unmatched quotes!", number));
    return kLineDone;
  }
  Line line;
  line.number = number;
  line.text = text;
  line.words = SplitWords(text);
  if (line.words[0].empty() || line.words[0].rfind("/*", 0) == 0) return kLineDone;
  // Kept before upper-casing, since messages and libraries get the word as written.
  line.commandAsWritten = Cut(line.words[0], kCommandAsWrittenMax);
  line.words[0] = UpperCased(line.words[0]);
  if (g_settings.verbose) {
    size_t lead = text.find_first_not_of(" \t");
    WriteMessage(kMsgDetail, Fmt("Line %d: ", number) + (lead == std::string::npos ? "" : text.substr(lead)));
  }
  Command command = FindCommand(line.words[0]);
  if (!command) return RunPluginCommand(line);
  // Every built-in command starts with a clear error flag; IF reads it first.
  if (command != CmdIf) g_errorFlag = false;
  return command(line);
}

}  // namespace vorlun
