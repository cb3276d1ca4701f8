/*
 * Edits the scheduled scans in a working copy of three parallel vectors: next run, time text and
 * style. OnInitDialog fills them from g_schedule through AddRow, which keeps them sorted by run
 * time and in step with the rows of the list control, so row 0 is the next scan. Adding and
 * removing end in SetActive, which holds the on/off choice and refreshes the next-scan fields. The
 * table and the stored settings are rewritten only in OnOK, so Cancel leaves them as they were. A
 * second dialog, opened by the status button, starts a viewer on the report.
 */
#include "scanner/scheduler/scheduler_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/bounded.h"
#include "platform/core/dostime.h"
#include "platform/ui/shell.h"
#include "scanner/options/app_values.h"
#include "scanner/options/options.h"
#include "scanner/options/settings_store.h"
#include "scanner/options/start_options.h"
#include "scanner/options/style_lookup.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/run/scan_run.h"
#include "scanner/scheduler/sched_strings.h"
#include "scanner/scheduler/scheduler.h"

namespace qtx {

namespace ui = plat::ui;
using plat::core::CopyBounded;
using plat::core::FormatBounded;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::Wparam;

namespace {

constexpr const char* kKinds[] = {"Once at:", "Hourly starting at:", "Daily starting at:", "Weekly starting at:",
                                  "Monthly starting at:"};
// Same order as kKinds, since the selected position in the kind box picks the code. OnKindChanged
// also relies on weekly and monthly being at 3 and 4.
constexpr char kKindCodes[] = {kScheduleOnce, kScheduleHourly, kScheduleDaily, kScheduleWeekly, kScheduleMonthly};
// The position gives the weekly day code: Sunday 0 becomes 'A', Saturday 6 becomes 'G'.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kInactive = "< Inactive >";
constexpr int kMaxRows = kScheduleEntries;
constexpr int kSmallImages = 1;

// Positions in these boxes are used as values, hour 7 being item 7, so the items must stay in the
// order they are added. Old items go first because OnKindChanged refills the day box.
void AddItems(ui::Hwnd combo, const std::vector<std::string>& items) {
  ui::Send(combo, ui::CB_RESETCONTENT);
  for (const std::string& s : items) ui::Send(combo, ui::CB_ADDSTRING, 0, reinterpret_cast<Lparam>(s.c_str()));
  ui::Send(combo, ui::CB_SETCURSEL, 0);
}

int Selected(ui::Hwnd dlg, int id) {
  int sel = static_cast<int>(ui::SendDlgItemMessage(dlg, id, ui::CB_GETCURSEL));
  return sel < 0 ? 0 : sel;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSchedulerDlg, CDialog)
  ON_CBN_SELCHANGE(kIdcKindBox, OnKindChanged)
  ON_BN_CLICKED(kIdcAddTask, OnAdd)
  ON_BN_CLICKED(kIdcRemoveTask, OnRemove)
  ON_BN_CLICKED(kIdcActivate, OnActivate)
  ON_BN_CLICKED(kIdcTaskStatus, OnStatus)
  ON_BN_CLICKED(ui::IDHELP, OnHelp)
  ON_NOTIFY(ui::LVN_ITEMCHANGED, kIdcTaskList, OnTaskChanged)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSchedulerDlg::CSchedulerDlg(plat::fw::CWnd* parent) : CDialog(kIddScheduler, parent) {}

CSchedulerDlg::~CSchedulerDlg() {
  if (m_grayBrush) ui::DeleteObject(m_grayBrush);
  if (m_images.m_hImageList) m_images.DeleteImageList();
}

plat::fw::BOOL CSchedulerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_grayBrush = ui::CreateSolidBrush(ui::Rgb(192, 192, 192));
  SetWindowText(SchedString(kIdsSchedulerTitle));
  const std::pair<int, SchedStringId> texts[] = {
      {kIdcWhenLabel, kIdsWhen},       {kIdcDayLabel, kIdsDay},       {kIdcHourLabel, kIdsHour},
      {kIdcMinutesLabel, kIdsMinutes}, {kIdcStylesLabel, kIdsStyles}, {kIdcAtLabel, kIdsAt},
      {kIdcAddTask, kIdsAdd},          {kIdcRemoveTask, kIdsRemove},  {kIdcTaskStatus, kIdsStatus}};
  for (const auto& [id, text] : texts) SetDlgItemText(id, SchedString(text));

