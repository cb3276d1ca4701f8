/*
 * Keeps the one log handle and writes header, message lines and trailer through it. OpenLog needs
 * the settings and the log name in place; after that LogWrite receives finished lines from
 * WriteMessage until CloseLog ends the file. A failed write clears logOn before it is reported,
 * because ReportError comes back through WriteMessage, which would otherwise send the report to
 * the failing log again and recurse.
 */
#include "distrib/log.h"

#include <string>

#include "distrib/commands.h"
#include "distrib/messages.h"
#include "distrib/script.h"
#include "distrib/settings.h"
#include "distrib/text.h"
#include "distrib/variables.h"
#include "platform/fs/file.h"

namespace vorlun {
namespace {

plat::fs::FileHandle g_log = plat::fs::kInvalidFile;

// A write that takes only part of the text counts as failed too.
bool WriteAll(std::string_view text) {
  uint32_t done = 0;
  bool ok = plat::fs::WriteFile(g_log, text.data(), static_cast<uint32_t>(text.size()), &done);
  return ok && done == text.size();
}

std::string Dashes() { return std::string(46, '-'); }

}  // namespace

bool LogIsOpen() { return g_log != plat::fs::kInvalidFile; }

void OpenLog() {
  if (!g_settings.logOn || LogIsOpen()) return;
  using plat::fs::Disposition;
  g_log = plat::fs::OpenFile(g_names.logName, plat::fs::kAccessWrite, plat::fs::kShareRead,
                             g_settings.append ? Disposition::kOpenAlways : Disposition::kCreateAlways);
  if (!LogIsOpen()) {
    g_settings.logOn = 0;
    ReportError(kMsgWithReason, Fmt("Cannot open log file: '%s', ", g_names.logName.c_str()));
    return;
  }
  // Append mode keeps the earlier log, so the header has to go behind its last byte.
  if (g_settings.append) plat::fs::SeekFile(g_log, 0, plat::fs::kSeekEnd);
  std::string header = std::string("ULBREK\r\nVORLUN Software Distribution Tool version ") + kVersionText + "\r\n" +
                       kCopyrightLine + "\r\n\r\n" + "Log started: " + DateText() + " at " + ClockText() + "\r\n" +
                       Dashes() + "\r\n";
  // The handle stays open after a failed header, and CloseLog still releases it later.
  if (!WriteAll(header)) {
    g_settings.logOn = 0;
    ReportError(kMsgNotice, Fmt("Cannot write to log file: '%s'", g_names.logName.c_str()));
  }
}

void LogWrite(std::string_view line) {
  if (!LogIsOpen()) return;
  if (!WriteAll(line)) {
    g_settings.logOn = 0;  // report once, to the console only
    ReportError(kMsgNotice, Fmt("Cannot write to log file: '%s'", g_names.logName.c_str()));
  }
}

void CloseLog() {
  if (!LogIsOpen()) return;
  std::string trailer = "\r\n" + Dashes() + "\r\nLog terminated: " + DateText() + " at " + ClockText() + "\r\n\r\n\r\n";
  if (!WriteAll(trailer)) {
    g_settings.logOn = 0;
    ReportError(kMsgDetail, Fmt("Cannot write to log file: '%s'", g_names.logName.c_str()));
  }
  plat::fs::CloseFile(g_log);
  // Makes LogIsOpen false again, so a second CloseLog does nothing and OpenLog can open a new log.
  g_log = plat::fs::kInvalidFile;
}

void CloseDown() {
  CloseLog();
  FreeLibraries();
  FreeScript();
  FreeVariables();
}

}  // namespace vorlun
