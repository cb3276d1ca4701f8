/*
 * Runs one scan on a worker thread, from the boot areas through the file walk to the report,
 * printing and closing dialogs. ScanThreadProc drives the order: it waits for the start event,
 * scans either the selected drives or one path, publishes the result to the dialog, applies the
 * delete and move options, then finishes the report. Boot infections pass through
 * HandleBootInfection, which sends the alerts and fills the dialog's list and log, and
 * ScanBootAreas later reads that log back for the report. Options, flags and results travel in
 * g_scanRun, so the order of writes to it matters.
 */
#include "scanner/run/scan_thread.h"

#include <cctype>
#include <cstring>

#include "alerts/ipxclient/ipx_alert_client.h"
#include "engine/boot_memory_check.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "platform/fs/volume.h"
#include "platform/sync/clock.h"
#include "platform/sync/wait.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/app/main_frame.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/report/scan_report.h"
#include "scanner/run/scan_strings.h"
#include "scanner/run/unattended_run.h"
#include "scanner/scheduler/scheduler.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {

namespace {

namespace ui = plat::ui;
namespace fs = plat::fs;

constexpr uint32_t kProgressTimer = 123;

// Whole seconds, with the fraction dropped: 1999 ms gives 1.
int64_t NowSeconds() { return plat::sync::Clock::NowMs() / 1000; }

// A report is asked for and its file is open.
bool ReportOpen() {
  // Being asked for is not enough: the level must also have reached kInfections, so a run left at
  // a lower level writes nothing.
  const bool asked = g_scanRun.options.flags.ReportToPrinter || g_scanRun.options.flags.ReportToFile;
  return asked && g_scanRun.reportLevel >= ReportLevel::kInfections;
}

// Lets through removable and fixed drives; a selected drive of another type gets no boot check but
// is still walked for files.
bool BootCheckedDrive(char letter) {
  const std::string root = std::string(1, letter) + ":\\";
  const fs::DriveType type = fs::GetDriveType(root);
  return type == fs::DriveType::kRemovable || type == fs::DriveType::kFixed;
}

// Alerts, the dialog, the count, the list and the log of one infected boot area; true when the
// user chose Cancel scan.
bool HandleBootInfection(char letter, const engine::DriveAreaList& areas, CScanningDlg& dialog) {
  const engine::VirusResult result = g_virusResult;
  const uint32_t flags = result.resultFlags;
  const std::string rawName(plat::core::FieldText(result.name));
  // An infected index outside the area table is reported as a boot sector instead of being used to
  // read past the array.
  const uint8_t area =
      areas.infectedIndex < engine::kMaxDriveAreas ? areas.areas[areas.infectedIndex].kind : engine::kAreaBootSector;
  const char drive[2] = {letter, '\0'};
  if (g_ipxAlerts.running && g_ipxAlerts.buffer)
    ipxclient::IpxAlertSend(g_ipxAlerts.size, g_ipxAlerts.buffer, static_cast<uint32_t>(NowSeconds()),
                            static_cast<uint32_t>(rawName.size()), rawName.c_str(), IpxFlagOf(flags),
                            area == engine::kAreaMasterBoot ? ipxclient::kObjectMasterBoot : ipxclient::kObjectBootSector, 1,
                            drive);
  SendTrapAlert(drive, "Boot Sector", TrapNumberOf(flags));

  // The line holds no path, so its markers can only be the name's.
  std::string line = BootLogLine(letter, area, rawName);
  std::string name = rawName;
  if (line.find('[') != std::string::npos) {
    DecorateVirusName(line);
    DecorateVirusName(name);
  }
  // With DontStopOnVirus set no dialog opens, so cancel stays false and the remaining drives are
  // checked.
  bool cancel = false;
  if (!g_scanRun.options.flags.DontStopOnVirus) {
    CVirusFoundDlg found(line);
    cancel = found.DoModal() == CVirusFoundDlg::kCancelScan;
  }
  ++dialog.m_counters.infections;
  // The list shows the line up to and including its second arrow, and the name separately. For
  // "C:-> Master Boot Sector -> X" the arrows start at 2 and 24, so the location is the first 27
  // characters.
  size_t first = line.find("-> ");
  size_t second = first == std::string::npos ? std::string::npos : line.find("-> ", first + 3);
  const std::string location = second == std::string::npos ? line : line.substr(0, second + 3);
  dialog.AddInfectedItem(location.c_str(), name.c_str(), flags);
  dialog.AddLogLineSorted(line);
  return cancel;
}

// Step 9 of the worker: delete and move what the infection options say.
void AutomaticActions(ScanReport& report, CScanningDlg& dialog) {
  // A run that exits on completion acts without confirmation or result messages. Otherwise each
  // action needs its own OK, and its message tells whether every entry was handled. Deleting comes
  // before moving in both cases.
  if (g_scanRun.options.flags.ExitUponCompletion) {
    if (g_scanRun.options.flags.DeleteInfected) dialog.DeleteInfectedFiles(report);
    if (g_scanRun.options.flags.MoveInfected) dialog.MoveInfectedFiles(report);
    return;
  }
  if (g_scanRun.options.flags.DeleteInfected) {
    CDeleteInfectedDlg ask;
    if (ask.DoModal() == ui::IDOK) {
      const bool all = dialog.DeleteInfectedFiles(report) == ListActionResult::kAllHandled;
      ui::MessageBox(0, ScanString(all ? kIdsFilesDeleted : kIdsFilesNotDeleted), "", ui::MB_OK);
    }
  }
  if (g_scanRun.options.flags.MoveInfected) {
    CMoveInfectedDlg ask;
    if (ask.DoModal() == ui::IDOK) {
      const bool all = dialog.MoveInfectedFiles(report) == ListActionResult::kAllHandled;
      ui::MessageBox(0, ScanString(all ? kIdsFilesMoved : kIdsFilesNotMoved), "", ui::MB_OK);
    }
  }
}

}  // namespace