  AddItems(ui::GetDlgItem(m_hWnd, kIdcKindBox), std::vector<std::string>(std::begin(kKinds), std::end(kKinds)));
  std::vector<std::string> hours, minutes = {"00", "15", "30", "45"};
  for (int h = 0; h < 24; ++h) {
    char t[4];
    FormatBounded(t, sizeof t, "%02d", h);
    hours.push_back(t);
  }
  AddItems(ui::GetDlgItem(m_hWnd, kIdcHourBox), hours);
  AddItems(ui::GetDlgItem(m_hWnd, kIdcMinuteBox), minutes);
  SettingsStore store;
  std::vector<std::string> styles = {kNormalStyle};
  std::vector<std::string> names = ReadStyleNames(store);
  for (size_t i = 0; i < names.size() && i < 20; ++i) {
    CopyBounded(m_styleNames[i], names[i].substr(0, kStyleNameLength));
    styles.push_back(m_styleNames[i]);
  }
  AddItems(ui::GetDlgItem(m_hWnd, kIdcStyleBox), styles);
  ui::ShowWindow(ui::GetDlgItem(m_hWnd, kIdcDayBox), ui::SW_HIDE);
  ui::ShowWindow(ui::GetDlgItem(m_hWnd, kIdcDayLabel), ui::SW_HIDE);

  plat::fw::CListCtrl list;
  list.Attach(ui::GetDlgItem(m_hWnd, kIdcTaskList));
  const int w = ui::GetClientRect(list.m_hWnd).Width();
  // At a client width of 300 the columns are 162, 34, 44 and 62 wide.
  const int widths[] = {w / 2 + w / 25, w / 6 - w / 18, w / 6 - w / 50, w / 6 + w / 25};
  const char* headings[] = {"When:", "Hour:", "Minutes:", "Style: "};
  for (int c = 0; c < 4; ++c)
    if (list.InsertColumn(c, headings[c], 0, widths[c]) < 0) MessageBox("Error on init");
  list.SetTextColor(ui::Rgb(0, 0, 255));
  m_images.Create(16, 15, 0, 2, 0);
  // The order gives the image numbers AddRow uses: 0 for an ordinary task, 1 for one that
  // RowIsInfectedStyle picks out.
  m_images.Add(ui::LoadIcon(0, static_cast<int>(kIdiScheduledTask)));
  m_images.Add(ui::LoadIcon(0, static_cast<int>(kIdiInfectedTask)));
  list.SetImageList(&m_images, kSmallImages);
  list.Detach();

  // One now for all entries, so that their runs are compared from the same moment. An entry
  // without a run gets no row and is therefore dropped from the table on OK.
  const int64_t now = ScheduleNow();
  for (const ScheduleEntry& e : g_schedule) {
    if (e.time[0] == '\0') continue;
    NextRun run = ComputeNextRun(e.style, e.time, now);
    if (run.time != 0) AddRow(e.style, e.time, run);
  }
  // Without rows there is nothing to switch on, so the button is locked until OnAdd puts a task
  // in.
  if (m_rowRuns.empty()) {
    g_scheduledScanOn = 0;
    SetActive(false);
    ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcActivate), false);
  } else {
    SetActive(m_active != 0);
  }
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcRemoveTask), false);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcTaskStatus), false);
  return plat::fw::TRUE;
}

bool CSchedulerDlg::AddRow(const char* style, const char* timeText, const NextRun& run) {
  // The run time alone decides what a duplicate is: a daily and a weekly task that both run next
  // on Monday at 08:00 cannot stand side by side, even with different styles.
  if (std::find(m_rowRuns.begin(), m_rowRuns.end(), run.time) != m_rowRuns.end()) return false;
  // The place that keeps the runs ascending: with runs 100 and 300, a run of 200 goes to row 1.
  // All three vectors must take the new element at this same row.
  const int row = static_cast<int>(std::lower_bound(m_rowRuns.begin(), m_rowRuns.end(), run.time) - m_rowRuns.begin());
  m_rowRuns.insert(m_rowRuns.begin() + row, run.time);
  m_rowTimes.insert(m_rowTimes.begin() + row, timeText);
  m_rowStyles.insert(m_rowStyles.begin() + row, std::string(plat::core::FieldText(run.style)));
  plat::fw::CListCtrl list;
  list.Attach(ui::GetDlgItem(m_hWnd, kIdcTaskList));
  // The style must already be in m_rowStyles, because RowIsInfectedStyle looks it up by row.
  list.InsertItem(row, run.when, RowIsInfectedStyle(row) ? 1 : 0);
  list.SetItemText(row, 1, run.hour);
  list.SetItemText(row, 2, run.minute);
  list.SetItemText(row, 3, style);
  list.Detach();
  return true;
}

// Compares by style name, so every row that shares the style of the last scheduled scan is marked
// once an infection was found. A row outside the list gives false.
bool CSchedulerDlg::RowIsInfectedStyle(int row) const {
  return g_scanRun.infectionFound && row >= 0 && row < static_cast<int>(m_rowStyles.size()) &&
         m_rowStyles[row] == g_lastScheduledStyle;
}

