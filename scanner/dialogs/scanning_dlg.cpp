// The progress dialog: counters on its timer, the stop question, colours, the infected-items
// list and the worker's way into its controls.
#include "scanner/dialogs/scanning_dlg.h"

#include <cctype>
#include <cstdio>

#include "engine/engine_records.h"
#include "platform/core/ascii.h"
#include "platform/sync/event.h"
#include "platform/ui/shell.h"
#include "scanner/app/app.h"
#include "scanner/app/engine_startup.h"
#include "scanner/app/main_frame.h"
#include "scanner/dialogs/scan_dialog_ids.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/run/scan_strings.h"
#include "scanner/walk/scan_walk.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::BOOL;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::TRUE;
using plat::fw::UINT;
using plat::fw::Wparam;

// While non-zero, a changed selection and the end of the walk both leave the repair, move and
// delete buttons as they are.
std::atomic<int> g_listActionBusy{0};
std::atomic<int> g_moveSelectedOnly{0};
std::atomic<int> g_deleteSelectedOnly{0};

namespace {

// Runs the closure in lParam on the dialog's thread.
constexpr uint32_t kMsgRunOnDialogThread = ui::WM_APP + 0x123;

constexpr int kColumnCaptionSize = 49;
constexpr int kStatusSize = 49;
constexpr plat::fw::UINT kImageListColor16 = 0x0004;

}  // namespace

