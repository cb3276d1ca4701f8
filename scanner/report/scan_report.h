#pragma once
// The report file of a scan run (ULBREK.RPT by default): opening, the run header, the lines of
// the walk, the archive road and the list actions, the summary, printing and showing it.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/fs/file.h"

namespace qtx {

class CScanningDlg;
struct ScanCounters;

// An 8-bit text file of CR LF lines, opened for writing only and never shared.
//
// While a run's report is open (the worker's, from OpenForRun to Close), a list action's
// report (OpenForListAction) writes through it instead of opening the file a second time, so
// the lines land in the run's report and ULBREK.RPT is never made anew. Writes are serialised.
class ScanReport {
 public:
  ScanReport() = default;
  ~ScanReport();
  ScanReport(const ScanReport&) = delete;
  ScanReport& operator=(const ScanReport&) = delete;

  bool IsOpen() const;
  // Writes text as it stands (the caller adds CR LF where a line ends).
  void Write(const std::string& text);
  // Writes text followed by CR LF.
  void WriteLine(const std::string& text);
  void SeekToEnd();
  void Close();
  // False once a write did not go through whole (a full disk); the reason in LastError terms.
  bool WrittenWhole() const { return m_writeError == 0; }
  uint32_t WriteError() const { return m_writeError; }

  // The worker's open at the start of a run: clears the show-report flag, sets the report
  // level and writes what the options ask for. No report leaves level 0.
  void OpenForRun();
  // The open of a list button (Move to, Delete file); false when no report could be opened
  // (the level is then 0 and the action is not done). Positioned at the end.
  bool OpenForListAction();
  // Writes the run header when "Report only if infection" is on and the first infection of
  // the run was found.
  void WriteFirstInfectionHeader();

 private:
  friend void WriteReportBanner(ScanReport& report, int withSeparator);
// Whether the run's report takes the walk's notes: one is open, and not for infections only.
bool ReportTakesNotes();
  bool OpenFile(const std::string& dosPath, bool create);
  plat::fs::FileHandle m_file = plat::fs::kInvalidFile;
  ScanReport* m_through = nullptr;  // the run's open report a list action writes through
  uint32_t m_writeError = 0;
};

void WriteReportBanner(ScanReport& report, int withSeparator);
// Whether the run's report takes the walk's notes: one is open, and not for infections only.
bool ReportTakesNotes();
void WriteReportSummary(ScanReport& report, std::time_t startTime, CScanningDlg& dialog);
void WriteReportSummary(ScanReport& report, std::time_t startTime, const ScanCounters& counters);
// Prints ReportFileName; "Can't send report to printer" when it cannot be read.
void PrintReport();
// Starts "NOTEPAD " and ReportFileName; does not wait.
void ShowReport();
// The summary's time format with the program's month names, local time.
std::string FormatReportTime(std::time_t t);
// The report text laid out as the printer gets it: at most 100 characters a line, 60 lines a
// page; a control run after a line adds one empty line per CR in it.
std::vector<std::vector<std::string>> PrintPages(const std::string& text);

}  // namespace qtx
