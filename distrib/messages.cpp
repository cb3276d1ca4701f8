/*
 * Turns a message into one time-stamped line and passes it to the console and the log. Verbose and
 * ReportError both end in WriteMessage, which alone decides where the line goes. The quiet
 * switches affect the console only; the log depends on logOn.
 */
#include "distrib/messages.h"

#include "distrib/console.h"
#include "distrib/log.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "platform/fs/error.h"
#include "platform/sync/calendar.h"

namespace vorlun {
namespace {

// Limits the text alone; the time stamp and the line end come on top.
constexpr size_t kMessageTextMax = 511;

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string ClockText() {
  plat::sync::DateTime t = plat::sync::LocalTime();
  return Fmt("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

std::string DateText() {
  plat::sync::DateTime t = plat::sync::LocalTime();
  // The remainders keep both indexes inside the tables: month 1 gives 12 % 12 = 0, January, and
  // month 12 gives 23 % 12 = 11, December.
  return Fmt("%s %s %d %d", kWeekdays[t.weekday % 7], kMonths[(t.month + 11) % 12], t.day, t.year);
}

void WriteMessage(MessageLevel level, std::string_view text) {
  std::string line = "[" + ClockText() + "] " + Cut(text, kMessageTextMax) + "\r\n";
  // Quiet mode also hides kMsgWithReason errors on the console.
  bool show = !g_settings.veryQuiet && (!g_settings.quiet || level == kMsgNotice || level == kMsgOutOfMemory);
  if (show) ConsoleWrite(line);
  if (g_settings.logOn) LogWrite(line);
}

void Verbose(std::string_view text) {
  if (g_settings.verbose) WriteMessage(kMsgDetail, text);
}

void ReportError(MessageLevel level, std::string_view text) {
  if (level == kMsgOutOfMemory) {
    WriteMessage(level, "Error: Not enough memory!");
    return;
  }
  std::string message = "Error: " + std::string(text);
  // The reason is fetched before the line is written, since console or log output could change the
  // last error. Callers must likewise report before making another platform call.
  if (level == kMsgWithReason) message += ErrorReason();
  WriteMessage(level, message);
}

const char* ErrorReason() { return ErrorReasonFor(plat::fs::LastError()); }

}  // namespace vorlun