// HandleBootInfection finds the location by the two "-> " marks, so both must stay in the text.
// Any kind other than the master boot area is named a system boot sector.
std::string BootLogLine(char letter, uint8_t areaKind, const std::string& virusName) {
  return std::string(1, letter) +
         (areaKind == engine::kAreaMasterBoot ? ":-> Master Boot Sector -> " : ":-> System Boot Sector -> ") + virusName;
}

// Appends the wildcard to a directory without doubling a trailing backslash, then roots the drive:
// "C:DIR" becomes "C:DIR\*.*" and then "C:\DIR\*.*". A single file gets no wildcard, and a null
// path counts as empty.
std::string PathTargetPattern(const char* pathText, bool singleFile) {
  std::string path = pathText ? pathText : "";
  if (!singleFile) path += (!path.empty() && path.back() == '\\') ? "*.*" : "\\*.*";
  // A drive-relative path ("C:DIR") starts at the root; a path without a drive stays as it is.
  if (path.size() >= 2 && path[1] == ':' && (path.size() < 3 || path[2] != '\\'))
    path = path.substr(0, 2) + "\\" + path.substr(2);
  return path;
}

// Only drive runs with a percentage can say how far they got; their table text serves as the
// format for abortPercentage, and the 50-byte buffer bounds the result.
std::string RunStatusText(ScanResult walkResult) {
  if (walkResult == ScanResult::kDone) return ScanString(kIdsScanCompleted, 50);
  if (g_scanRun.targetMode != TargetMode::kDrivesWithPercentage) return ScanString(kIdsScanAbortedByUser, 50);
  char text[50];
  plat::core::FormatBounded(text, sizeof text, ScanString(kIdsScanAbortedAt, 50).c_str(),
                            static_cast<int>(g_scanRun.abortPercentage));
  return text;
}

