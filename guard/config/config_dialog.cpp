// The program's start, its hidden main window and the tabbed configuration dialog.
#include <cstring>

#include "guard/common/reg_import.h"
#include "guard/config/config_state.h"
#include "guard/config/pages.h"
#include "guard/config/resource_ids.h"
#include "platform/core/bounded.h"
#include "platform/proc/program_main.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"

namespace pelxcfg {
namespace {

// Ceilings applied when InitConfigDialog reads the stored values, so a registry Delay of 25 enters
// the state as 10.
constexpr uint32_t kMaxDelay = 10;
constexpr uint32_t kMaxYield = 100;
constexpr uint32_t kRedrawOnSize = 0x0003;  // vertical and horizontal redraw

// The version goes in by text replacement, not by using the loaded string as a printf format, so
// other percent signs in it stay literal. A template without the placeholder is used as it stands.
void FormatTitle(char* out, uint32_t outSize) {
  char format[128];
  LoadText(kIdsTitle, format, sizeof format);
  // The template holds one %s, for the version.
  std::string text = format;
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, kVersion);
  plat::core::CopyBounded(out, outSize, text);
}

// The import comes first so that the agent, on getting the message, finds the new values already
// in the registry. With no agent window known, only the import happens.
void ImportSettingsAndTellAgent() {
  char path[kPathSize];
  InProgramDirectory("PELX95.REG", path, sizeof path);
  guard::ImportRegFile(path);
  if (State().agentWindow) ui::Send(State().agentWindow, kWmPellixUpdate, 0, 0);
}

void HelpFile(char* out, uint32_t outSize) { InProgramDirectory("PELX95.HLP", out, outSize); }

// The range check also drops the -1 that TCM_GETCURSEL returns when no tab is selected. A page
// that could not be created has a zero handle and is skipped, yet still becomes the current page.
void ShowPage(int index) {
  ConfigState& s = State();
  if (index < 0 || index >= kPageCount) return;
  if (s.pages[s.currentPage]) ui::ShowWindow(s.pages[s.currentPage], ui::SW_HIDE);
  s.currentPage = index;
  if (s.pages[index]) ui::ShowWindow(s.pages[index], ui::SW_SHOW);
}

void InitConfigDialog(ui::Hwnd dlg) {
  ConfigState& s = State();
  s.tabDialog = dlg;
  char title[128];
  FormatTitle(title, sizeof title);
  ui::SetWindowText(dlg, title);
  // Runs before the pages are created and before Delay and Yield are read below, so those reads
  // see the values from the settings file.
  ImportSettingsAndTellAgent();
  // The template's DS_CENTER centres the dialog on the screen.
  ui::Hwnd tab = ui::GetDlgItem(dlg, kIdTab);
  char tabs[128], field[64];
  LoadText(kIdsTabs, tabs, sizeof tabs);
  for (int i = 0; i < kPageCount; ++i) {
    ui::TabItem item;
    item.mask = ui::TCIF_TEXT;
    // A missing caption still inserts a tab with empty text, which keeps tab index and page index
    // equal; ShowPage depends on that.
    item.text = GetListField(tabs, '|', i, field, sizeof field) ? field : "";
    ui::Send(tab, ui::TCM_INSERTITEM, i, reinterpret_cast<ui::Lparam>(&item));
  }
  static const ui::DlgProc kProcs[kPageCount] = {&GeneralPageProc, &CertMacrosPageProc, &BehaviorPageProc,
                                                 &LoggingPageProc, &AboutPageProc};
  for (int i = 0; i < kPageCount; ++i) {
    // Dialog ids must be consecutive from kIddGeneral and in the order of kProcs: index 3 pairs
    // kIddGeneral + 3 with LoggingPageProc. The tab control is the parent, which CenterPageInTab
    // relies on when it calls GetParent.
    s.pages[i] = ui::CreateDialog(0, kIddGeneral + i, tab, kProcs[i]);
    if (s.pages[i]) ui::ShowWindow(s.pages[i], ui::SW_HIDE);
  }
  s.currentPage = 0;
  ShowPage(0);
  uint32_t delay = ReadDword(kDebugKey, "Delay", 0), yield = ReadDword(kDebugKey, "Yield", 0);
  s.delay = delay > kMaxDelay ? kMaxDelay : delay;
  s.yield = yield > kMaxYield ? kMaxYield : yield;
}

// Rebuilds the whole settings file, then imports it, so the registry gets its new values through
// the file rather than by direct writes.
void SaveSettings(ui::Hwnd dlg) {
  ConfigState& s = State();
  char path[kPathSize];
  InProgramDirectory("PELX95.REG", path, sizeof path);
  guard::TextFile* file = guard::TextFileOpen(path, guard::kGenericWrite);
  if (file == guard::kInvalidTextFile) ui::MessageBeep(0);
  // Must be set before the pages are called, because WritingFile accepts only a pointer equal to
  // this one.
  s.writing = file;
  guard::TextFileWriteLine(file, "REGEDIT4");
  // Send returns only after the page has handled the message, so the pages' lines land in page
  // order and all precede the section below.
  for (int i = 0; i < kPageCount; ++i)
    if (s.pages[i]) ui::Send(s.pages[i], ui::WM_COMMAND, kIdOk, reinterpret_cast<ui::Lparam>(file));
  guard::TextFileWriteLine(file, "");
  char line[80];
  // Opens a new key section; the Delay and Yield lines belong to it only because they follow this
  // header.
  plat::core::FormatBounded(line, sizeof line, "[HKEY_LOCAL_MACHINE\\%s]", kDebugKey);
  guard::TextFileWriteLine(file, line);
  WriteDwordLine(file, "Delay", s.delay);
  WriteDwordLine(file, "Yield", s.yield);
  // Closed before the import, which opens the same file again by its path.
  guard::TextFileClose(file);
  s.writing = nullptr;
  ImportSettingsAndTellAgent();
  ui::EndDialog(dlg, kIdOk);
}

}  // namespace

