/*
 * Takes alarm records out of the ring shared with the driver and turns each into network alerts, a
 * dialog or an answer to the driver, and a log entry. AlarmThreadProc waits for the event and
 * drains the ring, and HandleRecord takes one record through these steps in order, so an open
 * dialog holds up the records behind it. The dialog procedure runs on this same thread, inside
 * ShowAlarmDialog. Settings, log file name and IPX buffer belong to the main thread and are
 * reached through atomics or locks. The area must stay mapped until the thread has ended.
 */
#include "guard/agent/alarm_thread.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "alerts/snmp/qtxsnmp.h"
#include "guard/agent/agent_state.h"
#include "guard/agent/device_link.h"
#include "guard/agent/resource_ids.h"
#include "guard/common/append_path.h"
#include "platform/core/bounded.h"
#include "platform/devices/device.h"
#include "platform/fs/file.h"
#include "platform/sync/calendar.h"
#include "platform/sync/clock.h"
#include "platform/sync/wait.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"
#include "alerts/ipxclient/ipx_alert_client.h"

namespace pelx {
namespace {

namespace ui = plat::ui;
using guard::AlarmRecord;
using guard::GuardSharedArea;

constexpr uint32_t kLightGray = 0xC0C0C0;
constexpr uint32_t kObjectFile = 8;

// The area is shared with the driver without a lock: indexes and the count are read and
// written as whole 32-bit words.
uint32_t* Word(size_t offset) {
  // There is no null check: the area must be mapped before the thread starts and until it ends.
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(Agent().link.area) + offset);
}
// Acquire pairs with a release store on the other side, so a record is read no earlier than the
// index that announces it.
uint32_t LoadWord(size_t offset) { return __atomic_load_n(Word(offset), __ATOMIC_ACQUIRE); }
// Release keeps the work on a slot ahead of the index that gives the slot back.
void StoreWord(size_t offset, uint32_t v) { __atomic_store_n(Word(offset), v, __ATOMIC_RELEASE); }
// The lost-alarm count is the one word the driver changes at the same time: it is only ever
// added to, or taken whole by one exchange, so no alarm it counts meanwhile goes missing.
int32_t LostAlarms() { return static_cast<int32_t>(LoadWord(offsetof(GuardSharedArea, lostAlarms))); }
void AddLostAlarms(int32_t n) {
  __atomic_fetch_add(Word(offsetof(GuardSharedArea, lostAlarms)), static_cast<uint32_t>(n), __ATOMIC_ACQ_REL);
}
int32_t TakeLostAlarms() {
  return static_cast<int32_t>(__atomic_exchange_n(Word(offsetof(GuardSharedArea, lostAlarms)), 0u, __ATOMIC_ACQ_REL));
}

// Points at HandleRecord's local copy, so it may be used only while that dialog is open.
const AlarmRecord* g_dialogRecord = nullptr;  // the record of the dialog on screen (one at a time)
ui::GdiObject LightGrayBrush() {
  // Made once and kept, because it is handed out for static texts and background alike; callers
  // must not delete it.
  static ui::GdiObject brush = ui::CreateSolidBrush(kLightGray);
  return brush;
}

// Log categories: the bit of "Alarm log options" a code belongs to, or 0.
uint32_t CategoryOf(uint32_t code) {
  switch (code) {
    case 1: case 301: return 0x01;
    case 2: case 4: case 302: return 0x02;
    case 5: case 705: return 0x04;
    case 6: case 8: case 706: return 0x08;
    case 9: case 10: case 11: case 12: case 13: case 14: return 0x10;
  }
  return 0;
}
constexpr uint32_t kLostCategory = 0x20;

const char* ActionLine(uint32_t code) {
  switch (code) {
    case 1: return "Action: Virus removed (automatically)";
    case 2: return "Action: Virus not removed (write access denied)";
    case 4: return "Action: Virus not removed (did not know how to)";
    case 5: return "Action: Uncertified macros removed (automatically)";
    case 6: return "Action: Uncertified macros not removed (write access denied)";
    case 8: return "Action: Uncertified macros not removed (did not know how to)";
    case 9: return "Action: Password protected file not scanned (user warned)";
    case 10: return "Action: Password protected file not scanned (access denied)";
    case 11: return "Action: Damaged file not scanned (user warned)";
    case 12: return "Action: Damaged file not scanned (access denied)";
    case 13: return "Action: File not scanned due to internal error (user warned)";
    case 14: return "Action, File not scanned due to internal error (access denied)";
    case 301: return "Action: Virus removed (user asked)";
    case 302: return "Action: Virus not removed (user asked)";
    case 705: return "Action: Uncertified macros removed (user asked)";
    case 706: return "Action: Uncertified macros not removed (user asked)";
  }
  // Empty and not null, because the log writer makes a std::string of it.
  return "";
}

std::string TimeLine() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  plat::sync::DateTime t = plat::sync::LocalTime();
  char line[64];
  // The remainders keep both indexes inside their tables: month 1 gives 12 % 12 = 0 (Jan), month
  // 12 gives 23 % 12 = 11 (Dec), and a month of 0 would also give 11.
  snprintf(line, sizeof line, "Time:   %s %s %02d %02d:%02d:%02d %04d", kDays[t.weekday % 7],
           kMonths[(t.month + 11) % 12], t.day, t.hour, t.minute, t.second, t.year);
  return line;
}