// The ON_MESSAGE entry is the receiving end of RunOnDialogThread. Without it a closure sent from
// another thread would not run, and getters such as Items would return empty results.
BEGIN_MESSAGE_MAP(CScanningDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
  ON_WM_SYSCOMMAND()
  ON_BN_CLICKED(kIdcViewReport, OnViewReport)
  ON_BN_CLICKED(kIdcScanHelp, OnHelp)
  ON_BN_CLICKED(kIdcMoveTo, OnMoveTo)
  ON_BN_CLICKED(kIdcDeleteFile, OnDeleteFile)
  ON_BN_CLICKED(kIdcRepairFile, OnRepairFile)
  ON_NOTIFY(ui::LVN_ITEMCHANGED, kIdcInfectedList, OnItemChanged)
  ON_NOTIFY(ui::LVN_ITEMCHANGING, kIdcInfectedList, OnItemChanging)
  ON_NOTIFY(ui::LVN_COLUMNCLICK, kIdcInfectedList, OnColumnClick)
  ON_MESSAGE(kMsgRunOnDialogThread, OnRunOnDialogThread)
END_MESSAGE_MAP()

CScanningDlg::CScanningDlg(plat::fw::CWnd* parent) : CDialog(kScanningDlgTemplate, parent) {
  // The two tables complement each other by index, and DoDataExchange pairs the same index with
  // kCounterCells. Index 1 has the fixed text "  *.COM:"; index 4 is null here, so its label is
  // loaded through kIdsInfectedLabel. The zeros in the second table are never looked up.
  static constexpr const char* kFixedLabels[9] = {nullptr,    "  *.COM:", "+ *.SYS:", "+ *.EXE:", nullptr,
                                                  nullptr,    "+ *.DO?:", "+ *.DLL:", nullptr};
  static constexpr int kLabelStrings[9] = {kIdsFilesLabel, 0, 0, 0, kIdsInfectedLabel, kIdsScannedLabel, 0, 0,
                                           kIdsOthersLabel};
  for (int i = 0; i < 9; ++i) m_labels[i] = kFixedLabels[i] ? CString(kFixedLabels[i]) : CString(ScanString(kLabelStrings[i]));
  // A new run: no archive extensions met yet.
  g_scanRun.decompressedExtensions.clear();
  g_scanRun.notDecompressedExtensions.clear();
  // AddArchiveExtension sets a list's flag when it adds to the list, so flags and lists have to be
  // reset together.
  g_scanRun.anyDecompressed = 0;
  g_scanRun.anyNotDecompressed = 0;
}

CScanningDlg::~CScanningDlg() = default;

void CScanningDlg::DoDataExchange(plat::fw::CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  plat::fw::DDX_Control(dx, kIdcScanProgress, m_progress);
  plat::fw::DDX_Control(dx, ui::IDOK, m_okButton);
  plat::fw::DDX_Control(dx, kIdcViewReport, m_viewReportButton);
  plat::fw::DDX_Control(dx, kIdcMoveTo, m_moveToButton);
  plat::fw::DDX_Control(dx, kIdcDeleteFile, m_deleteButton);
  plat::fw::DDX_Control(dx, kIdcScanHelp, m_helpButton);
  plat::fw::DDX_Control(dx, kIdcStatusLine, m_statusLine);
  plat::fw::DDX_Control(dx, kIdcLogList, m_logList);
  plat::fw::DDX_Text(dx, kIdcVariants, m_variantsText);
  plat::fw::DDX_Text(dx, kIdcSelectedAreas, m_selectedAreas);
  for (int i = 0; i < 9; ++i) plat::fw::DDX_Text(dx, kCounterCells[i].label, m_labels[i]);
  plat::fw::DDX_Text(dx, kIdcLogFlag, m_logFlagText);
  plat::fw::DDX_Text(dx, kIdcScanPercentage, m_percentageText);
  // Holds a reference because std::atomic cannot be copied; the value is read only in the loop
  // below.
  struct Shown {
    int id;
    const std::atomic<int32_t>& counter;
  };
  const Shown shown[] = {{kIdcFilesFound, m_counters.filesFound}, {kIdcExeFiles, m_counters.exeFiles},
                         {kIdcComFiles, m_counters.comFiles},     {kIdcDllFiles, m_counters.dllFiles},
                         {kIdcOtherFiles, m_counters.otherTypes}, {kIdcSysFiles, m_counters.sysFiles},
                         {kIdcFilesScanned, m_counters.filesScanned}, {kIdcInfections, m_counters.infections},
                         {kIdcDoFiles, m_counters.doFiles}};
  for (const Shown& s : shown) {
    // The exchange works on a local copy, so it can never write a control's text back into the
    // shared counter.
    int value = s.counter.load();
    plat::fw::DDX_Text(dx, s.id, value);
  }
}

BOOL CScanningDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The exchange does not bind the list view, so it is attached by hand before the columns and
  // images below are given to it.
  m_list.Attach(ui::GetDlgItem(m_hWnd, kIdcInfectedList));
  SetWindowText(ScanString(kIdsScanningTitle));
  SetDlgItemText(kIdcMoveTo, ScanString(kIdsMoveToButton));
  SetDlgItemText(kIdcDeleteFile, ScanString(kIdsDeleteButton));
  SetDlgItemText(kIdcRepairFile, ScanString(kIdsRepairButton));
  SetDlgItemText(kIdcViewReport, ScanString(kIdsViewReportButton));
  SetDlgItemText(kIdcScanningLabel, ScanString(kIdsScanningLabel));
  SetDlgItemText(kIdcVariantsLabel, ScanString(kIdsVariantsLabel));
  SetDlgItemText(kIdcLogLabel, ScanString(kIdsLogLabel));
  SetDlgItemText(kIdcSelectedAreasLabel, ScanString(kIdsSelectedAreasLabel));
  SetDlgItemText(kIdcFilesFoundGroup, ScanString(kIdsFilesFoundGroup));
  m_helpButton.EnableWindow(TRUE);
  m_logList.ShowWindow(ui::SW_HIDE);
  // This fills only the member. The text reaches the control with the UpdateData call further
  // down.
  m_variantsText.Format("%d", static_cast<int>(g_engineInfo.variantCount));

  // "... - STYLE" in the main title names the style of the run.
  ui::Hwnd main = ui::GetMainWindow();
  std::string mainTitle = main ? ui::GetWindowText(main) : std::string();
  // The style starts two characters after the first "-": in "SCAN - QUICK" the dash is at 5 and
  // substr(7) gives "QUICK". The length test covers a title that ends at the dash, where substr
  // would throw; the style is then empty.
  if (size_t dash = mainTitle.find('-'); dash != std::string::npos) {
    std::string style = dash + 2 <= mainTitle.size() ? mainTitle.substr(dash + 2) : std::string();
    SetWindowText(ScanString(kIdsScanningTitle) + " - " + style);
  }
  // The main window hidden here is shown again by OnOK when the dialog closes.
  if (g_scanRun.options.additional.MinimizeWhileScanning) {
    if (main) ui::ShowWindow(main, ui::SW_HIDE);
    if (g_mainFrame && g_mainFrame->m_wndOptionBar.m_hWnd) g_mainFrame->m_wndOptionBar.ShowWindow(ui::SW_HIDE);
    ShowWindow(ui::SW_SHOWMINIMIZED);
    ui::EnableMenuItem(GetSystemMenu(FALSE), 1, ui::MF_BYPOSITION | ui::MF_GRAYED);
  }
  const OptionFlags& options = g_scanRun.options.flags;
  m_logFlagText = (options.ReportToPrinter || options.ReportToFile) ? "Y" : "N";
  SetTimer(kScanTimerId, 1000);
  // Without a percentage the bar and its number are hidden and OnTimer skips the calculation. The
  // target mode has to say the same, except that a chosen path keeps its own mode.
  if (m_counters.percentageFlag == 0) {
    m_progress.ShowWindow(ui::SW_HIDE);
    if (ui::Hwnd pct = ui::GetDlgItem(m_hWnd, kIdcScanPercentage)) ui::ShowWindow(pct, ui::SW_HIDE);
    if (g_scanRun.targetMode != TargetMode::kChosenPath) g_scanRun.targetMode = TargetMode::kDrivesWithoutPercentage;
  }
  m_progress.SetRange(0, 100);

  ui::Rect client = ui::GetClientRect(m_list.m_hWnd);
  int w = client.Width();
  // The columns take a half, a third and a sixth of the list. A width of 600 gives 300, 200 and
  // 100; a width of 100 gives 49, 33 and 16, so rounding never makes them wider than the list.
  m_list.InsertColumn(0, ScanString(kIdsInfectedAreasColumn, kColumnCaptionSize).c_str(), 0, w / 6 + w / 3);
  m_list.InsertColumn(1, ScanString(kIdsVirusColumn, kColumnCaptionSize).c_str(), 0, w / 3);
  m_list.InsertColumn(2, ScanString(kIdsStatusColumn, kColumnCaptionSize).c_str(), 0, w / 6);
  // The application's image list: made anew for each run's list.
  if (g_sharedImageList.m_hImageList) g_sharedImageList.DeleteImageList();
  g_sharedImageList.Create(16, 16, kImageListColor16, 4, 0);
  // The order of the two Add calls fixes the image numbers of the rows: 0 is an infected item, 1 a
  // handled one. AddInfectedItem and SetInfectedItemStatus rely on it.
  g_sharedImageList.Add(ui::LoadIcon(0, kIdiInfectedItem));
  g_sharedImageList.Add(ui::LoadIcon(0, kIdiHandledItem));
  m_list.SetImageList(&g_sharedImageList, ui::LVSIL_SMALL);

  // The IDOK button has two roles: it reads Cancel and stops the scan while the walk runs, and
  // EnableOkButton turns it into OK afterwards.
  m_okButton.SetWindowText(ScanString(kIdsCancel));
  UpdateData(FALSE);
  // Signalled only now that the list, its columns and the timer exist, since the worker released
  // by it may send rows at once. The event of m_params goes before the global one.
  plat::sync::Handle start = m_params ? m_params->startEvent : g_scanStartEvent;
  if (start) plat::sync::SetEvent(start);
  // EnableOkButton enables the button again when the walk is over, so the switch forbids stopping
  // but not closing.
  if (g_msgSwitches & alerts::msg::kSwNoAbort) m_okButton.EnableWindow(FALSE);
  m_backgroundBrush = ui::GetSysColorBrush(ui::COLOR_BTNFACE);
  return TRUE;
}

