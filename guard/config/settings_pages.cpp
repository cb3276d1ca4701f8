// The General, Behavior, Logging and About pages.
#include <cstdlib>
#include <cstring>

#include "engine/ole2/ole2.h"
#include "guard/common/append_path.h"
#include "guard/config/config_state.h"
#include "guard/config/pages.h"
#include "guard/config/resource_ids.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/proc/process.h"
#include "platform/ui/gdi.h"

namespace pelxcfg {
namespace {

// Shows the stored settings and, on OK, turns the controls back into lines of a registry text
// file; these pages do not write to the registry themselves. WM_INITDIALOG fills each page, and a
// WM_COMMAND with kIdOk brings the open file in lp. General writes two section headers and ends
// inside the kPellixKey section, while Behavior and Logging write bare values, so they must come
// after General with no other section opened between. The About page saves nothing and draws
// itself from the database details held in the shared State().
constexpr uint32_t kLogBits = 0x3F;

// The caption names what a click will do, not the present state: with an agent window known it
// reads Stop, otherwise Start.
void SetStartStopText(ui::Hwnd page) {
  char text[32];
  LoadText(State().agentWindow ? kIdsStop : kIdsStart, text, sizeof text);
  ui::SetDlgItemText(page, kIdButton1, text);
}

// The longest key used here, kRunKey with 45 characters, gives a header of 66, well within the 96
// bytes; check the size again before passing a longer key.
void WriteSection(guard::TextFile* file, const char* key) {
  char line[96];
  plat::core::FormatBounded(line, sizeof line, "[HKEY_LOCAL_MACHINE\\%s]", key);
  guard::TextFileWriteLine(file, line);
}

// A radio group from a registry value; missing or out of range shows the first button.
void ShowRadio(ui::Hwnd page, int first, int last, const char* name) {
  uint32_t v = ReadDword(kPellixKey, name, 0);
  // The unsigned comparison needs no separate test for negative values. For buttons 1015 to 1017
  // the values 0 to 2 are valid, so a stored 3 selects 1015.
  if (v > static_cast<uint32_t>(last - first)) v = 0;
  ui::CheckRadioButton(page, first, last, first + static_cast<int>(v));
}

// Reverses ShowRadio: button 1017 in the group starting at 1015 gives 2. One button of the group
// must be checked, which ShowRadio sees to when the page opens.
uint32_t RadioValue(ui::Hwnd page, int first, int last) {
  return static_cast<uint32_t>(GetCheckedRadio(page, first, last) - first);
}

}  // namespace

intptr_t GeneralPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  ConfigState& s = State();
  switch (msg) {
    case ui::WM_INITDIALOG: {
      CenterPageInTab(h);
      char run[kPathSize];
      // An empty value counts as off, because OK with the box cleared writes an empty string under
      // the name "Pellix" instead of removing the value.
      bool autostart = ReadString(kRunKey, "Pellix", run, sizeof run) && std::strlen(run) > 0;
      ui::CheckDlgButton(h, kIdAutostart, autostart ? ui::BST_CHECKED : 0);
      ui::CheckDlgButton(h, kIdTaskbarIcon, ReadDword(kPellixKey, "Show Taskbar Icon", 0) ? ui::BST_CHECKED : 0);
      SetStartStopText(h);
      return 1;
    }
    // Ends the wait begun by a click on Start/Stop: the caption is taken afresh from agentWindow
    // before the button can be used again.
    case kWmPellixUpdate:
      SetStartStopText(h);
      ui::EnableWindow(ui::GetDlgItem(h, kIdButton1), true);
      return 1;
    case ui::WM_COMMAND:
      if (ui::LoWord(wp) == kIdOk) {
        guard::TextFile* file = WritingFile(lp);
        if (!file) return 1;
        char agent[kPathSize] = "";
        if (ui::IsDlgButtonChecked(h, kIdAutostart) == ui::BST_CHECKED) InProgramDirectory("Pelx95.exe", agent, sizeof agent);
        guard::TextFileWriteLine(file, "");
        WriteSection(file, kRunKey);
        WriteStringLine(file, "Pellix", agent);
        guard::TextFileWriteLine(file, "");
        // This section must stay the last one opened here, since the values of the Behavior and
        // Logging pages belong under it too.
        WriteSection(file, kPellixKey);
        WriteDwordLine(file, "Show Taskbar Icon", ui::IsDlgButtonChecked(h, kIdTaskbarIcon) == ui::BST_CHECKED ? 1 : 0);
        return 1;
      }
      if (ui::LoWord(wp) == kIdButton1) {
        // Starting and stopping the agent both finish later, so the button is disabled to keep a
        // second click from acting on an outdated agentWindow.
        ui::EnableWindow(ui::GetDlgItem(h, kIdButton1), false);
        if (s.agentWindow) {
          ui::Post(s.agentWindow, ui::WM_CLOSE);
        } else {
          char command[kPathSize + 16];
          InProgramDirectory("PELX95.EXE /NOLOGO", command, sizeof command);
          plat::proc::StartOptions options;
          options.showCommand = plat::proc::kShowNormal;
          if (!plat::proc::StartProcess(command, options).Valid()) ui::MessageBeep(0);
        }
        return 1;
      }
      return 0;
  }
  return 0;
}