void SendAlerts(const AlarmRecord& r) {
  AgentState& a = Agent();
  // The hundreds only tell how the user decided: 1 and 301 are both group 1, 5 and 705 both group
  // 5.
  uint32_t group = r.code % 100;
  // Held across the send, so StopIpxAlerts cannot free the buffer meanwhile. It is released before
  // VTR_IpSend, which does not use the buffer and should not keep the main thread waiting.
  std::unique_lock<std::mutex> ipx(a.ipxLock);
  if (a.ipxBuffer && group <= guard::kLastVirusCodeGroup) {
    uint32_t now = static_cast<uint32_t>(plat::sync::Clock::NowMs() / 1000);
    ipxclient::IpxAlertSend(a.ipxBufferSize, a.ipxBuffer, now, static_cast<uint32_t>(strlen(r.virusName)), r.virusName, 0,
                            kObjectFile, static_cast<uint32_t>(strlen(r.path)), r.path);
  }
  ipx.unlock();
  if (!guard::IsQuestionAlarm(r.code)) VTR_IpSend(r.virusName, r.path, 8, 0, static_cast<int32_t>(group));
}

// Blocks until the dialog is closed. The code is an index into kAlarmDialogs, so callers must pass
// only codes that have an entry. While the agent is closing no dialog opens and the result is that
// of a cancel.
intptr_t ShowAlarmDialog(const AlarmRecord& r) {
  AgentState& a = Agent();
  if (a.link.stopAlarms) return ui::IDCANCEL;
  intptr_t result = ui::DialogBox(0, kAlarmDialogs[r.code], a.mainWindow, &AlarmDlgProc, reinterpret_cast<ui::Lparam>(&r));
  // The dialog is gone, so WM_CLOSE must no longer find its handle.
  a.alarmDialog = 0;
  return result;
}

void Reply(uint32_t answer, uint32_t tag) {
  guard::AlarmReply reply{answer, tag};
  uint32_t got = 0;
  plat::devices::DeviceIoControl(Agent().link.driver, guard::kIoctlPelxReply, &reply, sizeof reply, nullptr, 0, &got);
}

void HandleRecord(AlarmRecord& slot) {
  AgentState& a = Agent();
  // An alarm outside the virus group gets a blank as its virus name. This is done in the slot,
  // before the copy, so alerts and dialog see the same text.
  if (slot.code % 100 > guard::kLastVirusCodeGroup) plat::core::CopyBounded(slot.virusName, sizeof slot.virusName, " ");
  // The driver's texts need not end inside their fields: work on a terminated copy.
  AlarmRecord r = slot;
  r.path[sizeof r.path - 1] = '\0';
  r.virusName[sizeof r.virusName - 1] = '\0';
  // Sent before any dialog, so an alert does not wait for the user.
  SendAlerts(r);
  switch (r.code) {
    case guard::kAlarmVirusRemoved:
    case guard::kAlarmMacrosRemoved:
      // Ticking "don't show" stores today's number, so the comparison fails for the rest of the
      // day and succeeds from tomorrow on. Alerts and log are not affected.
      if (GetTodayNumber() > a.suppressionDate) ShowAlarmDialog(r);
      break;
    case guard::kAlarmVirusAsk:
      // Anything but the remove button counts as "keep", including Escape and the cancel given
      // while the agent is closing, so the driver's question is answered in each case. The tag
      // goes back unchanged with the answer.
      Reply(ShowAlarmDialog(r) == kIdAlarmRemove ? guard::kAlarmVirusRemovedOnRequest : guard::kAlarmVirusKeptOnRequest,
            r.requestTag);
      break;
    case guard::kAlarmMacrosAsk:
      Reply(ShowAlarmDialog(r) == kIdAlarmRemove ? guard::kAlarmMacrosRemovedOnRequest : guard::kAlarmMacrosKeptOnRequest,
            r.requestTag);
      break;
    default:
      // The bounds keep the index into kAlarmDialogs in range when the driver sends an unknown
      // code.
      if (r.code >= 2 && r.code <= 14) ShowAlarmDialog(r);
      break;
  }
  // Written after the dialog, so the entry's time is when the alarm was dealt with, not when it
  // was raised.
  WriteAlarmLog(&r);
}

