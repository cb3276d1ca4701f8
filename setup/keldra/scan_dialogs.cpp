// The two scan dialogs once KELDRA has taken them over: the scan runs in small steps, one per
// message, so that the installer's window stays responsive.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/bounded.h"
#include "platform/fs/find.h"
#include "platform/fs/volume.h"
#include "platform/ui/ui.h"
#include "setup/keldra/keldra.h"

namespace keldra {
namespace {

namespace fs = plat::fs;
namespace core = plat::core;

constexpr uintptr_t kStepTimer = 1;
constexpr uint32_t kStepPeriodMs = 20;
// Queue contents that make a step wait: the installer's window comes first.
constexpr uint32_t kBusyKinds = ui::QS_INPUT | ui::QS_POSTMESSAGE | ui::QS_TIMER | ui::QS_PAINT | ui::QS_HOTKEY;
// The drive's root is depth 0, so the deepest directory entered is at depth 19.
constexpr int kMaxDepth = 20;
constexpr size_t kMaxPath = 260;

// One directory of the walk: its path without a closing backslash, and its search, kInvalidFind
// while none is open.
struct Level {
  char directory[kMaxPath];
  fs::FindHandle find;
};

// One scan dialog at a time.
struct ScanState {
  // Receives the messages the scan procedures do not handle themselves.
  ui::WndProc previousDialogProc = nullptr;
  int infected = 0;
  // The message OnStepTimer posts once the queue is quiet.
  uint32_t dueStep = 0;
  // The drive walk.
  char drive[3] = {};
  double usedClusters = 0;
  uint32_t clusterBytes = 0;
  // Work passed so far, in clusters: one for each directory, the root included, and each file's
  // size rounded up to whole clusters.
  double unitsDone = 1;
  int stopped = 0;
  int finished = 0;
  // Set when the current level has a path but no search yet, so the next pass starts one instead
  // of continuing it.
  int openNewDirectory = 0;
  int depth = 0;
  Level levels[kMaxDepth];
  // The infection message being shown.
  char title[51] = {};
  char message[257] = {};
};
ScanState g_state;

std::string String(int id) { return ui::LoadString(ui::FindModule(kModuleName), id); }

// Posts the due step now when the queue is quiet, else looks again every 20 ms.
void ScheduleStep(ui::Hwnd dlg, uint32_t step) {
  g_state.dueStep = step;
  if ((ui::GetQueueStatus(kBusyKinds) & 0xFFFF) == 0) {
    ui::Post(dlg, step);
  } else {
    ui::SetTimer(dlg, kStepTimer, kStepPeriodMs);
  }
}

void OnStepTimer(ui::Hwnd dlg) {
  if ((ui::GetQueueStatus(kBusyKinds) & 0xFFFF) != 0) return;
  // The timer stops before the post, so a later tick cannot post the same step again.
  ui::KillTimer(dlg, kStepTimer);
  ui::Post(dlg, g_state.dueStep);
}

// ButtonDlg reads both texts from the shared state when it opens, so this must run before
// DialogBox.
void PrepareMessage(const std::string& message) {
  core::CopyBounded(g_state.title, String(kIdsInfectionTitle));
  core::CopyBounded(g_state.message, message);
}

// The format must hold two %s when b is given and one when it is null. Text beyond 511 characters
// is cut.
std::string Formatted(int id, const char* a, const char* b = nullptr) {
  char text[512];
  std::string format = String(id);
  if (b) {
    snprintf(text, sizeof text, format.c_str(), a, b);
  } else {
    snprintf(text, sizeof text, format.c_str(), a);
  }
  return text;
}

// MY_RESUMEORCANCEL over the scan dialog; anything but Resume presses Cancel and stops the scan.
bool AskResume(ui::Hwnd dlg, const std::string& infection) {
  PrepareMessage(infection + "\n\n" + String(kIdsResumeOrCancel));
  intptr_t answer = ui::DialogBox(ui::FindModule(kModuleName), kResumeOrCancelTemplate, dlg, &ButtonDlg);
  if (answer == kButtonOk) return true;
  // Set at once, because the click is only posted: a step that runs before it arrives takes no
  // further file.
  g_state.stopped = 1;
  ui::Post(ui::GetDlgItem(dlg, kButtonCancel), ui::BM_CLICK);
  return false;
}

// Closes the searches from the current level up to the root; deeper ones were closed when the walk
// left them. Marking each invalid makes a second call harmless.
void CloseLevels() {
  for (int d = g_state.depth; d >= 0; --d) {
    if (g_state.levels[d].find != fs::kInvalidFind) fs::FindClose(g_state.levels[d].find);
    g_state.levels[d].find = fs::kInvalidFind;
  }
}

// Walks until a file to check is found (copied to path), the walk ends, or it was stopped.
bool NextFile(char* path, size_t pathSize) {
  // Every entry ends the loop or moves the walk on; the bound only guards a broken search.
  for (int guard = 0; guard < 1 << 24; ++guard) {
    if (g_state.finished || g_state.stopped) return false;
    // Looked up anew on each pass, since depth changes when a directory is entered or left.
    Level& level = g_state.levels[g_state.depth];
    fs::FindData entry;
    bool found;
    if (g_state.openNewDirectory) {
      g_state.openNewDirectory = 0;
      // The root is held as "C:", which gives C:\*.* here.
      std::string pattern = std::string(level.directory) + "\\*.*";
      level.find = fs::FindFirst(pattern, fs::kFindAll, &entry);
      found = level.find != fs::kInvalidFind;
    } else {
      found = level.find != fs::kInvalidFind && fs::FindNext(level.find, &entry);
    }
    if (!found) {
      // The directory is used up. The parent's search is still open, so the next pass continues
      // after the entry that led down here; at depth 0 the whole drive is done.
      if (level.find != fs::kInvalidFind) fs::FindClose(level.find);
      level.find = fs::kInvalidFind;
      if (g_state.depth == 0) {
        g_state.finished = 1;
        return false;
      }
      --g_state.depth;
      continue;
    }
    // The short name, where there is one, also decides the extension: report.docx with the short
    // name REPORT~1.DOC is checked, though its long name would not pass.
    const std::string& name = entry.shortName.empty() ? entry.name : entry.shortName;
    std::string full = std::string(level.directory) + "\\" + name;
    if (full.size() >= kMaxPath) continue;  // does not fit the walk's paths: passed over
    if (entry.attributes & fs::kAttrDirectory) {
      // Entering "." or ".." would walk the same directories again; the test covers every
      // directory name that begins with a dot.
      if (entry.name.empty() || entry.name[0] == '.') continue;
      if (g_state.depth + 1 >= kMaxDepth) continue;  // deeper than the stack: not entered
      ++g_state.depth;
      core::CopyBounded(g_state.levels[g_state.depth].directory, full);
      g_state.levels[g_state.depth].find = fs::kInvalidFind;
      g_state.openNewDirectory = 1;
      g_state.unitsDone += 1;
      continue;
    }
    // Files that are not checked count too, because the total is all used clusters. With clusters
    // of 4096 bytes, a file of 5000 bytes adds 2. A cluster size of 0 means the disk space is
    // unknown.
    if (g_state.clusterBytes) g_state.unitsDone += std::ceil(static_cast<double>(entry.Size()) / g_state.clusterBytes);
    if (!HasScannableExtension(full.c_str())) continue;
    core::CopyBounded(path, pathSize, full);
    return true;
  }
  g_state.finished = 1;
  return false;
}

unsigned Percent() {
  // A drive without used clusters counts as done.
  if (g_state.usedClusters <= 0) return 100;
  // Rounds to the nearest percent: 125 of 1000 clusters is 12.5 and shows as 13. The cap is needed
  // because the units are an estimate and can pass the total.
  double p = std::floor(g_state.unitsDone * 100.0 / g_state.usedClusters + 0.5);
  return p > 100 ? 100 : static_cast<unsigned>(p);
}

void StartDriveScan(ui::Hwnd dlg, const char* drive) {
  g_state.stopped = g_state.finished = g_state.infected = 0;
  ui::SendDlgItemMessage(dlg, kPercentBar, WM_PROGRESS_SETPERCENT, 0);
  // Keeps two characters, so "C:\" becomes "C:"; a null drive becomes an empty string.
  core::CopyBounded(g_state.drive, drive ? std::string_view(drive).substr(0, 2) : std::string_view());
  g_state.depth = 0;
  g_state.openNewDirectory = 1;
  core::CopyBounded(g_state.levels[0].directory, g_state.drive);
  g_state.levels[0].find = fs::kInvalidFind;
  fs::DiskSpace space;
  if (fs::GetDiskSpace(std::string(g_state.drive) + "\\", &space)) {
    g_state.usedClusters = static_cast<double>(space.totalClusters) - space.freeClusters;
    g_state.clusterBytes = space.bytesPerSector * space.sectorsPerCluster;
  } else {
    g_state.usedClusters = 0;
    g_state.clusterBytes = 0;
  }
  g_state.unitsDone = 1;
  char text[300];
  // The dialog's own text serves as the format, and the result replaces it.
  snprintf(text, sizeof text, ui::GetDlgItemText(dlg, kMessageText).c_str(), g_state.drive);
  ui::SetDlgItemText(dlg, kMessageText, text);
  // The system areas come first; CheckAreas then schedules the first file.
  g_state.dueStep = WM_SCANDLG_AREAS;
  ui::SetTimer(dlg, kStepTimer, kStepPeriodMs);
}

void CheckAreas(ui::Hwnd dlg) {
  // Room for the engine's 32-byte name and its terminator.
  char name[33] = {};
  int status = CheckDriveForVirus(g_state.drive, name);
  if (status == kStatusVirusFound) {
    g_state.infected = 1;
    // Without Resume no further step is scheduled, which ends the scan's chain of messages.
    if (!AskResume(dlg, Formatted(kIdsAreasInfected, g_state.drive, name))) return;
  }
  ScheduleStep(dlg, WM_SCANDLG_NEXTFILE);
}

void NextFileStep(ui::Hwnd dlg) {
  char path[kMaxPath];
  bool taken = NextFile(path, sizeof path);
  // NextFile answers false for a finished and for a stopped walk, so the flags decide: a finished
  // one presses OK, a stopped one leaves the ending to Cancel.
  if (g_state.finished) {
    ui::Post(ui::GetDlgItem(dlg, kButtonOk), ui::BM_CLICK);
    return;
  }
  if (g_state.stopped) return;
  if (taken) {
    char name[33] = {};
    if (CheckFileForVirus(path, name) == kStatusVirusFound) {
      g_state.infected = 1;
      if (!AskResume(dlg, Formatted(kIdsFileInfected, path, name))) return;
    }
    ui::SendDlgItemMessage(dlg, kPercentBar, WM_PROGRESS_SETPERCENT, Percent());
  }
  ScheduleStep(dlg, WM_SCANDLG_NEXTFILE);
}

}  // namespace

// The memory scan has a single step: the start message sets the timer, the timer posts the areas
// message once the queue is quiet, and that runs the whole check and presses Abort or OK.
ui::Lresult ScanMemoryProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  if (msg == WM_SCANDLG_START) {
    g_state.dueStep = WM_SCANDLG_AREAS;
    ui::SetTimer(h, kStepTimer, kStepPeriodMs);
    return 0;
  }
  if (msg == ui::WM_TIMER && wp == kStepTimer) {
    OnStepTimer(h);
    return 0;
  }
  if (msg == WM_SCANDLG_AREAS) {
    char name[33] = {};
    if (CheckMemoryForVirus(ui::GetDlgItem(h, kPercentBar), WM_PROGRESS_SETPERCENT, name) == kStatusVirusFound) {
      g_state.infected = 1;
      PrepareMessage(Formatted(kIdsMemoryInfected, name));
      // DialogBox returns only when the user has closed the message, so Abort is pressed after it
      // has been read.
      ui::DialogBox(ui::FindModule(kModuleName), kExitTemplate, 0, &ButtonDlg);
      ui::Post(ui::GetDlgItem(h, kButtonAbort), ui::BM_CLICK);
    } else {
      g_state.infected = 0;
      ui::Post(ui::GetDlgItem(h, kButtonOk), ui::BM_CLICK);
    }
    return 0;
  }
  if (msg == WM_SCANDLG_QUERY) return g_state.infected;
  return ui::CallWindowProc(g_state.previousDialogProc, h, msg, wp, lp);
}