bool ScanBootAreas(const std::string& selection, ScanReport& report, CScanningDlg& dialog) {
  std::string bootText = ScanString(kIdsScanningSystemAreas);
  engine::DriveAreaList areas{};
  bool cancel = false;
  for (char letter : selection) {
    if (!BootCheckedDrive(letter)) continue;
    // The result record is shared by all drives, so flags from the previous drive are cleared
    // before the next check.
    g_virusResult.resultFlags = 0;
    const std::string driveText = std::string(1, letter) + ":\\*.*";
    engine::DriveCheckRecord request{driveText.c_str(), 0};
    if (engine::ScanDriveAreas(&request, &areas, &g_virusResult) == 0 && request.status == engine::kStatusVirusFound)
      cancel = HandleBootInfection(letter, areas, dialog);
    uint8_t opened = 0;
    // The first byte of the area list tells whether anything was opened on this drive. It is
    // cleared after use because the list is reused, and a leftover value would count the next
    // drive as scanned.
    std::memcpy(&opened, &areas, 1);
    if (opened) {
      bootText += std::string(1, letter) + ":";
      g_scanRun.bootAreasScanned = 1;
      std::memset(&areas, 0, 1);
    }
    if (cancel) break;
  }
  bootText += "\r\n";
  // Boot areas are checked before the walk adds anything, so the log holds just their lines here.
  // The loop is also bounded by the log's size in case it is shorter than the count.
  const int infections = dialog.m_counters.infections;
  std::string block;
  if (infections > 0) {
    block = ScanString(kIdsInfectionHeading) + "\r\n";
    const std::vector<std::string> log = dialog.LogLines();
    for (int i = 0; i < infections && i < static_cast<int>(log.size()); ++i) block += log[i] + "\r\n";
    bootText += block;
  }
  // With ReportOnlyIfInfection the run header has not been written yet, so it must go out before
  // the infection block, and the list of scanned drives is left out.
  if (ReportOpen() && g_scanRun.bootAreasScanned) {
    if (!g_scanRun.options.flags.ReportOnlyIfInfection) {
      report.Write(bootText);
    } else if (infections > 0) {
      g_scanRun.showReport = 1;
      report.WriteFirstInfectionHeader();
      report.Write(block);
    }
  }
  return !cancel;
}