// Returns 1 for messages it has dealt with and 0 to leave the rest to the default dialog handling.
intptr_t ConfigDlgProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  ConfigState& s = State();
  switch (msg) {
    case ui::WM_INITDIALOG:
      InitConfigDialog(h);
      return 1;
    case ui::WM_NOTIFY: {
      auto* n = reinterpret_cast<const ui::NotifyHeader*>(lp);
      if (n && n->idFrom == static_cast<uintptr_t>(kIdTab) && n->code == ui::TCN_SELCHANGE) {
        ShowPage(static_cast<int>(ui::Send(ui::GetDlgItem(h, kIdTab), ui::TCM_GETCURSEL)));
        return 1;
      }
      return 0;
    }
    case kWmPellixUpdate:
      // Only the first page is told of an agent update; before that page exists the message is
      // dropped.
      if (s.pages[0]) ui::Send(s.pages[0], kWmPellixUpdate, wp, lp);
      return 1;
    case ui::WM_COMMAND:
      switch (ui::LoWord(wp)) {
        case kIdOk:
          SaveSettings(h);
          return 1;
        case kIdCancel:
          ui::EndDialog(h, kIdCancel);
          return 1;
        case kIdHelp:
          // Pages 0 to 3 have help topics numbered in page order from kHelpFirstPage; page 4 just
          // beeps.
          if (s.currentPage <= 3) {
            char help[kPathSize];
            HelpFile(help, sizeof help);
            ui::WinHelp(s.mainWindow, help, ui::HELP_CONTEXT, kHelpFirstPage + s.currentPage);
          } else {
            ui::MessageBeep(0);
          }
          return 1;
      }
      return 0;
    case ui::WM_DESTROY:
      // The pages are children and go away with the dialog. Clearing the handles stops later
      // update messages from being sent to dead windows.
      for (ui::Hwnd& p : s.pages) p = 0;
      s.tabDialog = 0;
      return 0;
  }
  return 0;
}

ui::Lresult MainWindowProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  ConfigState& s = State();
  switch (msg) {
    case ui::WM_CREATE:
      s.mainWindow = h;
      LoadDatabase();
      // Posted rather than called, so window creation finishes and the message loop is running
      // before the modal dialog opens.
      ui::Post(h, kWmPellixOpenConfig);
      return 0;
    case kWmPellixOpenConfig:
      s.agentWindow = ui::FindWindow(kAgentClass, "");
      // Blocks until EndDialog. The WM_CLOSE that follows reaches DefWindowProc, which destroys
      // this window and so ends the program along with the dialog.
      ui::DialogBox(0, kIddConfig, h, &ConfigDlgProc);
      ui::Send(h, ui::WM_CLOSE);
      return 0;
    case kWmPellixUpdate:
      // The sender passes its window handle in wParam, replacing whatever FindWindow found at the
      // start.
      s.agentWindow = static_cast<ui::Hwnd>(wp);
      if (s.tabDialog) ui::Send(s.tabDialog, kWmPellixUpdate, wp, lp);
      return 0;
    case ui::WM_PAINT: {
      ui::PaintInfo ps;
      // The empty paint pair validates the update region; without it Windows would keep generating
      // WM_PAINT.
      ui::BeginPaint(h, &ps);
      ui::EndPaint(h, &ps);
      return 0;
    }
    case ui::WM_DESTROY: {
      char help[kPathSize];
      HelpFile(help, sizeof help);
      ui::WinHelp(h, help, ui::HELP_QUIT, 0);
      FreeDatabase();
      s.mainWindow = 0;
      ui::PostQuitMessage(0);
      return 0;
    }
  }
  return ui::DefWindowProc(h, msg, wp, lp);
}

int PelxcfgMain(int showCommand) {
  // Allows one instance: a second start brings the existing window to the front and exits.
  if (ui::Hwnd other = ui::FindWindow(kConfigClass, "")) {
    ui::SetForegroundWindow(other);
    return 0;
  }
  ui::WindowClass cls;
  cls.name = kConfigClass;
  cls.proc = &MainWindowProc;
  cls.icon = kIdiProgram;
  cls.background = ui::COLOR_WINDOW + 1;
  cls.style = kRedrawOnSize;
  ui::RegisterClass(cls);
  // Has to precede CreateWindow, since WM_CREATE loads the database from a path built on this
  // directory.
  plat::core::CopyBounded(State().programDirectory, plat::proc::ProgramFolder());
  char title[128];
  FormatTitle(title, sizeof title);
  ui::CreateParams p;
  p.cls = kConfigClass;
  p.title = title;
  p.style = ui::WS_OVERLAPPED | ui::WS_SYSMENU | ui::WS_THICKFRAME;
  // With a width of 180 the right edge falls at 0, just left of the primary screen, so the window
  // stays out of sight even when shown.
  p.x = -180;
  p.cx = 180;
  ui::Hwnd main = ui::CreateWindow(p);
  if (!main) return 0;
  ui::ShowWindow(main, showCommand);
  return ui::RunMessageLoop();
}

}  // namespace pelxcfg
