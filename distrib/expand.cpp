/*
 * Builds the final text of one script argument. The argument is cut at plus signs, each piece
 * loses its outer quotes and is replaced by a variable's value or a date or time stamp, or kept as
 * it is, and the results are joined. An unknown variable does not stop the work: the other pieces
 * are still added and the result code reports it.
 */
#include "distrib/executor.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"

namespace vorlun {
namespace {

constexpr size_t kMaxParts = 10;
constexpr size_t kExpansionMax = 1023;

}  // namespace

// One quote at most goes from each end, independently. The second empty test is needed because a
// lone quote is already gone after the first line.
std::string StripQuotes(std::string_view text) {
  if (!text.empty() && text.back() == '\'') text.remove_suffix(1);
  if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  return std::string(text);
}

int ExpandArgument(int lineNumber, std::string_view argument, std::string* out) {
  out->clear();
  int result = 0;
  size_t start = 0;
  // With $X holding 1, "A+$X" gives the pieces A and $X and the text A1. A plus at the very end
  // leaves start equal to the size, which still makes a valid, empty piece.
  for (size_t part = 0; part < kMaxParts && start <= argument.size(); ++part) {
    size_t plus = argument.find('+', start);
    // The tenth part takes the rest of the argument.
    if (part + 1 == kMaxParts) plus = std::string_view::npos;
    std::string piece = StripQuotes(argument.substr(start, plus == std::string_view::npos ? plus : plus - start));
    // The quotes are gone by now, so a quoted '$X' is looked up like a bare one.
    if (!piece.empty() && piece[0] == '$') {
      std::string value;
      if (GetVariable(piece, &value) == 0) {
        *out += value;
      } else {
        result = 1;
        if (g_settings.verbose) {
          WriteMessage(kMsgDetail, Fmt("Line %d: Variable '%s' does not exist.", lineNumber, UpperCased(piece).c_str()));
        }
      }
    } else if (piece.size() >= 2 && piece[0] == '%' && piece[1] == 'D') {
      *out += "<" + DateText() + ">";
    } else if (piece.size() >= 2 && piece[0] == '%' && piece[1] == 'T') {
      *out += "<" + ClockText() + ">";
    } else if (piece.size() >= 2 && piece[0] == '%' && piece[1] == 'S') {
      *out += "<" + DateText() + " " + ClockText() + ">";
    } else {
      *out += piece;
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  *out = Cut(*out, kExpansionMax);
  return result;
}

bool ExpandWord(const Line& line, size_t i, std::string* out) {
  return ExpandArgument(line.number, line.Word(i), out) == 0;
}

}  // namespace vorlun
