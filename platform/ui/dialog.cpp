// Dialogs: creation from templates, modal loops, default dialog handling, dialog items.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <cstdlib>
#include <cstring>

#include "platform/core/bounded.h"
#include "platform/ui/automation_internal.h"
#include "platform/ui/menu.h"
#include "platform/ui/model.h"

namespace plat::ui {
using namespace detail;

namespace {

bool ResultIsReturnValue(uint32_t msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) ||
         msg == WM_COMPAREITEM || msg == WM_QUERYDRAGICON;
}

// The id of the default push button: DM_SETDEFID's, else a child with BS_DEFPUSHBUTTON, else IDOK.
int DefaultId(Hwnd dlg) {
  auto lk = Lock();
  Window* w = Find(dlg);
  if (!w) return IDOK;
  if (w->defId) return w->defId;
  for (Hwnd c : w->children) {
    Window* cw = Find(c);
    if (cw && CompareNoCase(cw->cls, kButtonClass) == 0 && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return cw->id;
  }
  return IDOK;
}

// Presses a button of the dialog as Enter, Esc or the close box do: the command goes to the
// dialog unless the button is there and disabled.
void PressCommand(Hwnd dlg, int id) {
  Hwnd btn = GetDlgItem(dlg, id);
  if (btn && !IsWindowEnabled(btn)) {
    MessageBeep(0);
    return;
  }
  Send(dlg, WM_COMMAND, MakeLong(id, BN_CLICKED), btn);
}

// The Help command of the application framework, the id its dialogs give their Help button.
constexpr int kFrameworkHelpId = 0xE145;

bool IsPushButton(Hwnd h) {
  if (CompareNoCase(GetClassName(h), kButtonClass) != 0) return false;
  uint32_t t = GetStyle(h) & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW;
}

bool IsChildDialog(Hwnd h) { return CompareNoCase(GetClassName(h), kDialogClass) == 0; }

// The controls Tab visits, in tab order; a visible child dialog (a property page) lends its own
// controls at its place, also when it lies inside another control (a tab control's page).
void CollectTabStops(Hwnd parent, std::vector<Hwnd>* stops) {
  for (Hwnd c : Children(parent)) {
    if (!IsWindowVisible(c)) continue;
    if (IsChildDialog(c)) {
      if (IsWindowEnabled(c)) CollectTabStops(c, stops);
      continue;
    }
    uint32_t s = GetStyle(c);
    if ((s & WS_TABSTOP) && !(s & WS_DISABLED)) stops->push_back(c);
    for (Hwnd page : Children(c)) {
      if (IsChildDialog(page) && IsWindowVisible(page)) CollectTabStops(page, stops);
    }
  }
}

// The focus as the dialog gives it (opening, Tab, a label's mnemonic): an edit's whole text is
// selected, so that typing replaces it.
void FocusByDialog(Hwnd c) {
  SetFocus(c);
  if (CompareNoCase(GetClassName(c), kEditClass) == 0) Send(c, EM_SETSEL, 0, -1);
}

void MoveFocus(Hwnd dlg, bool back) {
  std::vector<Hwnd> stops;
  CollectTabStops(dlg, &stops);
  if (stops.empty()) return;
  Hwnd f = GetFocus();
  size_t i = 0;
  for (; i < stops.size() && stops[i] != f; ++i) {
  }
  if (i == stops.size()) {
    i = 0;
  } else {
    i = back ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
  }
  FocusByDialog(stops[i]);
}

Hwnd FirstTabStop(Hwnd dlg) {
  for (Hwnd c : Children(dlg)) {
    uint32_t s = GetStyle(c);
    if ((s & WS_TABSTOP) && !(s & WS_DISABLED)) return c;
  }
  return 0;
}

}  // namespace

Lresult DefDialogProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  DlgProc proc;
  {
    auto lk = Lock();
    Window* w = Find(h);
    if (!w) return 0;
    proc = w->dlgProc;
    w->dlgResult = 0;
  }
  if (proc) {
    intptr_t r = proc(h, msg, wp, lp);
    if (r) {
      if (ResultIsReturnValue(msg)) return r;
      auto lk = Lock();
      Window* w = Find(h);
      return w ? w->dlgResult : 0;
    }
  }
  switch (msg) {
    case WM_INITDIALOG:
      return 1;
    case WM_CLOSE:
      PressCommand(h, IDCANCEL);
      return 0;
    case DM_GETDEFID:
      return MakeLong(DefaultId(h), DC_HASDEFID);
    case DM_SETDEFID: {
      int id = static_cast<int>(wp);
      std::vector<Hwnd> restyle;
      {
        auto lk = Lock();
        Window* w = Find(h);
        if (!w) return 0;
        w->defId = id;
        for (Hwnd c : w->children) {
          Window* cw = Find(c);
          if (!cw || CompareNoCase(cw->cls, kButtonClass) != 0) continue;
          uint32_t t = cw->style & BS_TYPEMASK;
          if ((t == BS_DEFPUSHBUTTON && cw->id != id) || (t == BS_PUSHBUTTON && cw->id == id)) restyle.push_back(c);
        }
      }
      for (Hwnd c : restyle) {
        uint32_t s = GetStyle(c) & ~BS_TYPEMASK;
        SetStyle(c, s | (GetDlgCtrlId(c) == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
      }
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

void SetDialogResult(Hwnd dlg, Lresult result) {
  auto lk = Lock();
  if (Window* w = Find(dlg)) w->dlgResult = result;
}

DlgProc GetDialogProc(Hwnd dlg) {
  return ReadWindow(dlg, [](const Window& w) { return w.dlgProc; });
}

DlgProc SetDialogProc(Hwnd dlg, DlgProc proc) {
  auto lk = Lock();
  Window* w = Find(dlg);
  if (!w) return nullptr;
  DlgProc old = w->dlgProc;
  w->dlgProc = proc;
  return old;
}

bool IsModalDialog(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.modal; });
}

int DialogTemplateId(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.templateId; });
}

Hwnd CreateDialogIndirect(const DialogTemplate& t, Module m, Hwnd owner, DlgProc proc, Lparam initParam) {
  RegisterControlClasses();
  bool child = (t.style & WS_CHILD) != 0;
  if (!owner && !child) {
    Hwnd main = GetMainWindow();
    if (main) owner = GetLastActivePopup(main);
  }
  CreateParams p;
  p.cls = kDialogClass;
  p.title = t.title;
  p.style = (t.style & ~WS_VISIBLE) | (child ? 0 : WS_POPUP);
  p.x = DialogUnitsToPixelsX(t.x);
  p.y = DialogUnitsToPixelsY(t.y);
  p.cx = DialogUnitsToPixelsX(t.cx);
  p.cy = DialogUnitsToPixelsY(t.cy);
  if (!child) {
    // A pop-up opens centred on its owner (the screen without a visible one); a program that
    // wants it elsewhere moves it while it starts.
    Rect around = ScreenRect();
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) around = GetWindowRect(owner);
    p.x = std::max(0, around.left + (around.Width() - p.cx) / 2);
    p.y = std::max(0, around.top + (around.Height() - p.cy) / 2);
  }
  p.parent = owner;
  p.module = m;
  Hwnd dlg = CreateWindow(p);
  if (!dlg) return 0;
  {
    auto lk = Lock();
    Window* w = Find(dlg);
    w->isDialog = true;
    w->dlgProc = proc;
    w->templateId = t.id;
  }
  for (const DialogItem& it : t.items) {
    CreateParams c;
    c.cls = it.cls;
    c.title = it.text;
    c.style = it.style | WS_CHILD | WS_VISIBLE;
    c.exStyle = it.exStyle;
    c.x = DialogUnitsToPixelsX(it.x);
    c.y = DialogUnitsToPixelsY(it.y);
    c.cx = DialogUnitsToPixelsX(it.cx);
    c.cy = DialogUnitsToPixelsY(it.cy);
    c.parent = dlg;
    c.id = it.id;
    c.module = m;
    Hwnd ctl = CreateWindow(c);
    // An icon or bitmap static names its picture by resource id ("#211" or "211").
    uint32_t kind = it.style & SS_TYPEMASK;
    if (ctl && CompareNoCase(it.cls, kStaticClass) == 0 && (kind == SS_ICON || kind == SS_BITMAP)) {
      const char* s = it.text.c_str();
      if (*s == '#') ++s;
      if (int id = std::atoi(s)) {
        if (kind == SS_ICON) Send(ctl, STM_SETICON, LoadIcon(m, id));
        else Send(ctl, STM_SETIMAGE, IMAGE_BITMAP, LoadBitmap(m, id));
      }
    }
  }
  Hwnd first = FirstTabStop(dlg);
  if (Send(dlg, WM_INITDIALOG, first, initParam) && first && IsWindow(dlg)) FocusByDialog(first);
  if (IsWindow(dlg) && (t.style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOW);
  return IsWindow(dlg) ? dlg : 0;
}

Hwnd CreateDialog(Module m, int templateId, Hwnd owner, DlgProc proc, Lparam initParam) {
  const DialogTemplate* t = FindDialogTemplate(m, templateId);
  return t ? CreateDialogIndirect(*t, m, owner, proc, initParam) : 0;
}

intptr_t RunModalLoop(Hwnd dlg) {
  Hwnd owner = GetOwner(dlg);
  // Disable the owner while the dialog runs, also when it belongs to another thread.
  bool reenable = owner && IsWindowEnabled(owner);
  if (reenable) EnableWindow(owner, false);
  {
    auto lk = Lock();
    if (Window* w = Find(dlg)) w->modal = true;
    ++Me().modalDepth;
  }
  bool ended;
  {
    auto lk = Lock();
    Window* w = Find(dlg);
    ended = !w || w->ended;
  }
  if (!ended) {
    ShowWindow(dlg, SW_SHOW);
    Notify(Event::kModalStart, dlg);
    ResponderModalStart(dlg);
  }
  Msg m;
  for (;;) {
    {
      auto lk = Lock();
      Window* w = Find(dlg);
      if (!w || w->ended) break;
    }
    if (!GetMessage(&m)) {
      // WM_QUIT ends every modal loop; the outer loop still has to see it.
      PostQuitMessage(static_cast<int>(m.wParam));
      auto lk = Lock();
      if (Window* w = Find(dlg)) {
        w->ended = true;
      }
      break;
    }
    if (!IsDialogMessage(dlg, m)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  intptr_t result = 0;
  {
    auto lk = Lock();
    if (Window* w = Find(dlg)) result = w->endResult;
    --Me().modalDepth;
  }
  if (reenable) EnableWindow(owner, true);
  Notify(Event::kModalEnd, dlg);
  DestroyWindow(dlg);
  if (owner) SetActiveWindow(owner);
  return result;
}

intptr_t DialogBoxIndirect(const DialogTemplate& t, Module m, Hwnd owner, DlgProc proc, Lparam initParam) {
  DialogTemplate copy = t;
  copy.style &= ~WS_VISIBLE;
  copy.style &= ~WS_CHILD;
  Hwnd dlg = CreateDialogIndirect(copy, m, owner, proc, initParam);
  if (!dlg) return -1;
  return RunModalLoop(dlg);
}

intptr_t DialogBox(Module m, int templateId, Hwnd owner, DlgProc proc, Lparam initParam) {
  const DialogTemplate* t = FindDialogTemplate(m, templateId);
  return t ? DialogBoxIndirect(*t, m, owner, proc, initParam) : -1;
}

bool EndDialog(Hwnd dlg, intptr_t result) {
  bool modal;
  {
    auto lk = Lock();
    Window* w = Find(dlg);
    if (!w) return false;
    w->ended = true;
    w->endResult = result;
    modal = w->modal;
    Touch();
  }
  // Wakes the dialog's loop, which may wait on another thread.
  if (modal) {
    Post(dlg, WM_NULL);
  } else {
    ShowWindow(dlg, SW_HIDE);
  }
  return true;
}

namespace {

// The mnemonic of a control's text: the letter after a single '&' (upper case), or 0.
char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// Alt+letter: a button whose text carries the letter is pressed (a check box or radio button
// clicked); a label or group box gives the focus to the next control that takes it.
bool PressMnemonic(Hwnd dlg, char letter) {
  std::vector<Hwnd> all;
  std::function<void(Hwnd)> walk = [&](Hwnd parent) {
    for (Hwnd c : Children(parent)) {
      if (!IsWindowVisible(c)) continue;
      all.push_back(c);
      walk(c);
    }
  };
  walk(dlg);
  for (size_t i = 0; i < all.size(); ++i) {
    Hwnd c = all[i];
    if (IsChildDialog(c) || Mnemonic(GetWindowText(c)) != letter) continue;
    bool button = CompareNoCase(GetClassName(c), kButtonClass) == 0;
    uint32_t kind = GetStyle(c) & BS_TYPEMASK;
    if (button && kind != BS_GROUPBOX) {
      if (!IsWindowEnabled(c)) return true;
      SetFocus(c);
      Send(c, BM_CLICK);
      return true;
    }
    for (size_t j = i + 1; j < all.size(); ++j) {
      uint32_t s = GetStyle(all[j]);
      if ((s & WS_TABSTOP) && !(s & WS_DISABLED) && !IsChildDialog(all[j])) {
        FocusByDialog(all[j]);
        return true;
      }
    }
    return true;
  }
  return false;
}

// Ctrl+Tab / Ctrl+PgDn (forward) and with Shift / Ctrl+PgUp (back) turn the pages of the
// dialog's tab control, as a click on the neighbouring tab does.
bool TurnPage(Hwnd dlg, bool back) {
  Hwnd tab = 0;
  for (Hwnd c : Children(dlg)) {
    if (CompareNoCase(GetClassName(c), kTabClass) == 0 && IsWindowVisible(c) && IsWindowEnabled(c)) tab = c;
  }
  int n = tab ? static_cast<int>(Send(tab, TCM_GETITEMCOUNT)) : 0;
  if (n <= 0) return false;
  int cur = static_cast<int>(Send(tab, TCM_GETCURSEL));
  int next = ((cur < 0 ? 0 : cur) + (back ? n - 1 : 1)) % n;
  SelectTabByUser(tab, next);
  return true;
}

}  // namespace

bool IsDialogMessage(Hwnd dlg, const Msg& m) {
  if (!m.hwnd || (m.hwnd != dlg && !IsDescendantOf(m.hwnd, dlg))) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (m.message == WM_SYSKEYDOWN) {
    uint32_t key = static_cast<uint32_t>(m.wParam);
    bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    return letter && PressMnemonic(dlg, static_cast<char>(key));
  }
  if (m.message != WM_KEYDOWN) return false;
  if (ctrl && (m.wParam == VK_TAB || m.wParam == VK_NEXT || m.wParam == VK_PRIOR)) {
    return TurnPage(dlg, m.wParam == VK_PRIOR || (m.wParam == VK_TAB && shift));
  }
  switch (m.wParam) {
    case VK_RETURN: {
      Hwnd f = GetFocus();
      int id = (f && IsDescendantOf(f, dlg) && IsPushButton(f)) ? GetDlgCtrlId(f) : DefaultId(dlg);
      PressCommand(dlg, id);
      return true;
    }
    case VK_ESCAPE:
      PressCommand(dlg, IDCANCEL);
      return true;
    case VK_F1: {
      // F1 is the dialog's Help button; without one the key goes on to the window.
      for (int id : {IDHELP, kFrameworkHelpId}) {
        Hwnd btn = GetDlgItem(dlg, id);
        if (btn && IsPushButton(btn) && IsWindowVisible(btn)) {
          PressCommand(dlg, id);
          return true;
        }
      }
      return false;
    }
    case VK_TAB:
      MoveFocus(dlg, shift);
      return true;
    default:
      return false;
  }
}

bool SetDlgItemText(Hwnd dlg, int id, std::string_view text) {
  Hwnd c = GetDlgItem(dlg, id);
  return c && SetWindowText(c, text);
}

std::string GetDlgItemText(Hwnd dlg, int id) { return GetWindowText(GetDlgItem(dlg, id)); }

bool SetDlgItemInt(Hwnd dlg, int id, int value, bool isSigned) {
  char buf[16];
  if (isSigned) {
    plat::core::FormatBounded(buf, sizeof buf, "%d", value);
  } else {
    plat::core::FormatBounded(buf, sizeof buf, "%u", static_cast<unsigned>(value));
  }
  return SetDlgItemText(dlg, id, buf);
}

int GetDlgItemInt(Hwnd dlg, int id, bool* ok, bool isSigned) {
  std::string t = GetDlgItemText(dlg, id);
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool neg = false;
  if (isSigned && i < t.size() && t[i] == '-') {
    neg = true;
    ++i;
  }
  size_t start = i;
  long long v = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && v <= 0xFFFFFFFFLL) v = v * 10 + (t[i++] - '0');
  while (i < t.size() && t[i] == ' ') ++i;
  bool good = i > start && i == t.size() && v <= (isSigned ? 0x7FFFFFFFLL + (neg ? 1 : 0) : 0xFFFFFFFFLL);
  if (ok) *ok = good;
  if (!good) return 0;
  return static_cast<int>(neg ? -v : v);
}

bool CheckDlgButton(Hwnd dlg, int id, int check) {
  Hwnd c = GetDlgItem(dlg, id);
  if (!c) return false;
  Send(c, BM_SETCHECK, static_cast<Wparam>(check));
  return true;
}

int IsDlgButtonChecked(Hwnd dlg, int id) {
  Hwnd c = GetDlgItem(dlg, id);
  return c ? static_cast<int>(Send(c, BM_GETCHECK)) : 0;
}

bool CheckRadioButton(Hwnd dlg, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) {
    if (Hwnd c = GetDlgItem(dlg, id)) Send(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED);
  }
  return true;
}

Lresult SendDlgItemMessage(Hwnd dlg, int id, uint32_t msg, Wparam wp, Lparam lp) {
  Hwnd c = GetDlgItem(dlg, id);
  return c ? Send(c, msg, wp, lp) : 0;
}

namespace {
std::atomic<int> g_beeps{0};
std::mutex g_screenMu;
Rect g_screen{0, 0, 1024, 768};
}  // namespace

Rect ScreenRect() {
  std::lock_guard<std::mutex> lk(g_screenMu);
  return g_screen;
}

void SetScreenRect(const Rect& r) {
  std::lock_guard<std::mutex> lk(g_screenMu);
  g_screen = r;
}

void MessageBeep(uint32_t) { ++g_beeps; }
int BeepCount() { return g_beeps; }

}  // namespace plat::ui
