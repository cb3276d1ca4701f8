// The progress dialog's actions on its listed files: move to the infected-files directory
// (under an 8.3 name that is free there), delete, repair, and the buttons that start them.
#include <algorithm>
#include <cctype>

#include "engine/engine_records.h"
#include "platform/core/ascii.h"
#include "platform/fs/attrib.h"
#include "platform/fs/ops.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/dialogs/scan_dialog_ids.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/options.h"
#include "scanner/report/scan_report.h"
#include "scanner/run/scan_run.h"
#include "scanner/run/scan_strings.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::TRUE;

namespace {

// A path exists when its attributes can be read; a query that fails for whatever reason counts as
// absent.
bool Exists(const std::string& path) { return plat::fs::GetAttributes(path) != plat::fs::kInvalidAttributes; }

bool SamePath(const std::string& a, const std::string& b) { return plat::core::EqualNoCase(a, b); }

// The item belongs to the handled file: the file itself, or a member of that archive.
bool BelongsTo(const std::string& location, const std::string& path) {
  if (SamePath(location, path)) return true;
  std::string member = path + " : ";
  // For C:\A.ZIP the prefix is "C:\A.ZIP : ", 11 characters, so C:\A.ZIP : X.COM matches and
  // C:\A.ZIPX does not. The strict size test asks for at least one character after the separator.
  return location.size() > member.size() && SamePath(location.substr(0, member.size()), member);
}

// A name in dir that no file has yet, made from base and extension in 8.3 style; empty when
// every candidate is taken.
std::string FreeEightThreeName(const std::string& dir, std::string base, const std::string& extension) {
  // The parts are simply joined, so dir must end in a backslash and extension must bring its own
  // dot.
  auto free = [&](const std::string& b) { return !Exists(dir + b + extension); };
  if (base.size() < 8) {
    while (base.size() < 8) {
      // AB is tried as AB@, AB@@ and so on up to AB@@@@@@. The base leaves this loop eight
      // characters long, which the indexing below relies on.
      base += '@';
      if (free(base)) return dir + base + extension;
    }
  }
  // Fill the base from its eighth character back to its second, one fill character after
  // another; the first character stays.
  for (char fill = '@'; fill <= 'Y'; fill = fill == '@' ? 'A' : static_cast<char>(fill + 1)) {
    // Earlier fills stay in place: ABCDEFGH gives ABCDEFG@, ABCDEF@@ down to A@@@@@@@, then
    // A@@@@@@A, A@@@@@AA. With 26 fill characters and seven positions that is at most 182 tries.
    for (size_t pos = 8; pos >= 2; --pos) {
      base[pos - 1] = fill;
      if (free(base)) return dir + base + extension;
    }
  }
  return {};
}

}  // namespace

ListActionResult CScanningDlg::DeleteListedFile(const char* path, ScanReport& report) {
  if (!path || !plat::fs::DeleteFile(path)) return ListActionResult::kFailed;
  // A delete that reports success is still checked, so the row is not marked while the file can be
  // found.
  if (Exists(path)) return ListActionResult::kFailed;
  if (g_scanRun.reportLevel >= ReportLevel::kInfections)
    report.WriteLine(ScanString(kIdsInfectedFile) + path + ScanString(kIdsWasDeleted));
  return ListActionResult::kAllHandled;
}

ListActionResult CScanningDlg::MoveInfectedFile(const char* path, ScanReport& report) {
  std::string source = path ? path : "";
  size_t slash = source.rfind('\\');
  // Only paths with a drive letter and a backslash are accepted; the size test must come first
  // because it guards source[1].
  if (source.size() < 2 || source[1] != ':' || slash == std::string::npos) return ListActionResult::kFailed;
  std::string dir = g_scanRun.options.MoveDirectory();
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  std::string name = source.substr(slash + 1);
  std::string target = dir + name;
  if (Exists(target)) {
    if (SamePath(target, source)) return ListActionResult::kFailed;  // it already lies in the infected-files directory
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return ListActionResult::kFailed;
    // The split is at the last dot, which stays with the extension: A.B.COM becomes A.B and .COM.
    // A name without a dot is moved only if it is free as it stands.
    target = FreeEightThreeName(dir, name.substr(0, dot), name.substr(dot));
    if (target.empty()) return ListActionResult::kFailed;
  }
  if (!plat::fs::MoveFile(source, target)) return ListActionResult::kFailed;
  // If the source is still there after the move, the new copy is removed again, so a failed move
  // does not leave the infected file in two places.
  if (Exists(source)) {
    plat::fs::DeleteFile(target);
    return ListActionResult::kFailed;
  }
  if (g_scanRun.reportLevel >= ReportLevel::kInfections) {
    report.WriteLine(ScanString(kIdsInfectedFile) + source + ScanString(kIdsMovedTo) + target);
  }
  return ListActionResult::kAllHandled;
}