// Changes only the dialog's own choice and its display; OnOK later acts on m_active. A call with
// an unchanged value is useful too, as it shows row 0 anew.
void CSchedulerDlg::SetActive(bool active) {
  m_active = active;
  SetDlgItemText(kIdcActivate, active ? "De&activate" : "&Activate");
  SetDlgItemText(kIdcScheduleStatus, active ? "" : kInactive);
  if (active) {
    ShowNextScan();
  } else {
    for (int id : {kIdcNextDate, kIdcNextHour, kIdcNextMinute, kIdcNextStyle}) SetDlgItemText(id, "");
  }
}

void CSchedulerDlg::ShowNextScan() {
  if (m_rowRuns.empty()) return;
  plat::core::CalendarTime at = plat::core::LocalCalendar(m_rowRuns[0]);
  char date[40];
  FormatBounded(date, sizeof date, "%2d. %s %4d", at.day, at.month >= 1 && at.month <= 12 ? g_monthNames[at.month - 1] : "",
                at.year);
  SetDlgItemText(kIdcNextDate, date);
  NextRun run = ComputeNextRun(m_rowStyles[0].c_str(), m_rowTimes[0].c_str(), ScheduleNow());
  SetDlgItemText(kIdcNextHour, run.hour);
  SetDlgItemText(kIdcNextMinute, run.minute);
  SetDlgItemText(kIdcNextStyle, m_rowStyles[0]);
}

void CSchedulerDlg::OnKindChanged() {
  const int kind = Selected(m_hWnd, kIdcKindBox);
  ui::Hwnd day = ui::GetDlgItem(m_hWnd, kIdcDayBox), label = ui::GetDlgItem(m_hWnd, kIdcDayLabel);
  if (kind < 3) {
    ui::ShowWindow(day, ui::SW_HIDE);
    ui::ShowWindow(label, ui::SW_HIDE);
    return;
  }
  std::vector<std::string> days;
  if (kind == 3) {
    days.assign(std::begin(kWeekdays), std::end(kWeekdays));
  } else {
    // All 31 days are offered whatever the month; ComputeNextRun cuts a day that a month lacks to
    // its last one.
    for (int d = 1; d <= 31; ++d) {
      char t[4];
      FormatBounded(t, sizeof t, "%02d", d);
      days.push_back(t);
    }
  }
  AddItems(day, days);
  ui::ShowWindow(day, ui::SW_SHOW);
  ui::ShowWindow(label, ui::SW_SHOW);
}

void CSchedulerDlg::OnAdd() {
  if (static_cast<int>(m_rowRuns.size()) >= kMaxRows) return;
  const int kind = Selected(m_hWnd, kIdcKindBox), hour = Selected(m_hWnd, kIdcHourBox);
  const int quarter = Selected(m_hWnd, kIdcMinuteBox);
  const char code = kKindCodes[std::min(kind, 4)];
  char day;
  if (code == kScheduleWeekly) {
    day = static_cast<char>('A' + std::min(Selected(m_hWnd, kIdcDayBox), 6));
  } else if (code == kScheduleMonthly) {
    day = MonthlyDayCode(Selected(m_hWnd, kIdcDayBox) + 1);
  } else {
    // Today when the chosen time is still ahead, else tomorrow.
    const int64_t now = ScheduleNow();
    plat::core::CalendarTime t = plat::core::LocalCalendar(now);
    t.hour = hour;
    t.minute = quarter * 15;
    t.second = 0;
    if (plat::core::UnixFromLocal(t) < now) ++t.day;
    // The round trip makes a real date of a day past the month's end: 32 January becomes 1
    // February.
    t = plat::core::LocalCalendar(plat::core::UnixFromLocal(t));
    // The code is 'A' + day, one more than for monthly tasks: the 5th is 'F', which the once
    // branch of ComputeNextRun reads back as 5. At most 'A' + 31, it cannot equal kHourlyStarted.
    day = static_cast<char>('A' + t.day);
  }
  char timeText[15];
  MakeTimeText(hour, quarter, code, day, timeText);
  char style[10];
  CopyBounded(style, ui::GetDlgItemText(m_hWnd, kIdcStyleBox));
  NextRun run = ComputeNextRun(style, timeText, ScheduleNow());
  // A once task for the first of the next month reads as the first of this one: it has no run.
  if (run.time == 0) return;
  if (!AddRow(style, timeText, run)) {
    MessageBox("Duplicate scheduled scans not allowed");
    return;
  }
  ui::Hwnd activate = ui::GetDlgItem(m_hWnd, kIdcActivate);
  if (!ui::IsWindowEnabled(activate)) {
    ui::EnableWindow(activate, true);
    SetDlgItemText(kIdcActivate, "&Activate");
  }
  SetActive(true);
}

