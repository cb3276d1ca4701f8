#pragma once
// The "Scheduled scan" dialog, where the user adds and removes scheduled tasks and switches
// scheduled scanning on and off, and the warning about an infection found by a scheduled style.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "scanner/scheduler/schedule_table.h"

namespace qtx {

constexpr unsigned kIddScheduler = 218;
constexpr unsigned kIddInfectionWarning = 219;
constexpr int kIdcNextDate = 1029;
constexpr int kIdcNextHour = 1210;
constexpr int kIdcNextMinute = 1211;
constexpr int kIdcNextStyle = 1212;
constexpr int kIdcScheduleStatus = 1214;
constexpr int kIdcKindBox = 1030;
constexpr int kIdcDayBox = 2033;
constexpr int kIdcHourBox = 2042;
constexpr int kIdcMinuteBox = 2032;
constexpr int kIdcStyleBox = 1110;
constexpr int kIdcAddTask = 1031;
constexpr int kIdcTaskList = 1113;
constexpr int kIdcRemoveTask = 1158;
constexpr int kIdcTaskStatus = 1160;
constexpr int kIdcActivate = 55;
// Labels whose texts come from the string table.
constexpr int kIdcWhenLabel = 1216;
constexpr int kIdcDayLabel = 1217;
constexpr int kIdcHourLabel = 1222;
constexpr int kIdcMinutesLabel = 1223;
constexpr int kIdcStylesLabel = 1224;
constexpr int kIdcAtLabel = 1225;
constexpr unsigned kIdiScheduledTask = 223;
constexpr unsigned kIdiInfectedTask = 224;

class CSchedulerDlg : public plat::fw::CDialog {
 public:
  explicit CSchedulerDlg(plat::fw::CWnd* parent = nullptr);
  ~CSchedulerDlg() override;
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  int m_active = 0;  // in: scheduled scanning is on; out: the dialog ended active
  char m_styleNames[20][10] = {};
  plat::fw::CImageList m_images;
  plat::ui::GdiObject m_grayBrush = 0;

 protected:
  void OnKindChanged();
  void OnAdd();
  void OnRemove();
  void OnActivate();
  void OnStatus();
  void OnHelp();
  void OnTaskChanged(plat::ui::NotifyHeader* nh, plat::fw::Lresult* result);
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) override;
  // A row at its place in time order (false for a duplicate next run).
  bool AddRow(const char* style, const char* timeText, const NextRun& run);
  void SetActive(bool active);
  void ShowNextScan();
  bool RowIsInfectedStyle(int row) const;
  // Row for row: the time text and style of each task, and its next run.
  std::vector<std::string> m_rowTimes, m_rowStyles;
  std::vector<int64_t> m_rowRuns;
  DECLARE_MESSAGE_MAP()
};

class CInfectionWarningDlg : public plat::fw::CDialog {
 public:
  explicit CInfectionWarningDlg(plat::fw::CWnd* parent = nullptr) : CDialog(kIddInfectionWarning, parent) {}
  ~CInfectionWarningDlg() override = default;
  plat::fw::BOOL OnInitDialog() override;
  // "&View report": shows the report and leaves the dialog open.
  void OnOK() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
