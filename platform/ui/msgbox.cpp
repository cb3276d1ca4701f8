// Message boxes: a dialog made on the fly from the button set, icon and default button.
#include <algorithm>

#include "platform/ui/model.h"

namespace plat::ui {
using namespace detail;

namespace {

struct Button {
  int id;
  const char* text;
};

// The list order is the left-to-right order on screen and also the index that the default-button
// bits pick from. An unknown type falls through to a lone OK, so the list is never empty, and
// MessageBox relies on that when it computes size() - 1.
std::vector<Button> Buttons(uint32_t type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// A command closes the box only if its id belongs to a control in it, and that id becomes the
// result. In a Yes/No box IDCANCEL matches neither branch, so the box stays open.
intptr_t BoxProc(Hwnd h, uint32_t msg, Wparam wp, Lparam) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg != WM_COMMAND) return 0;
  int id = static_cast<int>(LoWord(wp));
  if (GetDlgItem(h, id)) {
    EndDialog(h, id);
  } else if (id == IDCANCEL && GetDlgItem(h, IDOK) && !GetDlgItem(h, IDNO)) {
    // Esc on a box with a single OK button answers OK.
    EndDialog(h, IDOK);
  }
  return 1;
}

}  // namespace

int MessageBox(Hwnd owner, std::string_view text, std::string_view caption, uint32_t type) {
  std::vector<Button> buttons = Buttons(type);
  // The bits hold a zero-based index, limited to the last button. MB_DEFBUTTON3 (0x200) gives 2,
  // which in a Yes/No box becomes 1, the No button.
  size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
  DialogTemplate t;
  t.title = caption.empty() ? "Error" : std::string(caption);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | ((type & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  size_t widest = 0;
  // Finds the longest line without copying the text. For "ab\nabcd" the passes measure 2 and then
  // 7 - 3 = 4, and the second ends the loop because no newline follows.
  for (size_t start = 0; start <= text.size();) {
    size_t nl = text.find('\n', start);
    widest = std::max(widest, (nl == std::string_view::npos ? text.size() : nl) - start);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  int textCx = std::max<int>(static_cast<int>(widest) * 4, 60);
  int bw = 50, gap = 6;
  int buttonsCx = static_cast<int>(buttons.size()) * (bw + gap);
  bool icon = (type & MB_ICONMASK) != 0;
  // The wider of the text and the button row decides. Three buttons need 3 * 56 + 14 = 182, while
  // a 20-character text with an icon needs 80 + 40 = 120, so the box is 182 wide.
  t.cx = std::max(textCx + (icon ? 40 : 14), buttonsCx + 14);
  t.cy = lines * 8 + 44;
  if (icon) {
    static const int kIconIds[] = {0, 32513, 32514, 32515, 32516};
    // MB_ICONWARNING (0x30) gives 3 and so icon 32515, one of the system icons that LoadIcon finds
    // for every module.
    uint32_t which = (type & MB_ICONMASK) >> 4;
    t.items.push_back(DialogItem{kMessageBoxIconId, kStaticClass, "#" + std::to_string(which < 5 ? kIconIds[which] : 0),
                                 7, 7, 21, 20, SS_ICON, 0});
  }
  t.items.push_back(DialogItem{kMessageBoxTextId, kStaticClass, std::string(text), icon ? 36 : 7, 10, textCx,
                               lines * 8, SS_LEFT, 0});
  int x = (t.cx - buttonsCx) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    uint32_t style = WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
    t.items.push_back(DialogItem{buttons[i].id, kButtonClass, buttons[i].text, x, t.cy - 20, bw, 14, style, 0});
    x += bw + gap;
  }
  Hwnd dlg = CreateDialogIndirect(t, 0, owner, BoxProc, 0);
  if (!dlg) return 0;
  {
    // The lock covers this block only. Window procedures must run without it, as Deliver asserts,
    // so it has to be released before the modal loop starts.
    auto lk = Lock();
    if (Window* w = Find(dlg)) {
      w->isMessageBox = true;
      w->defId = buttons[def].id;
      if (type & (MB_SYSTEMMODAL | MB_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
    }
  }
  if (Hwnd b = GetDlgItem(dlg, buttons[def].id)) SetFocus(b);
  return static_cast<int>(RunModalLoop(dlg));
}

bool IsMessageBox(Hwnd h) {
  return ReadWindow(h, [](const Window& w) { return w.isMessageBox; });
}

}  // namespace plat::ui