// Each setting is stored as a button's position in its group, so "Remove macros from file" is 1017
// - 1015 = 2. Renumbering or reordering the buttons would give existing settings another meaning.
intptr_t BehaviorPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_INITDIALOG:
      CenterPageInTab(h);
      ShowRadio(h, kIdVirusAsk, kIdVirusRemove, "Handling of macro viruses");
      ShowRadio(h, kIdMacroNothing, kIdMacroRemove, "Handling of uncertified macros");
      ShowRadio(h, kIdUnscannableWarn, kIdUnscannableDeny, "Handling of unscannable files");
      return 1;
    case ui::WM_COMMAND:
      if (ui::LoWord(wp) == kIdOk) {
        guard::TextFile* file = WritingFile(lp);
        if (!file) return 1;
        WriteDwordLine(file, "Handling of macro viruses", RadioValue(h, kIdVirusAsk, kIdVirusRemove));
        WriteDwordLine(file, "Handling of uncertified macros", RadioValue(h, kIdMacroNothing, kIdMacroRemove));
        WriteDwordLine(file, "Handling of unscannable files", RadioValue(h, kIdUnscannableWarn, kIdUnscannableDeny));
        return 1;
      }
      return 0;
  }
  return 0;
}

intptr_t LoggingPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case ui::WM_INITDIALOG: {
      CenterPageInTab(h);
      // The mask keeps the six bits that have a box. A value of 0x05 then checks boxes 1004 and
      // 1006.
      uint32_t bits = ReadDword(kPellixKey, "Alarm log options", 0) & kLogBits;
      for (int id = kIdLogFirst; id <= kIdLogLast; ++id)
        ui::CheckDlgButton(h, id, (bits >> (id - kIdLogFirst)) & 1 ? ui::BST_CHECKED : 0);
      char log[kPathSize + 1];
      ReadString(kPellixKey, "Alarm log file", log, sizeof log);
      // The limit of kPathSize characters matches the buffers of kPathSize + 1 bytes, which leave
      // one for the terminator.
      ui::SendDlgItemMessage(h, kIdEdit, ui::EM_LIMITTEXT, kPathSize);
      ui::SetDlgItemText(h, kIdEdit, log);
      return 1;
    }
    case ui::WM_COMMAND:
      if (ui::LoWord(wp) == kIdOk) {
        guard::TextFile* file = WritingFile(lp);
        if (!file) return 1;
        // Built from zero, not from the stored value, so bits without a box are dropped on saving.
        uint32_t bits = 0;
        for (int id = kIdLogFirst; id <= kIdLogLast; ++id)
          if (ui::IsDlgButtonChecked(h, id) == ui::BST_CHECKED) bits |= 1u << (id - kIdLogFirst);
        char log[kPathSize + 1];
        plat::core::CopyBounded(log, ui::GetDlgItemText(h, kIdEdit));
        WriteDwordLine(file, "Alarm log options", bits);
        WriteStringLine(file, "Alarm log file", log);
        return 1;
      }
      return 0;
  }
  return 0;
}