ListActionResult CScanningDlg::RunListAction(bool move, ScanReport& report) {
  SetStatusLine(ScanString(move ? kIdsMovingFiles : kIdsDeletingFiles));
  EnableStopButton(false);
  SetActionButtons(false);
  // Raised before SelectAllItems, whose selection changes would otherwise update the action
  // buttons in the middle of the run.
  g_listActionBusy = 1;
  if (!(move ? g_moveSelectedOnly : g_deleteSelectedOnly)) SelectAllItems();
  const int action = move ? kActionMoved : kActionDeleted;
  ListActionResult result = ListActionResult::kAllHandled;
  bool first = true;
  // The search resumes after the row just handled, so rows are taken in rising order. With nothing
  // selected the loop is skipped and the result stays kAllHandled.
  for (int index = NextSelectedItem(-1); index >= 0; index = NextSelectedItem(index)) {
    std::string path = Items().at(static_cast<size_t>(index)).location;
    const ListActionResult done =
        move ? MoveInfectedFile(path.c_str(), report) : DeleteListedFile(path.c_str(), report);
    if (done != ListActionResult::kAllHandled) {
      result = ListActionResult::kFailed;
      // A failure on the first item ends the run; a later one is remembered in the result while
      // the remaining items are still tried.
      if (first) break;
      first = false;
      continue;
    }
    first = false;
    SetInfectedItemStatus(action, index);
    // Members of a handled archive, listed above it, share its fate.
    std::vector<Item> items = Items();
    for (int above = index - 1; above >= 0; --above) {
      if (BelongsTo(items[static_cast<size_t>(above)].location, path)) SetInfectedItemStatus(action, above);
    }
  }
  EnableStopButton(true);
  SetActionButtons(false);
  g_listActionBusy = 0;
  SetStatusLine("");
  return result;
}

ListActionResult CScanningDlg::MoveInfectedFiles(ScanReport& report) { return RunListAction(true, report); }
ListActionResult CScanningDlg::DeleteInfectedFiles(ScanReport& report) { return RunListAction(false, report); }

int CScanningDlg::NextSelectedItem(int after) const {
  int next = -1;
  // The lambda fills next by reference, which works because RunOnDialogThread returns only after
  // it has run.
  RunOnDialogThread([&] {
    int n = m_list.GetItemCount();
    next = after < n ? m_list.GetNextItem(after, ui::LVNI_SELECTED) : -1;
  });
  return next;
}

// ---- the buttons ----

void CScanningDlg::OnMoveTo() {
  ScanReport report;
  if (!report.OpenForListAction()) {
    MessageBox(ScanString(kIdsFilesNotMoved));
    return;
  }
  // RunListAction reads this flag to keep the user's selection; it is cleared below so that runs
  // not started by the button take every selectable item.
  g_moveSelectedOnly = 1;
  CMoveInfectedDlg ask;
  if (ask.DoModal() == ui::IDOK) {
    const ListActionResult done = MoveInfectedFiles(report);
    MessageBox(ScanString(done == ListActionResult::kAllHandled ? kIdsFilesMoved : kIdsFilesNotMoved));
  }
  g_moveSelectedOnly = 0;
  SetActionButtons(false);
  report.Close();
}

void CScanningDlg::OnDeleteFile() {
  ScanReport report;
  if (!report.OpenForListAction()) {
    MessageBox(ScanString(kIdsFilesNotDeleted));
    return;
  }
  g_deleteSelectedOnly = 1;
  CDeleteInfectedDlg ask;
  if (ask.DoModal() == ui::IDOK) {
    const ListActionResult done = DeleteInfectedFiles(report);
    MessageBox(ScanString(done == ListActionResult::kAllHandled ? kIdsFilesDeleted : kIdsFilesNotDeleted));
  }
  g_deleteSelectedOnly = 0;
  SetActionButtons(false);
  report.Close();
}

void CScanningDlg::OnRepairFile() {
  int index = NextSelectedItem(-1);
  if (index >= 0) {
    std::string path = Items().at(static_cast<size_t>(index)).location;
    if (Exists(path)) {
      // Repaired whatever the run's repair option says.
      OptionFlags repairing{};
      repairing.RepairFiles = 1;
      repairing.CompressedPrograms = g_scanRun.options.flags.CompressedPrograms;
      // The outcome comes back through g_fileCheckRecord and g_virusResult. The result flags are
      // read only if a virus was found; otherwise the row stays as it was, without a message.
      CheckFile(path.c_str(), 0, repairing);
      if (g_fileCheckRecord.status == engine::kStatusVirusFound) {
        if (g_virusResult.resultFlags & engine::kResultUpdate) {
          SetInfectedItemStatus(kActionRepaired, index);
        } else {
          MessageBox(ScanString(kIdsCannotRepair));
        }
      }
    }
  }
  // Greyed whatever the outcome, even when no item was selected.
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcRepairFile), false);
}

}  // namespace qtx
