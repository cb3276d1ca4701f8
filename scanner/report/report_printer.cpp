/*
 * Joins laid-out pages into one text and delivers it by one of two routes. SendPagesToPrinter
 * looks up the printer name first and, if there is one, returns whatever RunLp reports, with no
 * fall back to the file. Otherwise it derives a host path from the report's DOS path and writes
 * the same text there.
 */
#include "scanner/report/report_printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"

namespace qtx {
namespace {

// Runs lp with the printer name as one argument (no shell) and the text on its input.
bool RunLp(const std::string& printer, const std::string& text) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    dup2(fds[0], 0);
    close(fds[0]);
    // A write end left open here would keep lp from ever seeing the end of its input.
    close(fds[1]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 1);
    execlp("lp", "lp", "-d", printer.c_str(), "-s", static_cast<char*>(nullptr));
    // Reached only when lp could not be started; 127 then makes RunLp return false.
    _exit(127);
  }
  close(fds[0]);
  size_t at = 0;
  while (at < text.size()) {
    ssize_t n = write(fds[1], text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  // Ends lp's input. This has to come before waitpid, or both processes would wait for each other.
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return at == text.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string PrintedText(const std::vector<std::vector<std::string>>& pages) {
  std::string text;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p) text += '\f';
    for (const std::string& line : pages[p]) text += line + "\n";
  }
  return text;
}

bool SendPagesToPrinter(const std::vector<std::vector<std::string>>& pages, const std::string& reportDosPath) {
  const std::string text = PrintedText(pages);
  const std::string printer = plat::ini::GetString(plat::root::HostPath("system.ini"), "printer", "Default", "");
  if (!printer.empty()) return RunLp(printer, text);
  std::string host = plat::fs::HostFromDos(reportDosPath).value_or("");
  if (host.empty()) return false;
  // A dot counts only after the last slash: "/a.b/REPORT" becomes "/a.b/REPORT.PRN", and
  // "/a/ULBREK.RPT" becomes "/a/ULBREK.PRN".
  size_t slash = host.rfind('/'), dot = host.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) host.resize(dot);
  host += ".PRN";
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that the file is closed after a short write too, and a failed final
  // flush counts as failure.
  return std::fclose(f) == 0 && ok;
}

}  // namespace qtx
