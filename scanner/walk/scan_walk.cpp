#include "scanner/walk/scan_walk.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "alerts/ipxclient/ipx_alert_client.h"
#include "engine/file_check.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/drives.h"
#include "platform/fs/error.h"
#include "platform/fs/find.h"
#include "platform/sync/clock.h"
#include "platform/sync/wait.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui.h"
#include "scanner/archive/archive_road.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/options.h"
#include "scanner/report/scan_report.h"
#include "scanner/run/scan_strings.h"
#include "scanner/run/unattended_run.h"
#include "scanner/walk/engine_host.h"

namespace qtx {

namespace {

namespace ui = plat::ui;

// Beep, count, alerts, the dialog, the list and the report of one infected file; true when the
// user chose Cancel scan.
bool HandleInfectedFile(const std::string& fullPath, ScanReport& report, CScanningDlg& dialog) {
  const engine::VirusResult result = g_virusResult;  // the next check overwrites it
  const uint32_t flags = result.resultFlags;
  const std::string rawName(plat::core::FieldText(result.name));
  if (g_scanRun.options.additional.BeepUponInfection)
    for (int i = 0; i < 5; ++i) ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  const int infections = ++dialog.m_counters.infections;

  // Only the name is decorated, so brackets in a path stay as they are.
  std::string name = rawName;
  if (name.find('[') != std::string::npos) DecorateVirusName(name);
  std::string line = fullPath + " -> " + name;
  if (flags & engine::kResultUpdate) line += " -> " + ScanString(kIdsRepaired, 50);

  if (g_ipxAlerts.running && g_ipxAlerts.buffer)
    ipxclient::IpxAlertSend(g_ipxAlerts.size, g_ipxAlerts.buffer, static_cast<uint32_t>(plat::sync::Clock::NowMs() / 1000),
                 static_cast<uint32_t>(rawName.size()), rawName.c_str(), IpxFlagOf(flags), ipxclient::kObjectFile,
                 static_cast<uint32_t>(fullPath.size()), fullPath.c_str());
  if (flags & engine::kResultUpdate)
    SendTrapAlert((rawName + " (Cleaned by QTX!)").c_str(), fullPath.c_str(), kTrapCleaned);
  else
    SendTrapAlert(rawName.c_str(), fullPath.c_str(), TrapNumberOf(flags));

  bool cancel = false;
  if (!g_scanRun.options.flags.DontStopOnVirus) {
    CVirusFoundDlg found(line);
    cancel = found.DoModal() == CVirusFoundDlg::kCancelScan;
  }
  dialog.AddInfectedItem(fullPath.c_str(), name.c_str(), flags);
  dialog.InsertLogLineAtTop(line);
  TellInfection(line);

  if (g_scanRun.reportLevel >= ReportLevel::kInfections) {
    if (infections == 1 && g_scanRun.options.flags.ReportOnlyIfInfection) {
      if (g_scanRun.options.flags.ExitUponCompletion) g_scanRun.showReport = 1;
      report.WriteFirstInfectionHeader();
      report.WriteLine(ScanString(kIdsSearchingFiles) + dialog.SelectedAreas());
    }
    if (infections == 1) report.WriteLine(ScanString(kIdsInfectionHeading));
    report.WriteLine("*** " + line);
  }
  return cancel;
}

// Not opened by the engine: counted, reported, and the locked-file question.
void HandleUnopenedFile(const std::string& fullPath, ScanReport& report, CScanningDlg& dialog) {
  ++dialog.m_counters.filesNotOpened;
  --dialog.m_counters.filesScanned;
  const std::string text = ScanString(kIdsCouldNotOpen) + fullPath;
  // What could not be read is named wherever notes are written, not only in the file list.
  if (g_scanRun.reportLevel == ReportLevel::kFiles || ReportTakesNotes()) report.WriteLine(text);
  if (g_scanRun.options.flags.IgnoreLockedFiles) return;
  if (ui::MessageBox(0, text + ". Press 'Cancel' to ignore all locked files", "", ui::MB_OKCANCEL) == ui::IDCANCEL)
    g_scanRun.options.IgnoreLockedFilesFromNowOn();
}

}  // namespace

std::string WalkStatusText(const std::string& pattern, const std::string& directoryText) {
  std::string text = directoryText;
  if (pattern.size() > 30) {
    size_t slash = directoryText.rfind('\\');
    std::string last = slash == std::string::npos ? directoryText : directoryText.substr(slash + 1);
    text = std::string(1, directoryText.empty() ? '?' : directoryText[0]) + ":\\....\\" + last;
    if (text.size() > 30) text = text.substr(0, 25) + "...";
  }
  plat::core::MakeUpper(text);
  return text;
}

namespace {

// What the walk carries down: the file system it stays on, the folders it is inside (so a
// mount or a named link leading back is not walked again), and whether the links in the start
// folder were named by the user.
struct WalkTrail {
  uint64_t device = 0;
  std::vector<std::pair<uint64_t, uint64_t>> folders;
  bool startLinksNamed = false;
};

void NoteNotScanned(ScanReport& report, CScanningDlg& dialog, const std::string& what, const std::string& path,
                    const char* reason, bool written) {
  ++dialog.m_counters.notScanned;
  if (written) report.WriteLine("** Note! " + what + " " + path + " " + reason + " and was not scanned!");
}

// The file filter's answer for a file that is not checked; its counts go to a throw-away set.
bool FilterWouldScan(char* name, const std::string& pattern) {
  ScanCounters filterCounts;
  return IsScannableFile(name, filterCounts, pattern.c_str());
}

// Why a folder found in the walk is not entered, or nullptr.
const char* FolderSkipReason(const plat::fs::FindData& found, const std::string& path, const WalkTrail& trail,
                             bool linksNamed) {
  if (found.isLink && !linksNamed) return "is a link";
  if (plat::fs::IsHostSystemFolder(path)) return "is a folder of the system";
  if (found.hostDevice != trail.device && !linksNamed) return "is on another file system";
  for (const auto& f : trail.folders)
    if (f.first == found.hostDevice && f.second == found.hostInode) return "leads back to a folder being scanned";
  return nullptr;
}

ScanResult WalkDirectory(const std::string& pattern, int recurse, ScanReport& report, ScanThreadParams& params,
                         CScanningDlg& dialog, int writeDirectoryLine, WalkTrail& trail) {
  if (pattern.size() > kMaxPatternLength) {
    // Too deep for the search: noted, and the walk goes on with the rest.
    if (ReportTakesNotes()) report.WriteLine("** Note! Directory " + pattern.substr(0, pattern.rfind('\\')) +
                                         " is too long and was not scanned!");
    return ScanResult::kDone;
  }

  std::string directory = pattern;
  bool driveRoot = false;
  if (pattern.find('*') != std::string::npos) {
    if (pattern.size() == 6) {
      directory = pattern.substr(0, 3);
      driveRoot = true;
      writeDirectoryLine = 1;
    } else if (pattern.size() >= 4) {
      directory = pattern.substr(0, pattern.size() - 4);
    }
  }
  // A short directory text is upper-cased in place, so the report shows it that way too.
  if (pattern.size() <= 30) plat::core::MakeUpper(directory);
  dialog.SetStatusLine(WalkStatusText(pattern, directory));
  TellProgress(dialog.m_counters, directory);

  plat::fs::FindData found;
  plat::fs::FindHandle search = plat::fs::FindFirst(pattern, plat::fs::kFindAll, &found);
  if (search == plat::fs::kInvalidFind) {
    if (plat::fs::LastError() == plat::fs::kErrorAccessDenied)
      NoteNotScanned(report, dialog, "Directory", pattern.substr(0, pattern.rfind('\\')), "could not be read",
                     ReportTakesNotes());
    return ScanResult::kDone;
  }
  if (g_scanRun.reportLevel >= ReportLevel::kDirectories && writeDirectoryLine &&
      ((found.attributes & plat::fs::kAttrDirectory) || driveRoot))
    report.WriteLine("  " + directory);

  const std::string folder = PatternFolder(pattern);
  const bool linksNamed = trail.startLinksNamed && trail.folders.size() == 1;
  bool subdirectories = false;
  do {
    if (dialog.m_counters.stopRequest) {
      // Wait for the answer only while the question is open: a Yes given before the worker's
      // first wait took the event's signal must not leave the walk waiting for another.
      if (dialog.m_counters.stopQuestionOpen) plat::sync::Wait(params.startEvent);
      if (dialog.m_counters.stopRequest) {
        plat::fs::FindClose(search);
        return ScanResult::kStopped;
      }
    }
    dialog.m_counters.bytesSinceLastTick += found.Size();
    if (found.attributes & plat::fs::kAttrDirectory) {
      if (recurse == 1) subdirectories = true;
      continue;
    }
    char name[260];
    plat::core::CopyBounded(name, found.name);
    if (found.isLink && !linksNamed) {
      // Its target is walked where it lies, or lies outside what was asked for. Only a link
      // the filter would have scanned counts as not scanned.
      if (FilterWouldScan(name, pattern)) {
        plat::core::MakeUpper(found.name);
        NoteNotScanned(report, dialog, "File", folder + found.name, "is a link",
                       g_scanRun.reportLevel == ReportLevel::kFiles);
      }
      continue;
    }
    if (found.sizeHigh != 0) {
      // The check's record holds a 32-bit size: such a file is found and named, never counted
      // as scanned.
      ++dialog.m_counters.filesFound;
      if (FilterWouldScan(name, pattern))
        NoteNotScanned(report, dialog, "File", folder + name, "is too large", ReportTakesNotes());
      continue;
    }
    if (IsScannableFile(name, dialog, pattern.c_str())) {
      const std::string fullPath = folder + name;
      bool lineWritten = false;
      const FileCheckResult checked = CheckFile(fullPath.c_str(), found.sizeLow, g_scanRun.options.flags);
      if (g_scanRun.options.additional.DelayBetweenFiles) plat::sync::Sleep(500);
      if (checked == FileCheckResult::kSeeStatus && g_fileCheckRecord.status == engine::kStatusCannotOpen) {
        HandleUnopenedFile(fullPath, report, dialog);
        lineWritten = g_scanRun.reportLevel == ReportLevel::kFiles || ReportTakesNotes();
      } else if (checked == FileCheckResult::kSeeStatus && g_fileCheckRecord.status == engine::kStatusVirusFound) {
        if (HandleInfectedFile(fullPath, report, dialog)) {
          plat::fs::FindClose(search);
          return ScanResult::kStopped;
        }
        lineWritten = g_scanRun.reportLevel >= ReportLevel::kInfections;
      }
      if (g_scanRun.reportLevel == ReportLevel::kFiles && !lineWritten) report.WriteLine("     " + std::string(name));
    }
    // Archives found here are handed to the archive road.
    ScanArchiveEntry(pattern, name, report, dialog);
  } while (plat::fs::FindNext(search, &found));
  plat::fs::FindClose(search);
  if (!subdirectories) return ScanResult::kDone;

  search = plat::fs::FindFirst(pattern, plat::fs::kFindAll, &found);
  if (search == plat::fs::kInvalidFind) return ScanResult::kDone;
  do {
    // Host names may begin with a dot; only the folder itself and its parent are left out.
    if (!(found.attributes & plat::fs::kAttrDirectory) || found.name.empty() || found.name == "." ||
        found.name == "..")
      continue;
    const std::string path = folder + found.name;
    const bool reserved = found.name == "INFECTED" || found.name == "infected";
    if (reserved && g_scanRun.targetMode != TargetMode::kChosenPath) {
      if (ReportTakesNotes()) report.WriteLine("** Note! Directory " + path + " is reserved and was not scanned!");
      continue;
    }
    if (const char* reason = FolderSkipReason(found, path, trail, linksNamed)) {
      NoteNotScanned(report, dialog, "Directory", path, reason, ReportTakesNotes());
      continue;
    }
    trail.folders.emplace_back(found.hostDevice, found.hostInode);
    const ScanResult result = WalkDirectory(path + "\\*.*", 1, report, params, dialog, 1, trail);
    trail.folders.pop_back();
    if (result == ScanResult::kFailed || result == ScanResult::kStopped) {
      plat::fs::FindClose(search);
      return result;
    }
  } while (plat::fs::FindNext(search, &found));
  plat::fs::FindClose(search);
  return ScanResult::kDone;
}

}  // namespace

ScanResult ScanDirectory(const char* patternText, int recurse, ScanReport& report, ScanThreadParams& params,
                         CScanningDlg& dialog, int writeDirectoryLine) {
  const std::string pattern = patternText ? patternText : "";
  // The walk stays on the file system of the folder it starts in.
  WalkTrail trail;
  std::string start = PatternFolder(pattern);
  if (start.size() > 3 && start.back() == '\\') start.pop_back();
  uint64_t inode = 0;
  if (!start.empty() && plat::fs::HostIdentity(start, &trail.device, &inode)) {
    trail.folders.emplace_back(trail.device, inode);
    if (plat::fs::IsHostSystemFolder(start)) {
      NoteNotScanned(report, dialog, "Directory", start, "is a folder of the system", ReportTakesNotes());
      return ScanResult::kDone;
    }
  }
  // A file the user chose is named by the user, link or not.
  trail.startLinksNamed = pattern.find('*') == std::string::npos;
  if (start.size() == 3 && start[1] == ':') {
    std::optional<plat::fs::Drive> drive = plat::fs::FindDrive(start[0]);
    trail.startLinksNamed = trail.startLinksNamed || (drive && drive->rootLinksNamed);
  }
  return WalkDirectory(pattern, recurse, report, params, dialog, writeDirectoryLine, trail);
}

}  // namespace qtx
