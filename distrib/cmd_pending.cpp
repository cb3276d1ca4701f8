// Commands whose own files are still to come: each answers that it is not built yet and fails,
// so a script sees $ERROR = TRUE.
#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/settings.h"
#include "distrib/text.h"

namespace vorlun {
namespace {

int NotBuiltYet(const Line& line) {
  ReportError(1, Fmt("Line %d: '%s' not built yet!", line.number, line.Word(0).c_str()));
  g_errorFlag = true;
  return kLineDone;
}

}  // namespace

int CmdInsert(Line& line) { return NotBuiltYet(line); }
int CmdRemove(Line& line) { return NotBuiltYet(line); }
int CmdReplace(Line& line) { return NotBuiltYet(line); }
int CmdSetIni(Line& line) { return NotBuiltYet(line); }
int CmdGetIni(Line& line) { return NotBuiltYet(line); }


}  // namespace vorlun