void CSchedulerDlg::OnTaskChanged(ui::NotifyHeader* nh, Lresult* result) {
  *result = 0;
  const auto* lv = reinterpret_cast<const ui::ListViewNotify*>(nh);
  // The notice also comes for a row losing its selection; such changes leave the buttons alone.
  if (!(lv->newState & ui::LVIS_SELECTED)) return;
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcRemoveTask), true);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcTaskStatus), RowIsInfectedStyle(lv->item));
}

void CSchedulerDlg::OnRemove() {
  ui::Hwnd list = ui::GetDlgItem(m_hWnd, kIdcTaskList);
  // Starting at -1 searches from the first row, and the answer is -1 when none is selected, which
  // the next line turns away.
  const int row = static_cast<int>(ui::Send(list, ui::LVM_GETNEXTITEM, static_cast<Wparam>(-1), ui::LVNI_SELECTED));
  if (row < 0 || row >= static_cast<int>(m_rowRuns.size())) return;
  ui::Send(list, ui::LVM_DELETEITEM, static_cast<Wparam>(row));
  m_rowRuns.erase(m_rowRuns.begin() + row);
  m_rowTimes.erase(m_rowTimes.begin() + row);
  m_rowStyles.erase(m_rowStyles.begin() + row);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcRemoveTask), false);
  if (!m_rowRuns.empty()) {
    // The removed row may have been row 0, so the next-scan fields are filled anew.
    SetActive(true);
    return;
  }
  SetActive(false);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcActivate), false);
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kIdcTaskStatus), false);
}

void CSchedulerDlg::OnActivate() { SetActive(!m_active); }

void CSchedulerDlg::OnStatus() {
  CInfectionWarningDlg warning(this);
  warning.DoModal();
}

void CSchedulerDlg::OnHelp() { ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, "Scheduling Concepts:"); }

void CSchedulerDlg::OnOK() {
  SettingsStore store;
  if (m_active) {
    store.WriteSetting("SchInfActive", "1");
    if (!m_rowRuns.empty()) {
      CopyBounded(g_nextStyleText, m_rowStyles[0]);
      // Row 0 is the earliest run. ArmScheduler reads this text to see whether a planned scan was
      // missed.
      FormatBounded(g_nextScanText, sizeof g_nextScanText, "%lld", static_cast<long long>(m_rowRuns[0]));
    }
  } else {
    g_schedule[0] = ScheduleEntry{};
    g_nextScanText[0] = g_nextStyleText[0] = '\0';
    store.WriteSetting("SchInfActive", "0");
  }
  // The whole table is written in the order of the rows. With 3 rows, entries 4 to 20 are emptied
  // and WriteScheduleEntry deletes their values, so no removed task comes back at the next start.
  for (int n = 1; n <= kScheduleEntries; ++n) {
    ScheduleEntry& e = g_schedule[n - 1];
    e = ScheduleEntry{};
    if (n <= static_cast<int>(m_rowRuns.size())) {
      CopyBounded(e.style, m_rowStyles[n - 1]);
      CopyBounded(e.time, m_rowTimes[n - 1]);
    }
    WriteScheduleEntry(store, n);
  }
  if (m_rowRuns.empty()) {
    g_noScheduleFlag = 1;
    g_scheduledScanOn = 0;
    if (ui::Hwnd main = ui::GetMainWindow()) ui::Post(main, ui::WM_COMMAND, kCmdScheduledScanOff);
  } else {
    g_noScheduleFlag = 0;
  }
  EndDialog(ui::IDOK);
}

void CSchedulerDlg::OnCancel() { EndDialog(ui::IDCANCEL); }

// The next-scan fields and the status line get a gray background, and their text the same colour
// behind it, so that no box of another shade shows. The dialog keeps owning the returned brush
// until its destructor.
ui::GdiObject CSchedulerDlg::OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) {
  const int id = wnd ? wnd->GetDlgCtrlID() : 0;
  if (id == kIdcNextDate || id == kIdcNextHour || id == kIdcNextMinute || id == kIdcNextStyle ||
      id == kIdcScheduleStatus) {
    dc->SetBkColor(ui::Rgb(192, 192, 192));
    return m_grayBrush;
  }
  return CDialog::OnCtlColor(dc, wnd, type);
}

BEGIN_MESSAGE_MAP(CInfectionWarningDlg, CDialog)
END_MESSAGE_MAP()

plat::fw::BOOL CInfectionWarningDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Ulbrek QTX");
  // OK opens the report file, so it is enabled only when reports go to a file or the printer.
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, ui::IDOK), g_optionFlags.ReportToFile || g_optionFlags.ReportToPrinter);
  return plat::fw::TRUE;
}

// The report viewer gets the file name as one quoted argument.
void CInfectionWarningDlg::OnOK() {
  ui::StartViewer(std::string("NOTEPAD \"") + g_optionFlags.ReportFileName + "\"");
}

}  // namespace qtx