void CScanningDlg::OnTimer(uintptr_t id) {
  if (id != kScanTimerId) {
    Default();
    return;
  }
  // The bytes are taken with exchange(0), so those added by another thread between reading and
  // clearing are not lost. With 500 of 2000 bytes done and 250 new ones, 750 / 2000 gives 37.5,
  // shown as 37%. With a total of 0 nothing is divided and the percentage stays 0.
  if (m_counters.percentageFlag == 1) {
    unsigned percent = 0;
    if (m_counters.totalUsedBytes > 0) {
      m_counters.bytesDone += static_cast<double>(m_counters.bytesSinceLastTick.exchange(0));
      percent = static_cast<unsigned>(m_counters.bytesDone / m_counters.totalUsedBytes * 100.0);
    }
    // A finished walk shows 100% whatever the byte sum says. A stopped one keeps its computed
    // value, and abortPercentage holds the last figure from before the end.
    if (m_counters.walkResult == ScanResult::kDone) {
      m_percentageText = "100%";
      m_progress.SetPos(100);
    } else {
      m_percentageText.Format("%u%%", percent);
      g_scanRun.abortPercentage = static_cast<int>(percent);
      m_progress.SetPos(static_cast<int>(percent));
    }
  }
  // Runs with or without a percentage, because it also brings the file counters up to date.
  UpdateData(FALSE);
  if (IsIconic()) Invalidate();
}

