// Automation and the unattended responder.
#include "platform/ui/automation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/ui/automation_internal.h"
#include "platform/ui/backend.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/menu.h"

namespace plat::ui::automation {
using namespace detail;

namespace {

// Shared by the test threads and the window threads. Its mutex is separate from the model's lock
// and is let go before any Send or Post, so a handler can come back into this store.
struct TextStore {
  std::mutex mu;
  // A posted message carries only numbers, so a text waits here under an id until the window's
  // thread collects it with Take.
  std::map<Lparam, std::string> texts;  // texts of queued Type/SetText actions
  Lparam next = 1;
  // Respond adds a dialog it cannot answer yet. Respond takes it out when it goes on to press, and
  // ResponderSkip when the dialog is exempted.
  std::set<Hwnd> pending;  // dialogs waiting for their default button to be enabled
  // Looked at both when a dialog starts and when its queued answer runs, so an exemption made
  // between the two still counts.
  std::set<Hwnd> skip;
  std::vector<std::string> log;
  int on = -1;  // -1: from the environment
};
// Created on first use and never deleted, so threads still running while statics are destroyed at
// exit can go on using it.
TextStore& T() {
  static TextStore* t = new TextStore;
  return *t;
}

// Both callers hold the model lock. Child windows and windows being destroyed never match; the
// class is compared without regard to case, the title exactly.
bool Matches(Window* w, const WindowQuery& q) {
  if (!w || (w->style & WS_CHILD) || w->destroying) return false;
  if (!q.cls.empty() && CompareNoCase(w->cls, q.cls) != 0) return false;
  if (!q.title.empty() && w->title != q.title) return false;
  if (q.templateId && w->templateId != q.templateId) return false;
  if (q.thread && w->thread != q.thread) return false;
  // A dialog whose modal run has ended no longer counts, even while its window still exists.
  if (q.modal && !(w->modal && !w->ended)) return false;
  if (q.visible && !(w->style & WS_VISIBLE)) return false;
  return true;
}

// Real-time bound of automation waits: they wake on model changes, the bound only stops a
// test that went wrong.
template <class Pred>
bool WaitModel(Pred pred, int timeoutMs) {
  // The predicate runs with the model locked, and once before any waiting, so a condition that
  // already holds succeeds even with a time-out of 0. The result is the predicate's last value.
  auto lk = Lock();
  return S().changed.wait_for(lk, std::chrono::milliseconds(timeoutMs), pred);
}

// Removes mnemonic marks: "&File" gives "File", "A && B" gives "A & B", and a lone "&" at the end
// is dropped.
std::string Strip(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      out.push_back(s[++i]);
    } else if (s[i] != '&') {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The checks run on the caller's thread and the action later on the window's, so true means
// queued, not done. The target's state may change in between.
bool Act(Hwnd h, AutomationAction a, Lparam arg) {
  if (!IsWindow(h) || !IsWindowVisible(h) || !Enabled(h)) return false;
  return Post(h, kMsgAutomation, a, arg);
}

Lparam Store(std::string_view text) {
  std::lock_guard<std::mutex> lk(T().mu);
  Lparam id = T().next++;
  T().texts[id] = std::string(text);
  return id;
}

// Hands a text out once: the entry is erased, and a second call with the same id gives an empty
// string.
std::string Take(Lparam id) {
  std::lock_guard<std::mutex> lk(T().mu);
  std::string s = T().texts[id];
  T().texts.erase(id);
  return s;
}

// The environment is asked on the first call only, unless SetResponder has set the value before;
// after that the stored answer holds.
bool ResponderActive() {
  std::lock_guard<std::mutex> lk(T().mu);
  if (T().on < 0) T().on = ResponderOn() ? 1 : 0;
  return T().on == 1;
}

// Prints lines as one block: the dialogs of two threads never mix their lines.
void Print(const std::vector<std::string>& lines) {
  // The log and standard output are written under one hold of the lock, so both show the blocks in
  // the same order. The flush lets a reader of a pipe see them at once.
  std::string block;
  for (const std::string& line : lines) block += line + "\n";
  std::lock_guard<std::mutex> lk(T().mu);
  for (const std::string& line : lines) T().log.push_back(line);
  std::fputs(block.c_str(), stdout);
  std::fflush(stdout);
}
void Print(const std::string& line) { Print(std::vector<std::string>{line}); }

// The button the responder presses: the default button, else OK, else Cancel.
Hwnd DefaultButton(Hwnd dlg) {
  // The reply carries the id in its low word only; the rest has to be cut off before the lookup.
  int id = LoWord(static_cast<uintptr_t>(Send(dlg, DM_GETDEFID)));
  if (Hwnd b = GetDlgItem(dlg, id)) return b;
  if (Hwnd b = GetDlgItem(dlg, IDOK)) return b;
  return GetDlgItem(dlg, IDCANCEL);
}

// Runs on the dialog's own thread through kActRespond, possibly several times for one dialog: each
// run either gives up (exempt), parks the dialog in pending, or presses.
void Respond(Hwnd dlg) {
  {
    std::lock_guard<std::mutex> lk(T().mu);
    // ResponderSkip may have been called after this answer was queued.
    if (T().skip.count(dlg)) return;
  }
  Hwnd b = DefaultButton(dlg);
  // A disabled button, or a dialog disabled by a dialog it owns, waits as a user would.
  if ((b && !Enabled(b)) || !Enabled(dlg)) {
    std::lock_guard<std::mutex> lk(T().mu);
    // ResponderOnChange queues kActRespond again when something in the dialog changes, which leads
    // back here. Parking twice is harmless in a set.
    T().pending.insert(dlg);
    return;
  }
  {
    std::lock_guard<std::mutex> lk(T().mu);
    // Must come before the press: changes reported during the press would otherwise find the
    // dialog still pending and queue another answer.
    T().pending.erase(dlg);
  }
  if (!b) {
    Print("-> (close)");
    // With no button to press, the dialog gets the command a Cancel button would send, with no
    // control handle.
    Send(dlg, WM_COMMAND, MakeLong(IDCANCEL, BN_CLICKED), 0);
    return;
  }
  // Printed before the press, because the press may destroy the button, and so that this line
  // precedes the output of any dialog the press opens.
  Print("-> " + Strip(GetWindowText(b)));
  Send(b, WM_LBUTTONDOWN);
  Send(b, WM_LBUTTONUP);
}

}  // namespace

// The handles are a snapshot: once the lock is released, a window in the list may be destroyed.
std::vector<Hwnd> Windows(const WindowQuery& q) {
  auto lk = Lock();
  std::vector<Hwnd> out;
  for (Hwnd h : S().order) {
    if (Matches(detail::Find(h), q)) out.push_back(h);
  }
  return out;
}

Hwnd Find(const WindowQuery& q) {
  auto v = Windows(q);
  return v.empty() ? 0 : v.back();
}

// Searches from the newest window backwards, so the first hit is the one Find would return. On a
// time-out nothing was stored and the result stays 0.
Hwnd WaitForWindow(const WindowQuery& q, int timeoutMs) {
  Hwnd found = 0;
  WaitModel(
      [&] {
        for (auto it = S().order.rbegin(); it != S().order.rend(); ++it) {
          if (Matches(detail::Find(*it), q)) {
            found = *it;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

// Unlike WaitModel, this calls the condition with the model unlocked, so it may send messages or
// use the reading functions here.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // A condition may read what the model does not know of (a flag of the test's): it is looked
  // at again after a short slice even when nothing in the model changed.
  constexpr auto kSlice = std::chrono::milliseconds(100);
  auto lk = Lock();
  for (;;) {
    // What the condition changed itself (a send it made) is no news: only others' changes wake it.
    uint64_t gen = S().generation, own = OwnChanges();
    lk.unlock();
    if (pred()) return true;
    lk.lock();
    // Example: the generation was 10 and the condition made 2 changes itself, so 12 is expected.
    // At 12 the wait sleeps; at 13 another thread changed something meanwhile and the condition is
    // looked at again at once.
    gen += OwnChanges() - own;
    auto until = std::min(deadline, std::chrono::steady_clock::now() + kSlice);
    S().changed.wait_until(lk, until, [&] { return S().generation != gen; });
    if (std::chrono::steady_clock::now() >= deadline) {
      lk.unlock();
      // One last look, so that a condition that came true during the final slice still counts. The
      // lock is released first, as for every call of the condition.
      return pred();
    }
  }
}

// A thread with no queue in the model counts as idle.
bool WaitIdle(ThreadId t, int timeoutMs) {
  return WaitModel(
      [&] {
        auto it = S().threads.find(t);
        if (it == S().threads.end()) return true;
        ThreadQueue& q = *it->second;
        // An empty queue is not enough: the thread may still be handling the last message it took.
        // It must also be waiting for the next.
        return q.waiting > 0 && NothingQueued(q);
      },
      timeoutMs);
}

// Also true at once for a handle that names no window.
bool WaitGone(Hwnd h, int timeoutMs) {
  return WaitModel([&] { return detail::Find(h) == nullptr; }, timeoutMs);
}

std::string Text(Hwnd h) { return GetWindowText(h); }

Hwnd Focus(ThreadId t) {
  auto lk = Lock();
  auto it = S().threads.find(t);
  return it == S().threads.end() ? 0 : it->second->focus;
}
std::string ItemText(Hwnd dlg, int id) { return GetWindowText(GetDlgItem(dlg, id)); }

// The stored ends may be in reverse order: selStart 7 and selEnd 3 give (3, 7). A window without
// edit state gives (0, 0).
std::pair<int, int> EditSelection(Hwnd edit) {
  auto lk = Lock();
  auto* s = StateOf<EditState>(edit);
  return s ? std::pair<int, int>(std::min(s->selStart, s->selEnd), std::max(s->selStart, s->selEnd)) : std::pair<int, int>();
}

int CheckState(Hwnd button) {
  auto lk = Lock();
  auto* s = StateOf<ButtonState>(button);
  return s ? s->check : 0;
}

// Only the image's number is read under the lock; its name is looked up after the lock is
// released.
std::string ImageName(Hwnd control) {
  uint32_t image = 0;
  {
    auto lk = Lock();
    if (auto* s = StateOf<StaticState>(control)) image = s->image;
    if (auto* b = StateOf<ButtonState>(control)) image = b->image;
  }
  return image ? IconResourceName(image) : std::string();
}

// Climbs from a child through its parents to the top-level window, and one disabled window on the
// way is enough for false. The climb stops there: the owner of a dialog is not looked at.
bool Enabled(Hwnd h) {
  auto lk = Lock();
  Window* w = detail::Find(h);
  if (!w) return false;
  for (Window* x = w; x; x = (x->style & WS_CHILD) ? detail::Find(x->parent) : nullptr) {
    if (x->style & WS_DISABLED) return false;
  }
  return true;
}

std::vector<std::string> Items(Hwnd h) {
  auto lk = Lock();
  std::vector<std::string> out;
  if (auto* s = StateOf<StringList>(h)) {
    for (auto& it : s->items) out.push_back(it.text);
  } else if (auto* t = StateOf<TabState>(h)) {
    for (auto& it : t->items) out.push_back(it.text);
  }
  return out;
}

// A list view keeps its selection as a flag on each row, so the first flagged row is searched for.
// The result is -1 when none is flagged or the control is of another kind.
int Selection(Hwnd h) {
  auto lk = Lock();
  if (auto* s = StateOf<StringList>(h)) return s->cur;
  if (auto* t = StateOf<TabState>(h)) return t->cur;
  if (auto* v = StateOf<ListViewState>(h)) {
    for (size_t i = 0; i < v->rows.size(); ++i) {
      if (v->rows[i].state & LVIS_SELECTED) return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<int> Selections(Hwnd h) {
  auto lk = Lock();
  std::vector<int> out;
  if (auto* s = StateOf<StringList>(h)) {
    for (size_t i = 0; i < s->items.size(); ++i) {
      // Multiple-selection lists flag each item, others have only the current index: cur 2 gives
      // {2}, and a negative cur matches no item.
      if (s->multi ? s->items[i].selected : static_cast<int>(i) == s->cur) out.push_back(static_cast<int>(i));
    }
  } else if (auto* v = StateOf<ListViewState>(h)) {
    for (size_t i = 0; i < v->rows.size(); ++i) {
      if (v->rows[i].state & LVIS_SELECTED) out.push_back(static_cast<int>(i));
    }
  }
  return out;
}

ProgressInfo Progress(Hwnd bar) {
  auto lk = Lock();
  auto* s = StateOf<ProgressState>(bar);
  return s ? ProgressInfo{s->min, s->max, s->pos} : ProgressInfo{};
}

ProgressInfo ScrollBar(Hwnd bar) {
  auto lk = Lock();
  auto* s = StateOf<ScrollBarState>(bar);
  return s ? ProgressInfo{s->min, s->max, s->pos} : ProgressInfo{};
}

std::vector<std::vector<std::string>> Rows(Hwnd lv) {
  auto lk = Lock();
  std::vector<std::vector<std::string>> out;
  if (auto* s = StateOf<ListViewState>(lv)) {
    for (auto& r : s->rows) out.push_back(r.texts);
  }
  return out;
}

std::vector<std::string> Columns(Hwnd lv) {
  auto lk = Lock();
  std::vector<std::string> out;
  if (auto* s = StateOf<ListViewState>(lv)) {
    for (auto& c : s->columns) out.push_back(c.text);
  }
  return out;
}

std::vector<int> ColumnWidths(Hwnd lv) {
  auto lk = Lock();
  std::vector<int> out;
  if (auto* s = StateOf<ListViewState>(lv)) {
    for (auto& c : s->columns) out.push_back(c.cx);
  }
  return out;
}

// Collects image list and index under the lock and asks for the names afterwards. Rows without an
// image list still give an entry, so the result lines up with Rows.
std::vector<std::string> RowImages(Hwnd lv) {
  std::vector<std::pair<ImageList, int>> rows;
  {
    auto lk = Lock();
    if (auto* s = StateOf<ListViewState>(lv)) {
      for (auto& r : s->rows) rows.emplace_back(s->images[LVSIL_SMALL], r.image);
    }
  }
  std::vector<std::string> out;
  for (auto& [il, i] : rows) out.push_back(il ? ImageListImage(il, i) : std::string());
  return out;
}

namespace {
// Puts each item before its children, whether it is expanded or not: root A with child B, then
// root C, gives A 0, B 1, C 0. The caller holds the model lock throughout.
void Walk(TreeState& s, const std::vector<TreeItem>& items, int depth, std::vector<TreeLine>* out) {
  for (TreeItem i : items) {
    out->push_back(TreeLine{i, depth, s.nodes[i].data.text});
    Walk(s, s.nodes[i].kids, depth + 1, out);
  }
}
}  // namespace

std::vector<TreeLine> Tree(Hwnd tv) {
  auto lk = Lock();
  std::vector<TreeLine> out;
  if (auto* s = StateOf<TreeState>(tv)) Walk(*s, s->roots, 0, &out);
  return out;
}

// The model is not locked as a whole here: each reading call locks for itself, so a change from
// another thread can fall between two controls.
std::vector<std::string> DialogTexts(Hwnd dlg) {
  std::vector<std::string> out;
  out.push_back("== " + GetWindowText(dlg));
  for (Hwnd c : Children(dlg)) {
    if (!IsWindowVisible(c)) continue;
    std::string cls = GetClassName(c);
    std::string text = Strip(GetWindowText(c));
    // Means something for buttons only; the other classes use these bits differently and do not
    // read it.
    uint32_t kind = GetStyle(c) & BS_TYPEMASK;
    if (CompareNoCase(cls, kButtonClass) == 0) {
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW) {
        if (!text.empty()) out.push_back("   <" + text + ">");
      } else if (kind == BS_GROUPBOX) {
        if (!text.empty()) out.push_back("   " + text);
      } else {
        // What remains are check boxes and radio buttons. Any non-zero state prints as x, so an
        // undetermined box does too.
        out.push_back(std::string("   [") + (CheckState(c) ? "x" : " ") + "] " + text);
      }
    } else if (CompareNoCase(cls, kListBoxClass) == 0 || CompareNoCase(cls, kComboBoxClass) == 0) {
      if (CompareNoCase(cls, kComboBoxClass) == 0 && !text.empty()) out.push_back("   " + text);
      for (auto& it : Items(c)) out.push_back("   - " + it);
    } else if (CompareNoCase(cls, kListViewClass) == 0) {
      for (auto& row : Rows(c)) {
        std::string line = "   -";
        for (auto& t : row) line += " " + t;
        out.push_back(line);
      }
    } else if (CompareNoCase(cls, kStaticClass) == 0 &&
               ((GetStyle(c) & SS_TYPEMASK) == SS_ICON || (GetStyle(c) & SS_TYPEMASK) == SS_BITMAP)) {
      continue;  // an image names its resource, not a text
    } else if (!text.empty()) {
      // Multi-line texts print line by line.
      size_t start = 0;
      // "<=" lets a text that ends in a newline print its empty last line: "a\n" gives "a" and a
      // blank line. It is also what prints an empty line between two newlines as such.
      while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!part.empty() && part.back() == '\r') part.pop_back();
        out.push_back("   " + part);
        if (nl == std::string::npos) break;
        start = nl + 1;
      }
    }
  }
  return out;
}

bool Click(Hwnd button) { return Act(button, kActClick, 0); }
bool Click(Hwnd dlg, int id) { return Click(GetDlgItem(dlg, id)); }
bool Type(Hwnd edit, std::string_view text) { return Act(edit, kActType, Store(text)); }
bool SetText(Hwnd edit, std::string_view text) { return Act(edit, kActSetText, Store(text)); }
bool Select(Hwnd ctl, int index) { return Act(ctl, kActSelect, index); }
bool SelectTree(Hwnd tv, TreeItem item) { return Act(tv, kActSelectTree, static_cast<Lparam>(item)); }
bool ExpandTree(Hwnd tv, TreeItem item) { return Act(tv, kActExpandTree, static_cast<Lparam>(item)); }
bool ClickColumn(Hwnd lv, int column) { return Act(lv, kActColumn, column); }
bool Scroll(Hwnd bar, int code, int pos) {
  // Packed like the wParam of WM_VSCROLL, code low and position high, since kActScroll passes it
  // on unchanged: code 4 at position 30 is 0x001E0004. The position has 16 bits.
  return Act(bar, kActScroll, static_cast<Lparam>(MakeLong(static_cast<uint16_t>(code), static_cast<uint16_t>(pos))));
}
bool PressKey(Hwnd h, uint32_t vk) {
  if (!IsWindow(h) || !Enabled(h)) return false;
  // With Alt held the keys are system keys (mnemonics, the menu).
  bool alt = GetKeyState(VK_MENU) < 0;
  // Only the key press decides the result.
  if (!Post(h, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0)) return false;
  // The key may already have closed the window; the release then goes nowhere.
  Post(h, alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
  return true;
}
bool PickMenu(Hwnd window, int command) { return Act(window, kActCommand, command); }
bool SelectMenuItem(Hwnd window, int command) { return Act(window, kActMenuSelect, command); }
bool SelectMenuPopup(Hwnd window, int position) { return Act(window, kActMenuSelectPopup, position); }
bool HoverToolButton(Hwnd toolBar, int command) {
  // The pointer reaches a button of a disabled bar too (its tip still shows).
  if (!IsWindow(toolBar) || !IsWindowVisible(toolBar)) return false;
  return Post(toolBar, kMsgAutomation, kActHover, command);
}
bool FocusControl(Hwnd h) { return Act(h, kActFocus, 0); }
bool Close(Hwnd window) {
  if (!IsWindow(window)) return false;
  return Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// An answer already queued is stopped too, because Respond checks the exemption again. Leaving
// pending keeps later changes from waking the dialog.
void ResponderSkip(Hwnd dlg) {
  std::lock_guard<std::mutex> lk(T().mu);
  T().skip.insert(dlg);
  T().pending.erase(dlg);
}

void ResponderAnswer(Hwnd dlg) {
  if (!ResponderActive() || !IsWindow(dlg)) return;
  {
    std::lock_guard<std::mutex> lk(T().mu);
    // Must precede the Post, or Respond would find the dialog still exempt and drop the answer.
    T().skip.erase(dlg);
  }
  // ResponderModalStart prints nothing for an exempt dialog, so its texts are printed here, as
  // they stand now.
  Print(DialogTexts(dlg));
  Post(dlg, detail::kMsgAutomation, detail::kActRespond, 0);
}

std::vector<std::string> ResponderLog() {
  std::lock_guard<std::mutex> lk(T().mu);
  return T().log;
}

// Overrides the environment. Switching off concerns dialogs that start later; an answer already
// queued or pending still goes ahead.
void SetResponder(bool on) {
  std::lock_guard<std::mutex> lk(T().mu);
  T().on = on ? 1 : 0;
}

bool ResponderAnswers() { return ResponderActive(); }

}  // namespace plat::ui::automation

namespace plat::ui::detail {
using namespace automation;

// Carries out, on the window's thread, what Act and the responder posted. The effects go through
// Send and the controls' own user-action functions, so the program's handlers run before this
// returns.
Lresult RunAutomationAction(Hwnd h, Wparam action, Lparam arg) {
  switch (action) {
    case kActClick:
      // Checked again because an earlier message may have disabled the control: of two queued
      // clicks, the first may grey the button.
      if (!automation::Enabled(h)) return 0;
      Send(h, WM_LBUTTONDOWN);
      Send(h, WM_LBUTTONUP);
      return 1;
    case kActType:
      // One WM_CHAR for each byte, so a two-byte UTF-8 character arrives as two messages. Without
      // the cast, a byte such as 0xE9 could be negative and widen to a huge wParam.
      for (char c : Take(arg)) Send(h, WM_CHAR, static_cast<unsigned char>(c));
      return 1;
    case kActSetText: {
      std::string t = Take(arg);
      SetWindowText(h, t);
      // The text of a drop-down combo box is the user's typing there.
      if (CompareNoCase(GetClassName(h), kComboBoxClass) == 0 && (GetStyle(h) & 0x3) != CBS_DROPDOWNLIST) {
        NotifyParent(h, CBN_EDITUPDATE);
        NotifyParent(h, CBN_EDITCHANGE);
      }
      return 1;
    }
    case kActSelect: {
      std::string cls = GetClassName(h);
      int i = static_cast<int>(arg);
      if (CompareNoCase(cls, kListBoxClass) == 0) {
        if (GetStyle(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
          // Toggles, as a click in such a list does: an item that is selected is sent 0 and
          // becomes unselected.
          Send(h, LB_SETSEL, !Send(h, LB_GETSEL, i), i);
        } else {
          Send(h, LB_SETCURSEL, i);
        }
        // Setting a selection by message does not notify the parent by itself, so the notification
        // a user's click causes is sent here, if the list's style asks for it.
        if (GetStyle(h) & LBS_NOTIFY) NotifyParent(h, LBN_SELCHANGE);
      } else if (CompareNoCase(cls, kComboBoxClass) == 0) {
        Send(h, CB_SETCURSEL, i);
        NotifyParent(h, CBN_SELCHANGE);
        NotifyParent(h, CBN_SELENDOK);
      } else if (CompareNoCase(cls, kTabClass) == 0) {
        return SelectTabByUser(h, i) ? 1 : 0;
      } else if (CompareNoCase(cls, kListViewClass) == 0) {
        ListViewSelectByUser(h, i);
      }
      return 1;
    }
    case kActSelectTree:
      return TreeSelectByUser(h, static_cast<TreeItem>(arg));
    case kActExpandTree:
      return TreeExpandByUser(h, static_cast<TreeItem>(arg));
    case kActColumn:
      return ListViewColumnClick(h, static_cast<int>(arg));
    case kActScroll: {
      Hwnd parent = GetParent(h);
      if (!parent) return 0;
      uint32_t msg = (GetStyle(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      // A scroll bar reports to its parent, which tells its bars apart by the handle in lParam.
      Send(parent, msg, static_cast<Wparam>(arg), static_cast<Lparam>(h));
      return 1;
    }
    case kActCommand: {
      // A menu command: the menu is prepared as on opening it, and a grey item does nothing.
      uint32_t id = static_cast<uint32_t>(arg);
      if (Menu bar = GetMenu(h)) {
        int pos = -1;
        if (Menu popup = FindMenuItem(bar, id, &pos)) {
          Send(h, WM_INITMENU, bar);
          // An item placed directly in the bar opens no pop-up, so only WM_INITMENU is sent for
          // it.
          if (popup != bar) Send(h, WM_INITMENUPOPUP, popup, 0);
          // Read only after the two messages above, whose handlers may grey or enable items.
          if (GetMenuState(bar, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 0;
        }
      }
      // Also reached when the window has no menu or the menu lacks the id, so commands found only
      // on a tool bar work. A zero high word and lParam mark a menu command.
      return Send(h, WM_COMMAND, MakeLong(id, 0), 0);
    }
    case kActRespond:
      Respond(h);
      return 1;
    case kActMenuSelect: {
      // wParam: the item's id and MF_* flags, lParam: the pop-up that holds it.
      uint32_t id = static_cast<uint32_t>(arg);
      Menu bar = GetMenu(h);
      int pos = -1;
      Menu popup = (bar && id) ? FindMenuItem(bar, id, &pos) : 0;
      // Command 0 and ids not in the menu end here: flags 0xFFFF with no menu is how WM_MENUSELECT
      // says that the menu has closed.
      if (!popup) return Send(h, WM_MENUSELECT, MakeLong(0, 0xFFFF), 0);
      uint32_t flags = GetMenuState(bar, id, MF_BYCOMMAND) & 0xFFFF;
      return Send(h, WM_MENUSELECT, MakeLong(id, flags), static_cast<Lparam>(popup));
    }
    case kActMenuSelectPopup: {
      Menu bar = GetMenu(h);
      uint32_t pos = static_cast<uint32_t>(arg);
      uint32_t state = bar ? GetMenuState(bar, pos, MF_BYPOSITION) : 0xFFFFFFFF;
      // The all-ones value stands for no bar or no such item. It needs its own test, since the
      // MF_POPUP bit is set in it as well.
      if (state == 0xFFFFFFFF || !(state & MF_POPUP)) return 0;
      // For a pop-up, the message carries the position instead of an id. The second byte of the
      // state is the pop-up's item count and must not pass as flags: 0x0510, five items, becomes
      // 0x10.
      return Send(h, WM_MENUSELECT, MakeLong(pos, (state & 0xFF) | MF_POPUP), static_cast<Lparam>(bar));
    }
    case kActHover:
      return ToolBarSetHot(h, static_cast<int>(arg));
    case kActFocus:
      SetFocus(h);
      return 1;
    default:
      return 0;
  }
}

// The answer is posted rather than given here, so the dialog's own message loop has to be running
// to take it. An exempt dialog is neither printed nor answered.
void ResponderModalStart(Hwnd dlg) {
  if (!ResponderActive()) return;
  {
    std::lock_guard<std::mutex> lk(T().mu);
    if (T().skip.count(dlg)) return;
  }
  Print(DialogTexts(dlg));
  Post(dlg, kMsgAutomation, kActRespond, 0);
}

void ResponderOnChange(Hwnd h) {
  std::vector<Hwnd> wake;
  {
    std::lock_guard<std::mutex> lk(T().mu);
    if (T().pending.empty()) return;
    // Copied so that the lock is free while posting.
    wake.assign(T().pending.begin(), T().pending.end());
  }
  // The dialog's own thread looks at its default button again.
  for (Hwnd d : wake) {
    // Covers a control inside the dialog as well as the dialog itself, which is enabled again when
    // a dialog it owns closes. Respond then decides whether the button can be pressed or the wait
    // goes on.
    if (d == h || IsDescendantOf(h, d)) Post(d, kMsgAutomation, kActRespond, 0);
  }
}

}  // namespace plat::ui::detail
