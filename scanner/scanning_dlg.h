#pragma once
// "Scanning for viruses": the progress dialog of a scan run, its counters, the list of
// infected items and the actions on them.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fw/fw.h"

namespace qtx {

class ScanReport;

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
  std::atomic<int32_t> walkResult{3};  // 3 while the scan runs
  std::atomic<int32_t> stopRequest{0};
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

  // Called from the worker as well as the dialog's own thread; control changes go through
  // window messages.
  void AddInfectedItem(const char* location, const char* virus);
  int SetInfectedItemStatus(int action, int index);
  int HasInfectedFileEntries();
  int MoveInfectedFiles(ScanReport& report);
  int DeleteInfectedFiles(ScanReport& report);
  int MoveInfectedFile(const char* path, ScanReport& report);
  int DeleteListedFile(const char* path, ScanReport& report);

  // Worker-side helpers over the controls.
  void SetSelectedAreas(const std::string& text);  // control 1085
  std::string SelectedAreas() const;
  void SetStatusLine(const std::string& text);     // control 1060
  // The hidden log list (control 1059): the boot road adds sorted, the walk inserts at the top
  // after widening the horizontal extent.
  void AddLogLineSorted(const std::string& line);
  void InsertLogLineAtTop(const std::string& line);
  std::vector<std::string> LogLines() const;
  void EnableViewReport();
  // The worker's end of a run: OK/Stop enabled and relabelled "OK".
  void EnableOkButton();
};

}  // namespace qtx