uint32_t ScanThreadProc(void* argument) {
  ScanThreadParams& params = *static_cast<ScanThreadParams*>(argument);
  CScanningDlg& dialog = *params.dialog;
  const std::time_t start = static_cast<std::time_t>(NowSeconds());
  ScanReport report;
  // The report is opened before the wait, but no area or file is scanned until the start event is
  // signalled.
  report.OpenForRun();
  plat::sync::Wait(params.startEvent);
  g_scanRun.bootAreasScanned = 0;

  ScanResult walk = ScanResult::kDone;
  if (params.targetKind == TargetKind::kDrives) {
    std::string& selection = g_scanRun.options.selection;
    dialog.SetSelectedAreas(selection);
    bool goOn = true;
    if (!g_scanRun.options.additional.IgnoreSystemAreas) goOn = ScanBootAreas(selection, report, dialog);
    // An empty selection falls back to drive C for the walk. The reference points into the run's
    // options, so the change stays there.
    if (selection.empty()) selection = "C";
    if (!goOn) {
      walk = ScanResult::kStopped;
    } else {
      if (ReportOpen() && !g_scanRun.options.flags.ReportOnlyIfInfection) {
        std::string line = ScanString(kIdsSearchingFiles);
        for (char letter : selection) line += std::string(1, letter) + ":";
        report.WriteLine(line);
      }
      PrepareUserTypeList();
      for (char letter : selection) {
        walk = ScanDirectory((std::string(1, letter) + ":\\*.*").c_str(), 1, report, params, dialog, 0);
        // A failed or stopped walk skips the remaining drives; otherwise the last drive's result
        // stands for the run.
        if (walk == ScanResult::kFailed || walk == ScanResult::kStopped) break;
      }
    }
  } else {
    // Paths over 24 characters are replaced by a placeholder, which the upper-casing below turns
    // into "<DIR>".
    std::string shown = std::strlen(params.path) > 24 ? "<dir>" : params.path;
    plat::core::MakeUpper(shown);
    dialog.SetSelectedAreas(shown);
    // Read before it is cleared below: the single-file mark holds for one run, and it also
    // switches recursion off.
    const bool single = g_scanRun.singleFile != 0;
    const int recurse = single ? 0 : (g_scanSubdirectories ? 1 : 0);
    const std::string pattern = PathTargetPattern(params.path, single);
    g_scanRun.singleFile = 0;
    PrepareUserTypeList();
    walk = ScanDirectory(pattern.c_str(), recurse, report, params, dialog, 0);
  }

  params.targetKind = TargetKind::kDrives;
  // Stored before the timer message is posted, so the dialog's handler can already see the final
  // result.
  dialog.m_counters.walkResult = walk;
  ui::Post(dialog.m_hWnd, ui::WM_TIMER, kProgressTimer);
  // An infection outranks the walk's own result: a stopped run that found one ends as kInfected,
  // while the status text still says it was aborted.
  const bool infected = dialog.m_counters.infections > 0;
  if (infected) {
    g_scanRun.infectionFound = 1;
    g_scanRun.runResult = ScanResult::kInfected;
  } else {
    g_scanRun.runResult = walk;
  }
  // Must run while the report is still open, since both actions receive it, and before the summary
  // closes the run's text.
  if (infected && dialog.HasInfectedFileEntries()) AutomaticActions(report, dialog);

  const std::string status = RunStatusText(walk);
  dialog.SetStatusLine(status);
  if (ReportOpen() && (infected || !g_scanRun.options.flags.ReportOnlyIfInfection)) {
    report.WriteLine(status);
    WriteReportSummary(report, start, dialog);
    dialog.EnableViewReport();
  }
  // Closed before printing and showing, which work from the file by name, and before the check
  // whether it was written whole. In an unattended run a failed write ends the process here, so
  // none of the steps below happen.
  report.Close();
  TellProgressDone();
  if (!report.WrittenWhole() && IsUnattendedRun()) {
    const uint32_t error = report.WriteError();
    EndUnattendedRun("The report " + g_scanRun.options.ReportFileName() + " could not be written whole: " +
                     (error == fs::kErrorDiskFull ? "the disk is full" : "error " + std::to_string(error)));
  }
  if (g_scanRun.options.flags.ReportToPrinter) PrintReport();
  if (g_scanRun.showReport) ShowReport();
  // The results dialog is modal and holds the worker until it is dismissed, so the OK button and
  // the rescan question come after it.
  if (!g_scanRun.options.flags.ExitUponCompletion) {
    CScanResultsDlg results;
    results.DoModal();
  }
  // With a scheduled scan less than 30 seconds away, for example due at 1000 when it is 975, the
  // frame's last active popup is told to close.
  if (g_scheduledScanOn && g_scanRun.nextScheduledScan - NowSeconds() < 30 && g_mainFrame)
    ui::Post(ui::GetLastActivePopup(g_mainFrame->m_hWnd), ui::WM_CLOSE);
  dialog.EnableOkButton();
  g_scanRun.rescan = 0;
  const std::string& selection = g_scanRun.options.selection;
  // Asks only when the selection is exactly one diskette drive; "AB" does not qualify.
  if (g_scanRun.options.flags.MultipleDiskettes && (selection == "A" || selection == "B")) {
    if (ui::MessageBox(0, "Scan another diskette? ", "", ui::MB_OKCANCEL) == ui::IDOK) {
      // The flag first: the dialog's end is what OnScanStart reads it after.
      g_scanRun.rescan = 1;
      ui::Post(dialog.m_hWnd, ui::WM_COMMAND, ui::IDCANCEL);
    }
  }
  // Closed only once the OK button is enabled again, so an unattended end never races it.
  if (g_scanRun.options.flags.ExitUponCompletion) ui::Post(dialog.m_hWnd, ui::WM_COMMAND, ui::IDOK);
  return 0;
}

}  // namespace qtx
