/*
 * Carries out GOTO and OPTION. GOTO only records the upper-cased label, cut to 29 characters,
 * clears the error flag and leaves the move itself to whoever receives kLineJump. OPTION changes
 * the shared g_settings by the first word it recognises.
 */
#include "distrib/commands.h"
#include "distrib/log.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"

namespace vorlun {
namespace {

constexpr size_t kLabelMax = 29;

}  // namespace

LineResult CmdGoto(Line& line) {
  g_gotoLabel = Cut(UpperCased(line.Word(1)), kLabelMax);
  g_errorFlag = false;
  return kLineJump;
}

LineResult CmdOption(Line& line) {
  std::string word = UpperCased(line.Word(1));
  RunSettings& s = g_settings;
  // Longer words first: VERYQUIET holds QUIET, NOSINGLE holds SINGLE.
  if (Contains(word, "VERYQUIET")) {
    s.quiet = s.veryQuiet = 1;
  } else if (Contains(word, "QUIET")) {
    s.quiet = 1;
  } else if (Contains(word, "VERBOSE")) {
    s.verbose = 1;
  } else if (Contains(word, "NORMAL")) {
    // Single stepping, logging and appending keep their state here.
    s.verbose = s.quiet = s.veryQuiet = s.noSound = 0;
  } else if (Contains(word, "NOSINGLE")) {
    s.singleStep = 0;
  } else if (Contains(word, "SINGLE")) {
    s.singleStep = 1;
  } else if (Contains(word, "LOG")) {
    // A repeated LOG must not open the log a second time.
    if (!s.logOn) {
      s.logOn = 1;
      OpenLog();
    }
  } else if (Contains(word, "APPEND")) {
    s.append = 1;
  } else if (Contains(word, "NOSOUND")) {
    s.noSound = 1;
  } else {
    // An unknown option raises the error flag, yet the line still counts as done.
    ReportError(kMsgNotice, Fmt("Line %d: Unknown option '%s'!", line.number, word.c_str()));
    g_errorFlag = true;
  }
  return kLineDone;
}

}  // namespace vorlun
