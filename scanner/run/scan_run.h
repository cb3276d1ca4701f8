#pragma once
// What one scan run shares between the user-interface thread, the worker, the walk, the
// archive road, the report and the dialogs. One scan runs at a time, so each value exists once.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/sync/objects.h"
#include "scanner/options/options.h"

namespace qtx {

class CScanningDlg;

// How a walk ended (ScanDirectory's result, and the progress dialog's result field, which is
// kRunning while the worker scans), and what the run reports: the last walk's result, or
// kInfected when the run counted an infection.
enum class ScanResult : int { kFailed = 0, kStopped = 1, kDone = 2, kRunning = 3, kInfected = 4 };

// What the report file takes in; each level adds to the one before.
enum class ReportLevel : int { kNone = 0, kInfections = 1, kDirectories = 2, kFiles = 3 };

// What the run scans, as the progress dialog and the walk see it: the selected drives with or
// without a percentage, or a directory or file the user chose.
enum class TargetMode : int { kDrivesWithPercentage = 0, kChosenPath = 1, kDrivesWithoutPercentage = 3 };

// What the worker walks: the selected drives or the document's path.
enum class TargetKind : int { kDrives = 0, kPath = 1 };

// Handed to the worker as its only argument; lives inside the document.
struct ScanThreadParams {
  char path[260] = {};          // the chosen directory or file, for target kind 1
  plat::sync::Handle startEvent = 0;  // auto-reset; the progress dialog sets it when it is up
  CScanningDlg* dialog = nullptr;
  std::atomic<TargetKind> targetKind{TargetKind::kDrives};
};

// The option set one scan run works with: a copy of the options in force that the user-interface
// thread takes before the worker starts. The option bar stays usable while a run goes on, so the
// worker reads this copy and never a word another thread writes. The infected-files directory and
// the report name are changed by the run and read by the worker and by the progress dialog's
// buttons alike: they live apart from the copied records, behind the accessors and their lock.
// What the run changes for good goes back into the options in force once the worker has ended.
class RunOptions {
 public:
  // On the user-interface thread, before the worker starts.
  void Take(const OptionFlags& flags, const AdditionalOptions& additional, const SelectedDrives& drives);
  // On the user-interface thread, once the worker has ended.
  void GiveBack(OptionFlags* flags, SelectedDrives* drives) const;

  // The switches (the two texts of the record stay empty: see the accessors).
  OptionFlags flags{};
  AdditionalOptions additional{};
  // The drive letters; an empty selection becomes "C" for the run and after it.
  std::string selection;

  // Cancel in the locked-file question: no file of this run or of a later one asks.
  void IgnoreLockedFilesFromNowOn();

  std::string MoveDirectory() const;
  void SetMoveDirectory(std::string_view directory);
  std::string ReportFileName() const;
  void SetReportFileName(std::string_view name);

 private:
  mutable std::mutex m_textLock;
  std::string m_moveDirectory;
  std::string m_reportFileName;
  bool m_lockedFilesIgnored = false;
};

struct ScanRunState {
  RunOptions options;
  std::atomic<ReportLevel> reportLevel{ReportLevel::kNone};  // kNone: no report open
  std::atomic<int> showReport{0};
  std::atomic<int> bootAreasScanned{0};
  std::atomic<TargetMode> targetMode{TargetMode::kDrivesWithPercentage};
  std::atomic<int> singleFile{0};
  std::atomic<int> rescan{0};
  std::atomic<int64_t> nextScheduledScan{0};  // seconds since 1970
  std::atomic<ScanResult> runResult{ScanResult::kFailed};
  std::atomic<int> infectionFound{0};
  std::atomic<int> abortPercentage{0};
  // The user type list (".BAT.TXT..") and whether it is in use.
  std::string userTypeList;
  int userTypeListInUse = 0;
  // Extensions of archives decompressed and not decompressed in this run (".ZIP.ARJ").
  std::string decompressedExtensions;
  std::string notDecompressedExtensions;
  int anyDecompressed = 0;
  int anyNotDecompressed = 0;
};
extern ScanRunState g_scanRun;

// Values the view keeps for the scan run.
extern std::atomic<int> g_scanSubdirectories;  // the path chooser's "Scan subdirectories" box
extern std::atomic<int> g_scheduledRun;   // the scheduler started this run
extern char g_savedSelection[52];         // the selection before a scheduled run
extern char g_lastScheduledStyle[32];     // the style of the last scheduled run
extern std::atomic<int> g_networkDrivesLocked;
extern char g_knownDriveLetters[29];      // letters of the present drives, in order
extern plat::sync::Handle g_scanStartEvent;  // the process-wide copy of the start event

// The IPX alert client of the scan run: on when the client started and its buffer exists;
// a failed header switches it off for the rest of the program run.
struct IpxAlertState {
  std::atomic<int> running{0};
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
};
extern IpxAlertState g_ipxAlerts;

}  // namespace qtx
