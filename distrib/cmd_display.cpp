/*
 * Script commands that show text to the user and pause the script. One expands its words and joins
 * them into a message; the other sleeps for a number of seconds or stores a pressed key in $KEY.
 */
#include "distrib/commands.h"
#include "distrib/keyboard.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/sync/clock.h"

namespace vorlun {

LineResult CmdDisplay(Line& line) {
  if (g_settings.veryQuiet) return kLineDone;
  std::string text;
  for (size_t i = 1; i < kWordCount && !line.Word(i).empty(); ++i) {
    std::string piece;
    if (!ExpandWord(line, i, &piece)) return kLineMissingVariable;
    piece = StripQuotes(piece);
    text += (piece.empty() ? std::string("<null>") : piece) + " ";
  }
  WriteMessage(kMsgNotice, text);
  return kLineDone;
}

LineResult CmdWait(Line& line) {
  if (!line.Word(1).empty()) {
    constexpr long kMaxSeconds = 4294967;  // what fits a 32-bit millisecond count
    long seconds = LeadingNumber(line.Word(1));
    // Capped before the multiplication: 4294967 * 1000 = 4294967000 still fits in 32 bits, one
    // second more would wrap to a short sleep.
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    if (seconds > 0) plat::sync::Clock::Sleep(static_cast<uint32_t>(seconds) * 1000u);
    return kLineDone;
  }
  if (g_settings.veryQuiet) {
    WriteMessage(kMsgDetail, Fmt("Warning: Line %d: Waiting for keypress without screen output.", line.number));
  }
  char key = plat::core::AsciiUpper(ReadKey());
  // A zero key stores an empty value.
  SetVariable("$KEY", key ? std::string(1, key) : std::string());
  return kLineDone;
}

}  // namespace vorlun