void CScanningDlg::OnOK() {
  // The disabled state is tested here as well, so a confirmation that arrives by another way than
  // a click cannot stop a run that may not be aborted.
  if (!m_okButton.m_hWnd || !m_okButton.IsWindowEnabled()) return;
  if (m_counters.walkResult == ScanResult::kRunning) {
    plat::sync::Handle start = m_params ? m_params->startEvent : g_scanStartEvent;
    // Reset first: a signal left from an earlier No must not let the worker past the question.
    if (start) plat::sync::ResetEvent(start);
    // The order of these writes matters. The question is marked open before the request is raised,
    // and a No withdraws the request before the question is marked closed. So at any moment a
    // raised request without an open question means the user said Yes.
    m_counters.stopQuestionOpen = 1;
    m_counters.stopRequest = 1;
    int answer = MessageBox(ScanString(kIdsAbortQuestion), {}, ui::MB_YESNO | ui::MB_ICONQUESTION);
    if (answer != ui::IDYES) m_counters.stopRequest = 0;
    m_counters.stopQuestionOpen = 0;
    // Set after either answer: the worker has to wake to go on after No and to see the request
    // after Yes.
    if (start) plat::sync::SetEvent(start);
    // Even after Yes the dialog stays open. It closes on a later press, once walkResult is no
    // longer kRunning.
    return;
  }
  // Undoes the mode of this run, including kDrivesWithoutPercentage set by OnInitDialog and a
  // chosen path.
  g_scanRun.targetMode = TargetMode::kDrivesWithPercentage;
  SetWindowText("Doing cleanup, wait...");
  if (g_scanRun.options.additional.MinimizeWhileScanning) {
    if (ui::Hwnd main = ui::GetMainWindow()) ui::ShowWindow(main, ui::SW_SHOW);
  }
  KillTimer(kScanTimerId);
  EndDialog(ui::IDOK);
}

// Draws nothing, but the BeginPaint and EndPaint pair marks the window as painted; without it
// WM_PAINT would keep coming.
void CScanningDlg::OnPaint() {
  ui::PaintInfo ps;
  ui::BeginPaint(m_hWnd, &ps);
  ui::EndPaint(m_hWnd, &ps);
}

// The main window follows the dialog when it is minimized or restored. The low four bits of the
// code are masked off because the system uses them itself, so 0xF022 still counts as SC_MINIMIZE
// (0xF020).
void CScanningDlg::OnSysCommand(UINT code, Lparam lp) {
  ui::Hwnd main = ui::GetMainWindow();
  if (main && main != m_hWnd) {
    if ((code & 0xFFF0) == ui::SC_MINIMIZE) ui::ShowWindow(main, ui::SW_MINIMIZE);
    if ((code & 0xFFF0) == ui::SC_RESTORE) ui::ShowWindow(main, ui::SW_RESTORE);
  }
  // Reached for each command, so the dialog itself still minimizes, moves and closes in the usual
  // way.
  ui::DefWindowProc(m_hWnd, ui::WM_SYSCOMMAND, code, lp);
}

ui::GdiObject CScanningDlg::OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, UINT type) {
  constexpr UINT kEdit = 1, kListBox = 2, kStatic = 6, kMessageBox = 0;
  constexpr ui::Color kRed = ui::Rgb(255, 0, 0), kBlue = ui::Rgb(0, 0, 255);
  switch (type) {
    case kListBox:
      dc->SetTextColor(kRed);
      return m_backgroundBrush;
    // Text is drawn transparently so that the returned brush shows behind it. A missing window
    // gives id 0, which is meant to match no coloured control.
    case kStatic: {
      dc->SetBkMode(ui::TRANSPARENT);
      int id = wnd ? wnd->GetDlgCtrlID() : 0;
      if (id == kIdcScanProgress || id == kIdcFilesFound || id == kIdcFilesScanned) dc->SetTextColor(kBlue);
      if (id == kIdcInfections) dc->SetTextColor(kRed);
      return m_backgroundBrush;
    }
    case kEdit:
    case kMessageBox:
      return m_backgroundBrush;
    default:
      return static_cast<ui::GdiObject>(Default());
  }
}