bool Write(plat::fs::FileHandle f, const std::string& line) {
  std::string out = line + "\r\n";
  uint32_t done = 0;
  // A partial write counts as a failure, which matters for the lost-alarm line.
  return plat::fs::WriteFile(f, out.data(), static_cast<uint32_t>(out.size()), &done) && done == out.size();
}

}  // namespace

uint32_t GetTodayNumber() {
  plat::sync::DateTime t = plat::sync::LocalTime();
  // Month and day stay below 100, so the parts do not overlap and a later day has the larger
  // number: the suppression test can compare two of them directly.
  return static_cast<uint32_t>(t.year * 10000 + t.month * 100 + t.day);
}

uint32_t AlarmThreadProc() {
  DeviceLink& l = Agent().link;
  // StopGuardDevice posts to this thread to wake a modal loop that has lost its dialog.
  Agent().alarmUiThread = ui::CurrentThread();
  for (;;) {
    // The event resets itself and one signal may stand for several records, so the inner loop
    // reads until the indexes meet before waiting again.
    uint32_t w = plat::sync::Wait(l.event);
    if (l.stopAlarms || w == plat::sync::kWaitFailed) return 0;
    if (w != plat::sync::kWaitObject0) continue;
    for (;;) {
      uint32_t read = LoadWord(offsetof(GuardSharedArea, readIndex));
      uint32_t write = LoadWord(offsetof(GuardSharedArea, writeIndex));
      // An index outside the ring would never meet the other: nothing more can be read.
      if (read == write || read >= guard::kAlarmRingSlots || write >= guard::kAlarmRingSlots || l.stopAlarms) break;
      HandleRecord(l.area->ring[read]);
      // Moved on only after the record is handled; until then the slot still counts as unread.
      // After the last slot the index returns to 0.
      StoreWord(offsetof(GuardSharedArea, readIndex), (read + 1) % guard::kAlarmRingSlots);
    }
    if (l.stopAlarms) return 0;
    // Tried after each drain, so a count that could not be written earlier gets another chance at
    // the next signal.
    if (LostAlarms() > 0) WriteAlarmLog(nullptr);
  }
}

void WriteAlarmLog(const AlarmRecord* record) {
  AgentState& a = Agent();
  uint32_t category = record ? CategoryOf(record->code) : kLostCategory;
  // With options 0x21, code 301 (0x01) and lost alarms (0x20) are logged and code 2 (0x02) is not.
  // A lost count that is switched off stays in the area.
  if (!category || !(a.logOptions & category)) return;
  char path[kPathSize + 1];
  {
    std::lock_guard<std::mutex> l(a.logLock);
    // Copied so that the lock is not held during file access, where the main thread's refresh
    // would have to wait for it.
    plat::core::CopyBounded(path, sizeof path, a.logFile);
  }
  plat::fs::FileHandle f = plat::fs::OpenFile(path, plat::fs::kAccessWrite, plat::fs::kShareRead,
                                              plat::fs::Disposition::kOpenAlways);
  if (f == plat::fs::kInvalidFile) {
    // An alarm that cannot be logged joins the lost ones. For the lost-alarm entry itself nothing
    // has been taken yet, so nothing needs to be put back.
    if (record) AddLostAlarms(1);
    return;
  }
  // The row of stars separates entries, so an empty or new file starts without one.
  if (plat::fs::SeekFile(f, 0, plat::fs::kSeekEnd) > 0) Write(f, std::string(70, '*'));
  Write(f, TimeLine());
  if (record) {
    Write(f, std::string("File:   ") + record->path);
    if (guard::IsVirusAlarm(record->code)) Write(f, std::string("Virus:  ") + record->virusName);
    Write(f, ActionLine(record->code));
  } else if (int32_t lost = TakeLostAlarms(); lost <= 0 || !Write(f, "Number of lost alarms: " + std::to_string(lost))) {
    // Added and not stored: if 3 were taken, the driver counted 1 more and the write failed, the
    // count is 4 again.
    AddLostAlarms(lost);  // a count whose line did not reach the file is logged next time
  }
  plat::fs::CloseFile(f);
}