ui::Lresult ScanDriveProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case WM_SCANDLG_START:
      // The drive's name arrives as a pointer in a posted message, so the caller's string must
      // stay valid until this runs, after SubClassDlg has returned.
      StartDriveScan(h, reinterpret_cast<const char*>(lp));
      return 0;
    case ui::WM_TIMER:
      if (wp != kStepTimer) break;
      OnStepTimer(h);
      return 0;
    case WM_SCANDLG_AREAS:
      CheckAreas(h);
      return 0;
    case WM_SCANDLG_NEXTFILE:
      NextFileStep(h);
      return 0;
    case WM_SCANDLG_QUERY:
      return g_state.infected;
    case ui::WM_COMMAND:
      // Only ends the walk; the break lets the dialog's previous procedure handle the button as
      // well.
      if ((wp & 0xFFFF) == kButtonCancel) g_state.stopped = 1;
      break;
    case ui::WM_DESTROY:
      // A walk cut short still has searches open.
      CloseLevels();
      break;
    default:
      break;
  }
  return ui::CallWindowProc(g_state.previousDialogProc, h, msg, wp, lp);
}

intptr_t ButtonDlg(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam) {
  if (msg == ui::WM_INITDIALOG) {
    ui::SetWindowText(h, g_state.title);
    ui::SetDlgItemText(h, kMessageText, g_state.message);
    return 1;
  }
  if (msg == ui::WM_COMMAND) {
    int id = static_cast<int>(wp & 0xFFFF);
    // These are the standard button numbers, IDOK to IDNO; the one pressed becomes DialogBox's
    // answer.
    if (id >= 1 && id <= 7) {
      ui::EndDialog(h, id);
      return 1;
    }
  }
  return 0;
}

extern "C" PLAT_STDCALL ui::WndProc SubClassDlg(const char* dialogName, ui::Hwnd dialog, uint32_t message,
                                               ui::Wparam wp, ui::Lparam lp) {
  int which = TemplateByName(dialogName);
  ui::WndProc proc = which == kScanDriveTemplate ? &ScanDriveProc
                     : which == kScanMemoryTemplate ? &ScanMemoryProc
                                                     : nullptr;
  // Another dialog is left alone; the answer is not zero.
  if (!proc) return reinterpret_cast<ui::WndProc>(static_cast<uintptr_t>(1));
  // CloseLevels relies on this when the dialog is destroyed before a scan has started.
  for (Level& level : g_state.levels) level.find = fs::kInvalidFind;
  g_state.depth = 0;
  g_state.previousDialogProc = ui::SetWindowProc(dialog, proc);
  // Posted rather than sent, so the scan starts after the bar below has been taken over too.
  ui::Post(dialog, message, wp, lp);
  // The answer is the bar's previous procedure; the dialog's own stays in the shared state.
  return SubclassPercentBar(ui::GetDlgItem(dialog, kPercentBar));
}

}  // namespace keldra
