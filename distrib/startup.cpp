/*
 * Drives a whole run: parse the options, derive the names, open the log, check and load the
 * script, set the variables and interpret. Each step uses what the earlier ones left in the global
 * settings, so the order matters. All ways out go through CloseDown, which ends the log and frees
 * the lists. The exit code tells whether the script file was usable, not how its commands went.
 */
#include "distrib/startup.h"

#include <malloc.h>

#include "distrib/commands.h"
#include "distrib/console.h"
#include "distrib/log.h"
#include "distrib/messages.h"
#include "distrib/script.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/path.h"

namespace vorlun {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitBadScript = 1;

void Trace(const char* marker) {
  if (g_settings.debugTrace) ConsoleWrite(marker);
}

// Free bytes the heap holds without asking the system for more.
unsigned FreeHeapBytes() { return static_cast<unsigned>(mallinfo2().fordblks); }

}  // namespace

int RunProgram(const char* commandLine) {
  ResetRunState();
  // These lists live outside the settings, so ResetRunState does not empty them.
  FreeLibraries();
  FreeScript();
  FreeVariables();
  // Set ahead of the options, so a $UPDATED word on the command line is applied after it.
  SetVariable("$UPDATED", "NO");

  // A null command line counts as an empty one, which leads to the usage text.
  ParseOptions(CommandWords(commandLine ? commandLine : ""));
  Trace("(01)\r\n");
  SetupFileNames();
  OpenLog();
  Trace("(02)\r\n");
  if (!g_settings.veryQuiet) ShowBanner();
  if (g_settings.help) {
    ShowUsage();
    CloseDown();
    return kExitDone;
  }

  switch (CheckScriptFormat()) {
    case ScriptFormat::kKjp:
      Trace("(03)\r\n");
      LoadScript();
      WriteMessage(kMsgNotice, "Reading KJP-script");
      break;
    case ScriptFormat::kObsolete:
      ReportError(kMsgNotice, "This is an obsolete file format, previously used with 'QTXUPD'!");
      CloseDown();
      return kExitBadScript;
    // CheckScriptFormat has already reported the reason.
    default:
      CloseDown();
      return kExitBadScript;
  }

  std::string start = plat::fs::CurrentDirectory();
  // "C:\KJP\" becomes "C:\KJP", but a root such as "C:\" keeps its backslash, because "C:" alone
  // means the current folder of that drive.
  if (start.size() > 3 && start.back() == '\\') start.pop_back();
  SetVariable("$STARTPATH", start);

  std::string preset;
  // A $SYSTEM preset skips InitSystemVariables as a whole, not just for that one variable.
  if (GetVariable("$SYSTEM", &preset) == 0) {
    WriteMessage(kMsgDetail, "Warning: '$SYSTEM' variable manually set by command line option!");
  } else {
    InitSystemVariables();
  }
  Trace("(04)\r\n");

  WriteMessage(kMsgNotice, "Interpreting script");
  if (g_settings.debugTrace) ConsoleWrite(Fmt("Memory available: %u\r\n", FreeHeapBytes()));
  RunScript();
  Trace("(05)\r\n");
  WriteMessage(kMsgNotice, "Script finished");
  CloseDown();
  return kExitDone;
}

}  // namespace vorlun