intptr_t AlarmDlgProc(ui::Hwnd dlg, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  AgentState& a = Agent();
  switch (msg) {
    case ui::WM_INITDIALOG:
      g_dialogRecord = reinterpret_cast<const AlarmRecord*>(lp);
      ui::SetWindowText(dlg, a.caption);
      ui::SetDlgItemText(dlg, kIdAlarmFile, g_dialogRecord->path);
      ui::SetDlgItemText(dlg, kIdAlarmVirus, g_dialogRecord->virusName);
      ui::SetForegroundWindow(dlg);
      ui::MessageBeep(0);
      // The handle is stored before the flag is read, the counterpart of the order in WM_CLOSE. A
      // close that came too early to see the handle is thus noticed here.
      a.alarmDialog = dlg;
      if (a.link.stopAlarms) ui::EndDialog(dlg, ui::IDCANCEL);  // the agent is closing
      return 1;
    case ui::WM_COMMAND: {
      int id = static_cast<int>(wp & 0xFFFF);
      if (id == kIdAlarmClose || id == ui::IDCANCEL || id == kIdAlarmRemove) {
        // Only the two "removed" dialogs can be silenced. Closing one with the box clear resets
        // the date to 0, so they go on appearing.
        uint32_t code = g_dialogRecord ? g_dialogRecord->code : 0;
        if (code == guard::kAlarmVirusRemoved || code == guard::kAlarmMacrosRemoved)
          a.suppressionDate = ui::IsDlgButtonChecked(dlg, kIdAlarmDontShow) ? GetTodayNumber() : 0;
        // The button's id becomes the result of ShowAlarmDialog, which HandleRecord compares with
        // kIdAlarmRemove.
        ui::EndDialog(dlg, static_cast<intptr_t>(wp));
        return 1;
      }
      if (id == kIdAlarmHelp && g_dialogRecord) {
        char help[kPathSize];
        plat::core::CopyBounded(help, sizeof help, a.programDir);
        guard::AppendPath(help, "PELX95.HLP");
        // The alarm code doubles as the help topic's number.
        ui::WinHelp(a.mainWindow, help, ui::HELP_CONTEXT, g_dialogRecord->code);
        return 1;
      }
      return 0;
    }
    case ui::WM_CTLCOLORSTATIC:
      ui::SetBkColor(static_cast<ui::Dc>(wp), kLightGray);
      // The returned brush fills the area behind the text, in the same gray as the text background
      // and the dialog.
      return static_cast<intptr_t>(LightGrayBrush());
    case ui::WM_ERASEBKGND:
      return PaintAlarmBackground(dlg, static_cast<ui::Dc>(wp));
  }
  return 0;
}

bool PaintAlarmBackground(ui::Hwnd dlg, ui::Dc dc) {
  ui::Rect client = ui::GetClientRect(dlg);
  ui::FillRect(dc, client, LightGrayBrush());
  ui::Dc mem = ui::CreateCompatibleDC(dc);
  ui::GdiObject strip = ui::CreateBitmapObject(ui::LoadBitmap(0, kIdbAlarmStrip), kStripWidth, kStripHeight);
  ui::GdiObject old = ui::SelectObject(mem, strip);
  int x = client.Width() - kStripWidth;
  // Tiles the strip down the right edge; the last tile may reach past the bottom and is clipped.
  // The fixed limit bounds the loop whatever height is reported.
  for (int y = 0; y < client.Height() && y < 100000; y += kStripHeight)
    ui::BitBlt(dc, x, y, kStripWidth, kStripHeight, mem, 0, 0, ui::SRCCOPY);
  ui::GdiObject logo = ui::CreateBitmapObject(ui::LoadBitmap(0, kIdbAlarmLogo), kLogoWidth, kLogoHeight);
  // Takes the strip's place in the DC, so both bitmaps are free to be deleted once the old object
  // is back. The logo is drawn last, over the strip, 8 pixels from the top and right edges.
  ui::SelectObject(mem, logo);
  ui::BitBlt(dc, client.Width() - kLogoWidth - 8, 8, kLogoWidth, kLogoHeight, mem, 0, 0, ui::SRCCOPY);
  ui::SelectObject(mem, old);
  ui::DeleteObject(strip);
  ui::DeleteObject(logo);
  ui::DeleteDC(mem);
  // Tells the system that the background is done, so it does not erase over it.
  return true;
}

}  // namespace pelx
