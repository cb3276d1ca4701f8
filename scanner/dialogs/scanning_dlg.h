#pragma once
// "Scanning for viruses": the progress dialog of a scan run, its counters, the list of
// infected items and the actions on them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "scanner/run/scan_run.h"

namespace qtx {

class ScanReport;

// Template and controls of the progress dialog.
constexpr int kScanningDlgTemplate = 155;
enum ScanningDlgControl : int {
  kIdcScanProgress = 1077,
  kIdcScanPercentage = 1079,
  kIdcViewReport = 1014,
  kIdcMoveTo = 1021,
  kIdcDeleteFile = 1019,
  kIdcRepairFile = 1020,
  kIdcScanHelp = 1036,
  kIdcInfectedList = 1193,
  kIdcStatusLine = 1060,
  kIdcLogList = 1059,
  kIdcVariants = 1081,
  kIdcSelectedAreas = 1085,
  kIdcLogFlag = 1083,
  kIdcFilesFound = 1046,
  kIdcComFiles = 1047,
  kIdcExeFiles = 1048,
  kIdcSysFiles = 1049,
  kIdcFilesScanned = 1050,
  kIdcDoFiles = 1055,
  kIdcDllFiles = 1056,
  kIdcOtherFiles = 1057,
  kIdcInfections = 1058,
  // Labels.
  kIdcScanningLabel = 1164,
  kIdcVariantsLabel = 1080,
  kIdcLogLabel = 1082,
  kIdcSelectedAreasLabel = 1084,
  kIdcFilesFoundGroup = 2226,
  kIdcFilesFoundLabel = 1041,
  kIdcComLabel = 1042,
  kIdcSysLabel = 1043,
  kIdcExeLabel = 1044,
  kIdcInfectionsLabel = 1045,
  kIdcScannedLabel = 1051,
  kIdcDoLabel = 1052,
  kIdcDllLabel = 1053,
  kIdcOtherLabel = 1054,
};
// The counters of the group box, four to a row: each label and its number.
struct CounterCell {
  int label, number;
};
inline constexpr CounterCell kCounterCells[9] = {
    {kIdcFilesFoundLabel, kIdcFilesFound}, {kIdcComLabel, kIdcComFiles},         {kIdcSysLabel, kIdcSysFiles},
    {kIdcExeLabel, kIdcExeFiles},          {kIdcInfectionsLabel, kIdcInfections}, {kIdcScannedLabel, kIdcFilesScanned},
    {kIdcDoLabel, kIdcDoFiles},            {kIdcDllLabel, kIdcDllFiles},         {kIdcOtherLabel, kIdcOtherFiles}};
constexpr uintptr_t kScanTimerId = 123;

// What a list action on infected files ends with: every file handled, or one that was not.
enum class ListActionResult : int { kFailed = 0, kAllHandled = 2 };

// List actions, as SetInfectedItemStatus takes them.
constexpr int kActionMoved = 1;
constexpr int kActionDeleted = 2;
constexpr int kActionRepaired = 1020;

// Selectability of a list item (its item data).
constexpr int kItemSelectable = 1;
constexpr int kItemFixed = 2;

// The counters of one scan run. The worker writes them, the dialog's timer reads them.
struct ScanCounters {
  std::atomic<int32_t> filesFound{0};
  std::atomic<int32_t> exeFiles{0};
  std::atomic<int32_t> comFiles{0};
  std::atomic<int32_t> dllFiles{0};
  std::atomic<int32_t> otherTypes{0};
  std::atomic<int32_t> sysFiles{0};
  std::atomic<int32_t> ovFiles{0};
  std::atomic<int32_t> filesScanned{0};
  std::atomic<int32_t> infections{0};
  std::atomic<int32_t> filesNotOpened{0};
  std::atomic<int32_t> doFiles{0};
  std::atomic<int32_t> xlFiles{0};
  std::atomic<int32_t> notScanned{0};  // files and folders the walk left out, each named in the report
  std::atomic<ScanResult> walkResult{ScanResult::kRunning};
  std::atomic<int32_t> stopRequest{0};
  std::atomic<int32_t> stopQuestionOpen{0};  // the stop question is being asked
  std::atomic<int32_t> percentageFlag{0};
  double totalUsedBytes = 0;  // set before the worker starts
  double bytesDone = 0;       // the timer's
  std::atomic<uint64_t> bytesSinceLastTick{0};
};

class CScanningDlg : public plat::fw::CDialog {
 public:
  explicit CScanningDlg(plat::fw::CWnd* parent = nullptr);
  ~CScanningDlg() override;