void CScanningDlg::OnViewReport() { ui::StartViewer("NOTEPAD " + g_scanRun.options.ReportFileName()); }

void CScanningDlg::OnHelp() {
  ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, ScanString(kIdsScanningHelpKey, 40));
}

// ---- the list view ----

void CScanningDlg::OnItemChanged(ui::NotifyHeader*, Lresult*) {
  // SetInfectedItemStatus deletes and inserts rows, which can notify here; the flag keeps such
  // changes from altering the buttons in the middle of an action.
  if (g_listActionBusy) return;
  UpdateActionButtons();
}

void CScanningDlg::UpdateActionButtons() {
  // Only the first selected row decides. With nothing selected the buttons keep the state they
  // had.
  int first = m_list.GetNextItem(-1, ui::LVNI_SELECTED);
  if (first < 0) return;
  // The engine serves one check at a time: nothing is repaired, moved or deleted while the
  // walk runs.
  bool walking = m_counters.walkResult == ScanResult::kRunning;
  // Upper case makes the search independent of how the name was written. "c:\a.xls" contains ".XL"
  // and allows repair once the walk is over; "C:\A.EXE" does not.
  std::string location = plat::core::UpperCased(m_list.GetItemText(first, 0));
  bool document = location.find(".DO") != std::string::npos || location.find(".XL") != std::string::npos;
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcRepairFile), document && !walking);
  // Move and delete can also be forbidden by the administrator's switches, which do not affect
  // repair.
  m_moveToButton.EnableWindow(!(g_msgSwitches & alerts::msg::kSwNoMove) && !walking);
  m_deleteButton.EnableWindow(!(g_msgSwitches & alerts::msg::kSwNoDelete) && !walking);
}

// A result of 1 refuses the change. For a fixed row, going from state 0 to selected leaves a new
// bit and is refused; going from selected to 0 leaves none and is allowed. The row's param is the
// selectability stored by InsertItemRow.
void CScanningDlg::OnItemChanging(ui::NotifyHeader* nh, Lresult* result) {
  auto* nm = reinterpret_cast<ui::ListViewNotify*>(nh);
  // A fixed item may lose a state but never gain one.
  bool gains = (nm->newState & ~nm->oldState) != 0;
  *result = (nm->param != kItemSelectable && gains) ? 1 : 0;
}

void CScanningDlg::OnColumnClick(ui::NotifyHeader*, Lresult*) { SelectAllItems(); }

void CScanningDlg::SelectAllItems() {
  // Index -1 addresses all rows. Fixed rows turn the selection down in OnItemChanging, so the
  // selectable ones remain selected.
  RunOnDialogThread([this] { m_list.SetItemState(-1, ui::LVIS_SELECTED, ui::LVIS_SELECTED); });
}

// The selectability goes in with the insert itself, so the row carries it before any selection is
// tried. The texts follow at the index the list returned; a failed insert returns a negative one
// and adds nothing.
void CScanningDlg::InsertItemRow(int index, const std::string& location, const std::string& virus,
                                 const std::string& status, int image, int selectability) {
  ui::ListViewItem it;
  it.mask = ui::LVIF_TEXT | ui::LVIF_IMAGE | ui::LVIF_PARAM;
  it.item = index;
  it.image = image;
  it.param = selectability;
  int at = static_cast<int>(m_list.SendMessage(ui::LVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&it)));
  if (at < 0) return;
  m_list.SetItemText(at, 0, location.c_str());
  m_list.SetItemText(at, 1, virus.c_str());
  m_list.SetItemText(at, 2, status.c_str());
}

void CScanningDlg::AddInfectedItem(const char* location, const char* virus) {
  // The flags are read on the calling thread before the switch to the dialog's thread, so they
  // belong to the result current at the call.
  AddInfectedItem(location, virus, g_virusResult.resultFlags);
}

