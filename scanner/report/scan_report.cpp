/*
 * Keeps the report file of a scan from opening to printing. OpenForRun picks the file and the
 * report level and registers the report in g_runReport; while it stays open, OpenForListAction
 * borrows it through m_through, so both write to one file handle under g_reportMutex. The summary
 * is put together from the counters and the run's options and goes out through the same Write.
 * PrintReport later reads the file back by the name held in the options, which is why the open
 * methods store any changed name there.
 */
#include "scanner/report/scan_report.h"

#include <mutex>

#include "engine/engine_records.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/path.h"
#include "platform/sync/calendar.h"
#include "platform/sync/clock.h"
#include "platform/ui/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui.h"
#include "scanner/app/engine_startup.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/report/report_printer.h"
#include "scanner/run/scan_run.h"
#include "scanner/run/scan_strings.h"

namespace qtx {
namespace {

namespace fs = plat::fs;

// Guards g_runReport and is held by Write, SeekToEnd and Close. It is not recursive, so code
// holding it must not call those methods; the open methods take it in an inner scope for that
// reason.
std::mutex g_reportMutex;
ScanReport* g_runReport = nullptr;  // the worker's report while it is open

constexpr const char* kFallbackName = "ULBREK.RPT";

bool Exists(const std::string& dosPath) { return fs::GetAttributes(dosPath) != fs::kInvalidAttributes; }

// Pads the number to six places, so 42 follows its label as "    42". The buffer has room for the
// longest int32_t, 11 characters and the terminator.
std::string CounterLine(int label, int32_t value) {
  char number[16];
  plat::core::FormatBounded(number, sizeof number, "%6d", value);
  return ScanString(label) + number + "\r\n";
}

}  // namespace

// bufferSize counts a terminator, as a C buffer would: 10 keeps at most 9 characters. With 0 the
// text is not cut.
std::string ScanString(int id, size_t bufferSize) {
  std::string s = plat::ui::LoadString(0, id);
  if (bufferSize && s.size() >= bufferSize) s.resize(bufferSize - 1);
  return s;
}

ScanReport::~ScanReport() { Close(); }

bool ScanReport::IsOpen() const { return m_through ? m_through->IsOpen() : m_file != fs::kInvalidFile; }

// Text for a closed report is dropped silently. Errors are recorded on the report that owns the
// file, so a list action's failed write shows in the run report's WriteError.
void ScanReport::Write(const std::string& text) {
  std::lock_guard<std::mutex> lk(g_reportMutex);
  ScanReport& target = m_through ? *m_through : *this;
  if (target.m_file == fs::kInvalidFile) return;
  uint32_t done = 0;
  // A short count fails as well, even when the call succeeds; if LastError is then 0, disk full is
  // recorded. Only the first error is kept.
  if (!fs::WriteFile(target.m_file, text.data(), static_cast<uint32_t>(text.size()), &done) || done != text.size())
    if (!target.m_writeError) target.m_writeError = fs::LastError() ? fs::LastError() : fs::kErrorDiskFull;
}

void ScanReport::WriteLine(const std::string& text) { Write(text + "\r\n"); }

void ScanReport::SeekToEnd() {
  std::lock_guard<std::mutex> lk(g_reportMutex);
  ScanReport& target = m_through ? *m_through : *this;
  if (target.m_file != fs::kInvalidFile) fs::SeekFile(target.m_file, 0, fs::kSeekEnd);
}

// A borrowing report just lets go, and the file stays open for its owner. The owner leaves
// g_runReport under the same lock that closes the file, so no list action can pick up a closing
// report. One that has already borrowed it finds an invalid handle, and its writes are dropped.
void ScanReport::Close() {
  std::lock_guard<std::mutex> lk(g_reportMutex);
  if (m_through) {
    m_through = nullptr;
    return;
  }
  if (g_runReport == this) g_runReport = nullptr;
  if (m_file != fs::kInvalidFile) fs::CloseFile(m_file);
  m_file = fs::kInvalidFile;
}

bool ScanReport::OpenFile(const std::string& dosPath, bool create) {
  m_file = fs::OpenFile(dosPath, fs::kAccessWrite, fs::kShareNone,
                        create ? fs::Disposition::kCreateAlways : fs::Disposition::kOpenExisting);
  return m_file != fs::kInvalidFile;
}

void ScanReport::OpenForRun() {
  Close();
  // Reset before the first return, so that a run without a report, or one whose file cannot be
  // opened, ends with level kNone.
  g_scanRun.showReport = 0;
  g_scanRun.reportLevel = ReportLevel::kNone;
  RunOptions& run = g_scanRun.options;
  const OptionFlags& o = run.flags;
  if (!o.ReportToPrinter && !o.ReportToFile) return;
  std::string name = run.ReportFileName();
  // A bare name is tied to the current directory: "ULBREK.RPT" in C:\SCAN becomes
  // "C:\SCAN\ULBREK.RPT". The full name is stored back, so later readers find the same file even
  // if the current directory changes.
  if (name.find('\\') == std::string::npos) {
    std::string dir = fs::CurrentDirectory();
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    run.SetReportFileName(dir + name);
    name = run.ReportFileName();
  }
  // A missing file has to be created even when appending, because the other disposition opens
  // existing files only.
  const bool create = o.OverwritePreviousReport || !Exists(name);
  if (!OpenFile(name, create)) {
    run.SetReportFileName(kFallbackName);
    if (!OpenFile(kFallbackName, true)) return;
  }
  {
    std::lock_guard<std::mutex> lk(g_reportMutex);
    g_runReport = this;
  }
  // The first match wins: infections only beats the log options, and files beat directories when
  // both are set. With none of them set the level is still kInfections.
  g_scanRun.reportLevel = o.ReportOnlyIfInfection ? ReportLevel::kInfections
                          : o.LogFiles               ? ReportLevel::kFiles
                          : o.LogDirectories         ? ReportLevel::kDirectories
                                                     : ReportLevel::kInfections;
  // The file is open but gets no header yet; WriteFirstInfectionHeader adds it if an infection
  // turns up.
  if (o.ReportOnlyIfInfection) return;
  if (!o.OverwritePreviousReport) {
    SeekToEnd();
    WriteLine("<<<");
    WriteReportBanner(*this, 1);
  } else {
    WriteReportBanner(*this, 0);
  }
}

bool ScanReport::OpenForListAction() {
  Close();
  {
    std::lock_guard<std::mutex> lk(g_reportMutex);
    // Checked and borrowed under the lock, so the run cannot close its report in between.
    if (g_runReport && g_runReport != this && g_runReport->m_file != fs::kInvalidFile) {
      m_through = g_runReport;
      return true;
    }
  }
  // The run's report is closed: append to the file. The fallback is opened, never emptied.
  if (!OpenFile(g_scanRun.options.ReportFileName(), false)) {
    g_scanRun.options.SetReportFileName(kFallbackName);
    // kOpenAlways creates the fallback when it is missing but keeps what it already holds, unlike
    // the create path of OpenFile.
    m_file = fs::OpenFile(kFallbackName, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kOpenAlways);
    if (m_file == fs::kInvalidFile) {
      g_scanRun.reportLevel = ReportLevel::kNone;
      return false;
    }
  }
  SeekToEnd();
  return true;
}

// Writes what OpenForRun skipped for an infections-only report, with the same choice between
// appending and a fresh file.
void ScanReport::WriteFirstInfectionHeader() {
  if (!g_scanRun.options.flags.OverwritePreviousReport) {
    SeekToEnd();
    WriteLine("<<<");
    WriteReportBanner(*this, 1);
  } else {
    WriteReportBanner(*this, 0);
  }
}

// The level alone is not enough, since an infections-only run has level kInfections too.
bool ReportTakesNotes() {
  return g_scanRun.reportLevel >= ReportLevel::kInfections && !g_scanRun.options.flags.ReportOnlyIfInfection;
}

void WriteReportBanner(ScanReport& report, int withSeparator) {
  std::string text;
  if (withSeparator == 1) text += "<<<\r\n";
  text += ScanString(kIdsReportHeader) + "V.4.35 \r\n<\r\n";
  report.Write(text);
}

std::string FormatReportTime(std::time_t t) {
  const plat::sync::DateTime d = plat::sync::LocalTimeAt(static_cast<int64_t>(t) * 1000);
  const char* month = g_monthNames[(d.month - 1) % 12];
  char text[80];
  // The first month's name tells the language of the loaded texts: English puts the month before
  // the day, as in "March 5.", and others the day first.
  if (std::string(g_monthNames[0]) == "January")
    plat::core::FormatBounded(text, sizeof text, "%s %d. %04d %02d:%02d", month, d.day, d.year, d.hour, d.minute);
  else
    plat::core::FormatBounded(text, sizeof text, "%d. %s %04d %02d:%02d", d.day, month, d.year, d.hour, d.minute);
  return text;
}

void WriteReportSummary(ScanReport& report, std::time_t startTime, CScanningDlg& dialog) {
  WriteReportSummary(report, startTime, dialog.m_counters);
}

// The whole summary is built as one string and sent in a single Write, so lines of a list action
// cannot land in the middle of it.
void WriteReportSummary(ScanReport& report, std::time_t startTime, const ScanCounters& c) {
  const std::time_t now = static_cast<std::time_t>(plat::sync::Clock::NowMs() / 1000);
  std::string s = "\r\n<\r\n";
  s += ScanString(kIdsSummaryTitle) + "\r\n" + std::string(57, '-') + "\r\n\r\n";
  s += ScanString(kIdsScanSummary) + "\r\n";
  s += ScanString(kIdsStartedAt) + FormatReportTime(startTime) + "\r\n";
  s += ScanString(kIdsFinishedAt) + FormatReportTime(now) + "\r\n";
  // The cast keeps the low 16 bits, so the count prints as 0 to 65535.
  s += CounterLine(kIdsVariants, static_cast<uint16_t>(g_engineInfo.variantCount)) + "\r\n";
  s += ScanString(kIdsScanningResults) + "\r\n";
  s += CounterLine(kIdsFilesFound, c.filesFound);
  s += CounterLine(kIdsFilesScanned, c.filesScanned);
  s += CounterLine(kIdsComFiles, c.comFiles);
  s += CounterLine(kIdsExeFiles, c.exeFiles);
  s += CounterLine(kIdsOvFiles, c.ovFiles);
  s += CounterLine(kIdsDllFiles, c.dllFiles);
  s += CounterLine(kIdsSysFiles, c.sysFiles);
  s += CounterLine(kIdsDoFiles, c.doFiles);
  s += CounterLine(kIdsXlFiles, c.xlFiles);
  s += CounterLine(kIdsOtherFiles, c.otherTypes);
  s += CounterLine(kIdsNotOpenedFiles, c.filesNotOpened);
  // Only a walk that left something out (each one named by a note above) has this line.
  if (c.notScanned > 0) s += CounterLine(kIdsNotScanned, c.notScanned);
  s += CounterLine(kIdsInfections, c.infections) + "\r\n";
  s += ScanString(kIdsOptionsUsed) + "\r\n";
  s += ScanString(kIdsOptExecutables) + "\r\n";
  s += ScanString(g_scanRun.bootAreasScanned ? kIdsOptBootScanned : kIdsOptBootNotScanned) + "\r\n";
  if (g_scanRun.options.flags.ScanArchives) {
    if (g_scanRun.anyDecompressed) s += ScanString(kIdsOptArcDecompressed) + g_scanRun.decompressedExtensions + "\r\n";
    if (g_scanRun.anyNotDecompressed)
      s += ScanString(kIdsOptArcNotDecompressed) + g_scanRun.notDecompressedExtensions + "\r\n";
  }
  if (g_scanRun.options.flags.LookForExeHeader) s += ScanString(kIdsOptExeHeader) + "\r\n";
  s += "\r\n";
  std::string copyright = ScanString(kIdsCopyright);
  size_t lf = copyright.find('\n');
  if (lf != std::string::npos) copyright[lf] = ' ';
  s += copyright + "\r\n";
  report.Write(s);
}

std::vector<std::vector<std::string>> PrintPages(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  const size_t end = text.size();
  while (at < end) {
    size_t stop = text.find('\r', at);
    if (stop == std::string::npos) stop = end;
    // Cuts a long line without skipping anything: 250 characters give lines of 100, 100 and 50.
    if (stop - at > 100) stop = at + 100;
    lines.push_back(text.substr(at, stop - at));
    at = stop;
    // The CR that ends the line is the line's own; further CRs in the run are empty lines.
    bool first = true;
    // Also guarantees progress, since an empty line stops on its own CR, which is consumed here.
    // "A\r\n\r\nB" gives "A", an empty line and "B". The unsigned cast keeps characters from 0x80
    // up from counting as control characters.
    while (at < end && static_cast<unsigned char>(text[at]) < 0x20) {
      if (text[at] == '\r') {
        if (!first) lines.emplace_back();
        first = false;
      }
      ++at;
    }
  }
  std::vector<std::vector<std::string>> pages;
  // 130 lines make pages of 60, 60 and 10; the min keeps the last range inside the vector.
  for (size_t i = 0; i < lines.size(); i += 60)
    pages.emplace_back(lines.begin() + static_cast<long>(i),
                       lines.begin() + static_cast<long>(std::min(lines.size(), i + 60)));
  return pages;
}

void PrintReport() {
  std::string text;
  const fs::FileHandle f =
      fs::OpenFile(g_scanRun.options.ReportFileName(), fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  bool read = f != fs::kInvalidFile;
  if (read) {
    const int64_t size = fs::FileSize(f);
    // The limit of 1 GiB keeps the size within the uint32_t that ReadFile takes.
    read = size >= 0 && size < (int64_t{1} << 30);
    if (read) {
      text.resize(static_cast<size_t>(size));
      uint32_t done = 0;
      read = fs::ReadFile(f, text.data(), static_cast<uint32_t>(text.size()), &done);
      text.resize(done);
    }
    fs::CloseFile(f);
  }
  if (!read) {
    plat::ui::MessageBox(0, ScanString(kIdsCantPrintReport), "", plat::ui::MB_OK);
    return;
  }
  plat::ui::PrintDialog pd;
  pd.flags = plat::ui::PD_RETURNDEFAULT | plat::ui::PD_RETURNDC;
  // Without a device context nothing is printed, and SendPagesToPrinter is not reached either.
  if (!plat::ui::PrintDlg(pd) || !pd.dc) return;
  const plat::ui::Dc dc = pd.dc;
  const auto pages = PrintPages(text);
  if (plat::ui::StartDoc(dc, "") > 0) {
    const plat::ui::TextMetrics tm = plat::ui::GetTextMetrics(dc);
    const int lineHeight = tm.height + tm.externalLeading;
    // Line i is drawn at 100 + i * lineHeight, so with a height of 20 the fourth line is at 160.
    // The 60-line page is fixed and not fitted to the paper.
    for (const auto& page : pages) {
      plat::ui::StartPage(dc);
      for (size_t i = 0; i < page.size(); ++i)
        plat::ui::TextOut(dc, 100, 100 + static_cast<int>(i) * lineHeight, page[i]);
      plat::ui::EndPage(dc);
    }
    plat::ui::EndDoc(dc);
  }
  // Runs even when StartDoc failed, with the same pages; its result is not used.
  SendPagesToPrinter(pages, g_scanRun.options.ReportFileName());
}

void ShowReport() { plat::ui::StartViewer("NOTEPAD " + g_scanRun.options.ReportFileName()); }

}  // namespace qtx