namespace {

constexpr ui::Color kAboutColour = ui::Rgb(0, 181, 123);
constexpr uint32_t kWordBreak = 0x10;

// Copies a bitmap resource to the screen through a memory device context. A picture that cannot be
// loaded is skipped, and the rest of the page is still drawn.
void DrawPicture(ui::Dc dc, int id, int x, int y, int cx, int cy) {
  ui::Bitmap bmp = ui::LoadBitmap(0, id);
  if (!bmp) return;
  ui::Dc mem = ui::CreateCompatibleDC(dc);
  ui::GdiObject obj = ui::CreateBitmapObject(bmp, cx, cy);
  ui::GdiObject old = ui::SelectObject(mem, obj);
  ui::BitBlt(dc, x, y, cx, cy, mem, 0, 0, ui::SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context, so the former one
  // goes back first.
  ui::SelectObject(mem, old);
  ui::DeleteObject(obj);
  ui::DeleteDC(mem);
}

// The month name of the database's creation text ("Tue Dec 18 12:00:00 2026"): the field of the
// month list at the abbreviation's place; unknown abbreviations show as "?".
void MonthName(const char* created, char* out, uint32_t outSize) {
  static const char kAbbrev[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  // Set first, so that each early return, and a search without a match, leaves a valid string.
  plat::core::CopyBounded(out, outSize, "?");
  // Characters 4 to 6 are read next, so the text must have at least seven.
  if (std::strlen(created) < 7) return;
  char m[4] = {plat::core::AsciiUpper(created[4]), plat::core::AsciiUpper(created[5]),
               plat::core::AsciiUpper(created[6]), 0};
  // Compares only at multiples of three, so letters spanning two months cannot match. "Dec"
  // becomes "DEC", found at offset 33, which makes i 11 and picks December.
  for (int i = 0; i < 12; ++i) {
    if (std::memcmp(kAbbrev + 3 * i, m, 3) == 0) {
      char months[160];
      LoadText(kIdsMonths, months, sizeof months);
      GetListField(months, '|', i, out, outSize);
      return;
    }
  }
}

void PaintAbout(ui::Hwnd h) {
  ConfigState& s = State();
  ui::PaintInfo ps;
  ui::Dc dc = ui::BeginPaint(h, &ps);
  ui::Rect client = ui::GetClientRect(h);
  DrawPicture(dc, kIdbLogo, 7, 7, kLogoWidth, kLogoHeight);
  DrawPicture(dc, kIdbAboutPicture, 7, kLogoHeight + 17, kLogoWidth, kAboutPictureHeight);
  ui::GdiObject font = ui::CreateFont(-8, 600, "MS Sans Serif");
  ui::GdiObject oldFont = ui::SelectObject(dc, font);
  // The same colour as the erased background, so the cells behind the text do not show as boxes.
  ui::SetBkColor(dc, kAboutColour);
  if (s.haveDatabase) {
    const char* created = s.database.creationTime;
    char month[32];
    MonthName(created, month, sizeof month);
    // The offsets follow the fixed columns of the creation text: in "Tue Dec 18 12:00:00 2026" the
    // day starts at 8 and the year at 20. A text too short for a field gives 0.
    int day = std::strlen(created) >= 10 ? std::atoi(created + 8) : 0;
    int year = std::strlen(created) >= 24 ? std::atoi(created + 20) : 0;
    char format[200], text[300];
    LoadText(kIdsAboutInfo, format, sizeof format);
    uint32_t v = engine::Ole2Version();
    // The format comes from the string table, so the compiler cannot check these arguments against
    // it; the casts supply the long and int it expects. The engine version has its major part in
    // bits 8 to 15 and its minor part in the low byte, so 0x0205 shows as 2.05.
    plat::core::FormatBounded(text, sizeof text, format, static_cast<long>(s.database.itemTotal),
                              s.database.majorVersion, s.database.minorVersion, day, month, year,
                              static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
    ui::SetTextColor(dc, ui::Rgb(255, 255, 255));
    // Works out to 32 + 17 + 40 + 10 = 99, ten pixels below the second picture, which covers 49 to
    // 89.
    int top = kLogoHeight + 17 + kAboutPictureHeight + 10;
    ui::Rect r{7, top, 220, top + 62};
    ui::DrawText(dc, text, &r, ui::DT_LEFT | kWordBreak);
  }
  char notice[200];
  LoadText(kIdsAboutNotice, notice, sizeof notice);
  ui::SetTextColor(dc, ui::Rgb(0, 0, 0));
  ui::Rect r{7, client.bottom - 32, 250, client.bottom};
  ui::DrawText(dc, notice, &r, ui::DT_LEFT | kWordBreak);
  // The font must be out of the device context before it is deleted.
  ui::SelectObject(dc, oldFont);
  ui::DeleteObject(font);
  ui::EndPaint(h, &ps);
}

}  // namespace

intptr_t AboutPageProc(ui::Hwnd h, uint32_t msg, ui::Wparam, ui::Lparam) {
  switch (msg) {
    case ui::WM_INITDIALOG:
      CenterPageInTab(h);
      return 1;
    // Fills the page and tiles the edge picture down its right side. A client height of 100 gives
    // tiles at 0, 24, 48, 72 and 96, the last one clipped. Returning 1 reports the background as
    // erased.
    case ui::WM_ERASEBKGND: {
      ui::Dc dc = ui::GetDC(h);
      ui::Rect client = ui::GetClientRect(h);
      ui::GdiObject brush = ui::CreateSolidBrush(kAboutColour);
      ui::FillRect(dc, client, brush);
      ui::DeleteObject(brush);
      for (int y = 0; y < client.bottom; y += kAboutEdgeHeight)
        DrawPicture(dc, kIdbAboutEdge, client.right - kAboutEdgeWidth, y, kAboutEdgeWidth, kAboutEdgeHeight);
      ui::ReleaseDC(h, dc);
      return 1;
    }
    case ui::WM_PAINT:
      PaintAbout(h);
      return 1;
  }
  return 0;
}

}  // namespace pelxcfg