  ScanCounters m_counters;
  // The run's parameters; the start event comes from here (else the process-wide copy).
  ScanThreadParams* m_params = nullptr;

  // Called from the worker as well as the dialog's own thread; control changes go through
  // window messages.
  void AddInfectedItem(const char* location, const char* virus);
  // The same with the result flags of the check given (0x100000: the macros were removed).
  void AddInfectedItem(const char* location, const char* virus, uint32_t resultFlags);
  int SetInfectedItemStatus(int action, int index);
  int HasInfectedFileEntries();
  ListActionResult MoveInfectedFiles(ScanReport& report);
  ListActionResult DeleteInfectedFiles(ScanReport& report);
  ListActionResult MoveInfectedFile(const char* path, ScanReport& report);
  ListActionResult DeleteListedFile(const char* path, ScanReport& report);

  // Worker-side helpers over the controls.
  void SetSelectedAreas(const std::string& text);  // control 1085
  std::string SelectedAreas() const;
  void SetStatusLine(const std::string& text);     // control 1060
  std::string StatusLine() const;
  // The hidden log list (control 1059): the boot road adds sorted, the walk inserts at the top
  // after widening the horizontal extent.
  void AddLogLineSorted(const std::string& line);
  void InsertLogLineAtTop(const std::string& line);
  std::vector<std::string> LogLines() const;
  void EnableViewReport();
  // The worker's end of a run: OK/Stop enabled and relabelled "OK".
  void EnableOkButton();
  // The OK/Stop button greyed or enabled (the archive road greys it while it unpacks).
  void EnableStopButton(bool enable);

  // List rows as the user sees them: location, virus, status; with image and selectability.
  struct Item {
    std::string location, virus, status;
    int image = 0;
    int selectability = 0;
  };
  std::vector<Item> Items() const;

 protected:
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { OnOK(); }
  void OnTimer(uintptr_t id) override;
  void OnPaint() override;
  void OnSysCommand(plat::fw::UINT code, plat::fw::Lparam lp) override;
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) override;
  void OnItemChanged(plat::ui::NotifyHeader* nh, plat::fw::Lresult* result);
  void OnItemChanging(plat::ui::NotifyHeader* nh, plat::fw::Lresult* result);
  void OnColumnClick(plat::ui::NotifyHeader* nh, plat::fw::Lresult* result);
  void OnViewReport();
  void OnMoveTo();
  void OnDeleteFile();
  void OnRepairFile();
  void OnHelp();
  plat::fw::Lresult OnRunOnDialogThread(plat::fw::Wparam wp, plat::fw::Lparam lp);
  DECLARE_MESSAGE_MAP()

  // Runs fn on the dialog's thread (a sent message from another thread; at once on its own
  // thread or before the window exists).
  void RunOnDialogThread(const std::function<void()>& fn) const;
  void InsertItemRow(int index, const std::string& location, const std::string& virus, const std::string& status,
                     int image, int selectability);
  // Selects every item (items that cannot be selected refuse).
  void SelectAllItems();
  void SetActionButtons(bool moveDelete);
  // Repair, Move to and Delete as the first selected item allows (on the dialog's thread).
  void UpdateActionButtons();
  // The twin bulk actions on the selected items (every selectable one unless a button started it).
  ListActionResult RunListAction(bool move, ScanReport& report);
  // The next selected item after index (-1: the first), -1 when none.
  int NextSelectedItem(int after) const;

  plat::fw::CProgressCtrl m_progress;
  plat::fw::CButton m_okButton;
  plat::fw::CButton m_viewReportButton;
  plat::fw::CButton m_moveToButton;
  plat::fw::CButton m_deleteButton;
  plat::fw::CButton m_helpButton;
  plat::fw::CListCtrl m_list;
  plat::fw::CEdit m_statusLine;
  plat::fw::CListBox m_logList;
  plat::fw::CString m_variantsText;
  plat::fw::CString m_selectedAreas;
  plat::fw::CString m_labels[9];
  plat::fw::CString m_logFlagText;
  plat::fw::CString m_percentageText;
  plat::ui::GdiObject m_backgroundBrush = 0;
};

// Set while a bulk list action runs; item changes then leave the buttons alone.
extern std::atomic<int> g_listActionBusy;
extern std::atomic<int> g_moveSelectedOnly;
extern std::atomic<int> g_deleteSelectedOnly;

}  // namespace qtx
