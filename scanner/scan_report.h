#pragma once
// The report file of a scan run (ULBREK.RPT by default): opening, the run header, the lines of
// the walk, the archive road and the list actions, the summary, printing and showing it.
#include <cstdint>
#include <ctime>
#include <string>

namespace qtx {

class CScanningDlg;

// An 8-bit text file of CR LF lines, opened for writing only and never shared.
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

  // The worker's open at the start of a run: clears the show-report flag, sets the report
  // level and writes what the options ask for. No report leaves level 0.
  void OpenForRun();
  // The open of a list button (Move to, Delete file); false when no report could be opened
  // (the level is then 0 and the action is not done).
  bool OpenForListAction();
  // Writes the run header when "Report only if infection" is on and the first infection of
  // the run was found.
  void WriteFirstInfectionHeader();

 private:
  friend void WriteReportBanner(ScanReport& report, int withSeparator);
  int m_file = -1;
};

void WriteReportBanner(ScanReport& report, int withSeparator);
void WriteReportSummary(ScanReport& report, std::time_t startTime, CScanningDlg& dialog);
// Prints ReportFileName; "Can't send report to printer" when it cannot be read.
void PrintReport();
// Starts "NOTEPAD " and ReportFileName; does not wait.
void ShowReport();
// The summary's time format with the program's month names, local time.
std::string FormatReportTime(std::time_t t);

}  // namespace qtx