void CScanningDlg::AddInfectedItem(const char* location, const char* virus, uint32_t resultFlags) {
  std::string where = location ? location : "";
  std::string name = virus ? virus : "";
  RunOnDialogThread([&] {
    // Only places with a drive, such as "C:\A.EXE", can be acted on; a boot sector has no ":" as
    // its second character and stays fixed.
    int selectability = where.size() > 1 && where[1] == ':' ? kItemSelectable : kItemFixed;
    // Several items of one archive: only the first one listed can be acted on.
    if (size_t paren = where.find('('); paren != std::string::npos) {
      // With "C:\A.ZIP(X.EXE)" listed, a new "C:\A.ZIP(Y.EXE)" has the same text before "(" and
      // becomes fixed. The comparison is case-sensitive.
      std::string head = where.substr(0, paren);
      for (int i = 0, n = m_list.GetItemCount(); i < n; ++i) {
        std::string other = m_list.GetItemText(i, 0);
        size_t p = other.find('(');
        if (p != std::string::npos && other.substr(0, p) == head) selectability = kItemFixed;
      }
    }
    std::string status = ScanString(kIdsInfectedStatus, kStatusSize);
    int image = 0;
    if (resultFlags & engine::kResultUpdate) {
      status = ScanString(kIdsRepaired, kStatusSize);
      image = 1;
      selectability = kItemFixed;
    }
    m_list.SetTextColor(ui::Rgb(255, 0, 0));
    // New rows go on top and push the others down by one, so an index remembered from before this
    // call no longer names the same row.
    InsertItemRow(0, where, name, status, image, selectability);
  });
}

// Replaces the row at its own index, so the other rows keep theirs. Actions other than moved and
// repaired count as deleted. An index out of range changes nothing, yet the result is still 1.
int CScanningDlg::SetInfectedItemStatus(int action, int index) {
  RunOnDialogThread([&] {
    if (index < 0 || index >= m_list.GetItemCount()) return;
    // Both texts are copied before DeleteItem, which takes them away with the row.
    std::string location = m_list.GetItemText(index, 0).substr(0, 259);
    std::string virus = m_list.GetItemText(index, 1).substr(0, 49);
    m_list.DeleteItem(index);
    std::string status;
    if (action == kActionMoved) {
      status = ScanString(kIdsMovedToStatus) + g_scanRun.options.MoveDirectory();
    } else if (action == kActionRepaired) {
      status = ScanString(kIdsRepaired, kStatusSize);
    } else {
      status = ScanString(kIdsDeletedStatus);
    }
    m_list.SetTextColor(ui::Rgb(255, 0, 0));
    InsertItemRow(index, location, virus, status, 1, kItemFixed);
  });
  return 1;
}

// Returns a copy made in one go on the dialog's thread. Its positions match the list only until
// the next row is inserted.
std::vector<CScanningDlg::Item> CScanningDlg::Items() const {
  std::vector<Item> items;
  RunOnDialogThread([&] {
    for (int i = 0, n = m_list.GetItemCount(); i < n; ++i) {
      ui::ListViewItem it;
      it.mask = ui::LVIF_IMAGE | ui::LVIF_PARAM;
      it.item = i;
      m_list.SendMessage(ui::LVM_GETITEM, 0, reinterpret_cast<Lparam>(&it));
      items.push_back({m_list.GetItemText(i, 0), m_list.GetItemText(i, 1), m_list.GetItemText(i, 2), it.image,
                       static_cast<int>(it.param)});
    }
  });
  return items;
}

// ---- the worker's way in ----

void CScanningDlg::RunOnDialogThread(const std::function<void()>& fn) const {
  // Without a window, or already on its thread, the closure runs directly; sending is needed only
  // from other threads. Because it may run before the controls exist, many closures test m_hWnd
  // themselves.
  if (!m_hWnd || !ui::IsWindow(m_hWnd) || ui::GetWindowThread(m_hWnd) == ui::CurrentThread()) {
    fn();
    return;
  }
  // Send returns only after the closure has run. That is why closures may capture the caller's
  // locals by reference and getters can return what was filled in; a posted message would leave a
  // dangling pointer. The dialog's thread must therefore not block on a thread that is calling in
  // here.
  ui::Send(m_hWnd, kMsgRunOnDialogThread, 0, reinterpret_cast<Lparam>(&fn));
}

Lresult CScanningDlg::OnRunOnDialogThread(Wparam, Lparam lp) {
  if (auto* fn = reinterpret_cast<const std::function<void()>*>(lp)) (*fn)();
  return 1;
}

