/*
 * Starts the program a script line names and leaves the outcome in $RETURNVALUE. The words after
 * the program become its arguments, up to the first empty word or NOWAIT. A failed start is
 * reported with a reason and raises the error flag, yet the line still counts as done.
 */
#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/proc/last_error.h"
#include "platform/proc/process.h"

namespace vorlun {
namespace {

const char* StartFailure(uint32_t error) {
  switch (error) {
    case plat::proc::kErrorFileNotFound:
    case plat::proc::kErrorPathNotFound: return "cannot find executable!";
    case plat::proc::kErrorFilenameTooLong: return "argument list too big!";
    case plat::proc::kErrorNotEnoughMemory: return "not enough memory to execute program!";
    case plat::proc::kErrorInvalidParameter: return "invalid MODE argument!";
    default: return "unknown error!";
  }
}

}  // namespace

LineResult CmdRun(Line& line) {
  std::string program;
  if (!ExpandWord(line, 1, &program)) return kLineMissingVariable;
  // Words 2 to 4 are expanded in place for the loop below; later words are taken as the line holds
  // them.
  for (size_t i = 2; i <= 4; ++i) {
    std::string expanded;
    if (!ExpandWord(line, i, &expanded)) return kLineMissingVariable;
    line.words[i] = Cut(expanded, kWordMax);
  }
  std::string arguments;
  bool noWait = false;
  for (size_t i = 2; i < kWordCount && !line.Word(i).empty(); ++i) {
    std::string word = StripQuotes(line.Word(i));
    if (EqualNoCase(word, "nowait")) {
      noWait = true;
      break;
    }
    // Each word brings its own leading blank, so X.EXE with A and NOWAIT starts as "X.EXE A".
    arguments += " " + word;
  }
  Verbose(Fmt("Running '%s %s'.", program.c_str(), arguments.c_str()));

  plat::proc::Process process = plat::proc::StartProcess(program + arguments);
  if (!process.Valid()) {
    const char* reason = StartFailure(plat::proc::LastError());
    ReportError(kMsgDetail, Fmt("Line %d: Cannot RUN '%s %s', %s", line.number, program.c_str(), arguments.c_str(), reason));
    g_errorFlag = true;
    return kLineDone;
  }
  if (noWait) {
    // No exit code exists yet, so the script gets the process id.
    SetVariable("$RETURNVALUE", Fmt("%d", process.Id()));
  } else {
    process.Wait();
    SetVariable("$RETURNVALUE", Fmt("%u", process.ExitCode()));
  }
  return kLineDone;
}

}  // namespace vorlun