void CScanningDlg::SetSelectedAreas(const std::string& text) {
  RunOnDialogThread([&] {
    // The member has to change along with the control, because each timer tick writes the member
    // back through UpdateData.
    m_selectedAreas = text;
    if (m_hWnd) SetDlgItemText(kIdcSelectedAreas, text);
  });
}

std::string CScanningDlg::SelectedAreas() const {
  std::string out;
  RunOnDialogThread([&] { out = m_selectedAreas; });
  return out;
}

void CScanningDlg::SetStatusLine(const std::string& text) {
  RunOnDialogThread([&] {
    if (m_statusLine.m_hWnd) m_statusLine.SetWindowText(text);
  });
}

std::string CScanningDlg::StatusLine() const {
  std::string out;
  RunOnDialogThread([&] {
    if (m_statusLine.m_hWnd) out = m_statusLine.GetWindowText();
  });
  return out;
}

void CScanningDlg::AddLogLineSorted(const std::string& line) {
  RunOnDialogThread([&] {
    // AddString obeys the sort style of the list box; the InsertString call of InsertLogLineAtTop
    // does not.
    if (m_logList.m_hWnd) m_logList.AddString(line.c_str());
  });
}

void CScanningDlg::InsertLogLineAtTop(const std::string& line) {
  RunOnDialogThread([&] {
    if (!m_logList.m_hWnd) return;
    ui::Dc dc = ui::GetDC(m_logList.m_hWnd);
    // A list box does not widen its scroll range by itself. The text width plus one average
    // character is the room needed, and the extent only grows: 300 + 7 replaces 250, while a
    // shorter line leaves 307 in place.
    int width = ui::GetTextExtent(dc, line).cx + ui::GetTextMetrics(dc).aveCharWidth;
    ui::ReleaseDC(m_logList.m_hWnd, dc);
    if (width > m_logList.GetHorizontalExtent()) m_logList.SetHorizontalExtent(width);
    m_logList.InsertString(0, line.c_str());
  });
}

std::vector<std::string> CScanningDlg::LogLines() const {
  std::vector<std::string> lines;
  RunOnDialogThread([&] {
    if (!m_logList.m_hWnd) return;
    for (int i = 0, n = m_logList.GetCount(); i < n; ++i) lines.push_back(ui::ListBoxText(m_logList.m_hWnd, i));
  });
  return lines;
}

// Looks at the log lines, not at the infected-items list. A line like "C:\A.EXE" counts as a file;
// lines without ":" as second character, and an empty log, give 0.
int CScanningDlg::HasInfectedFileEntries() {
  for (const std::string& line : LogLines()) {
    if (line.size() > 1 && line[1] == ':') return 1;
  }
  return 0;
}

void CScanningDlg::EnableViewReport() {
  RunOnDialogThread([&] {
    if (m_viewReportButton.m_hWnd) m_viewReportButton.EnableWindow(TRUE);
  });
}

// walkResult must have left kRunning before this call; otherwise OnOK would still ask the stop
// question and UpdateActionButtons would keep the actions disabled.
void CScanningDlg::EnableOkButton() {
  RunOnDialogThread([&] {
    if (!m_okButton.m_hWnd) return;
    m_okButton.EnableWindow(TRUE);
    m_okButton.SetWindowText("OK");
    // The walk is over: an item chosen meanwhile can now be acted on.
    if (!g_listActionBusy) UpdateActionButtons();
  });
}

void CScanningDlg::EnableStopButton(bool enable) {
  RunOnDialogThread([&] {
    // This is the same button as OK, and OnOK tests its state, so disabling it blocks closing as
    // well as stopping.
    if (m_okButton.m_hWnd) m_okButton.EnableWindow(enable ? TRUE : plat::fw::FALSE);
  });
}

// Sets move and delete whatever is selected and leaves repair alone. A later selection change
// decides anew through UpdateActionButtons.
void CScanningDlg::SetActionButtons(bool moveDelete) {
  RunOnDialogThread([&] {
    if (m_moveToButton.m_hWnd) m_moveToButton.EnableWindow(moveDelete ? TRUE : plat::fw::FALSE);
    if (m_deleteButton.m_hWnd) m_deleteButton.EnableWindow(moveDelete ? TRUE : plat::fw::FALSE);
  });
}

}  // namespace qtx
