// Buttons: push, default push, check (2- and 3-state, auto or not), radio (auto groups), group
// box and owner-drawn. A click is a press (WM_LBUTTONDOWN) and a release (WM_LBUTTONUP); an
// owner-drawn button asks its parent to draw the selection on press and the unselection on
// release, and only then reports BN_CLICKED.
#include "platform/ui/controls_internal.h"
#include "platform/ui/gdi.h"

namespace plat::ui::detail {
namespace {

// Implements the button window class on a small state record: check value, pushed flag and image.
// Mouse, space bar and BM_CLICK share one path, in which WM_LBUTTONDOWN sets the pushed flag and
// Release clears it, updates the check for the auto kinds and tells the parent. State changes
// under the model lock, while drawing requests and notifications go out after it is released,
// since they run other windows' code.
uint32_t Kind(Hwnd h) { return GetStyle(h) & BS_TYPEMASK; }

// Collects the button's state under the lock, then sends WM_DRAWITEM without it. The record and
// its DC are valid during that message only, so the parent must not keep them.
void DrawOwner(Hwnd h, uint32_t action) {
  uint32_t state = 0;
  Hwnd parent;
  int id;
  {
    auto lk = Lock();
    Window* w = Find(h);
    auto* s = StateOf<ButtonState>(h);
    if (!w || !s) return;
    if (s->pushed) state |= ODS_SELECTED;
    if (w->style & WS_DISABLED) state |= ODS_DISABLED;
    if (Me().focus == h) state |= ODS_FOCUS;
    if (s->check == BST_CHECKED) state |= ODS_CHECKED;
    parent = w->parent;
    id = w->id;
  }
  if (!parent) return;
  DrawItem di;
  di.ctlType = ODT_BUTTON;
  di.ctlId = static_cast<uint32_t>(id);
  di.itemAction = action;
  di.itemState = state;
  di.hwndItem = h;
  di.dc = GetDC(h);
  di.rcItem = GetClientRect(h);
  Send(parent, WM_DRAWITEM, static_cast<Wparam>(id), reinterpret_cast<Lparam>(&di));
  ReleaseDC(h, di.dc);
}

// The auto radio buttons of h's group: from the sibling that starts the group (WS_GROUP) to the
// one before the next group.
std::vector<Hwnd> RadioGroup(Hwnd h) {
  std::vector<Hwnd> sib = Children(GetParent(h));
  size_t i = 0;
  while (i < sib.size() && sib[i] != h) ++i;
  // If h isn't among its parent's children, it forms a group of its own.
  if (i == sib.size()) return {h};
  size_t start = i;
  while (start > 0 && !(GetStyle(sib[start]) & WS_GROUP)) --start;
  std::vector<Hwnd> out;
  for (size_t j = start; j < sib.size(); ++j) {
    // The starting sibling normally carries WS_GROUP itself, hence j > start. With A(group), B, C,
    // D(group), a click on C walks back to A and stops before D, giving A, B and C. Siblings of
    // other classes can mark a boundary too, but are not collected.
    if (j > start && (GetStyle(sib[j]) & WS_GROUP)) break;
    if (CompareNoCase(GetClassName(sib[j]), kButtonClass) == 0 && Kind(sib[j]) == BS_AUTORADIOBUTTON) out.push_back(sib[j]);
  }
  return out;
}

void SetCheck(Hwnd h, int check) {
  {
    auto lk = Lock();
    auto* s = StateOf<ButtonState>(h);
    // An unchanged check ends here, so radio buttons that were already clear cause no repaint.
    if (!s || s->check == check) return;
    s->check = check;
    Touch();
  }
  Notify(Event::kChanged, h);
  Invalidate(h);
}

void Release(Hwnd h) {
  {
    auto lk = Lock();
    auto* s = StateOf<ButtonState>(h);
    // A release counts only after a press. This drops a stray WM_LBUTTONUP, and also the one for a
    // disabled button or group box, whose press was never recorded.
    if (!s || !s->pushed) return;
    s->pushed = false;
    Touch();
  }
  uint32_t kind = Kind(h);
  if (kind == BS_OWNERDRAW) DrawOwner(h, ODA_SELECT);
  Invalidate(h);
  int check = static_cast<int>(Send(h, BM_GETCHECK));
  switch (kind) {
    case BS_AUTOCHECKBOX:
      // An indeterminate check also becomes checked here.
      SetCheck(h, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked, checked, indeterminate and back: 0, 1, 2, 0.
      SetCheck(h, (check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      for (Hwnd r : RadioGroup(h)) SetCheck(r, r == h ? BST_CHECKED : BST_UNCHECKED);
      break;
    // The kinds without auto behaviour keep their check; changing it is left to the parent,
    // through BM_SETCHECK.
    default:
      break;
  }
  // Comes last, so that a parent asking for the check state in its handler gets the new one.
  NotifyParent(h, BN_CLICKED);
}

}  // namespace

Lresult ButtonProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_CREATE: {
      auto lk = Lock();
      if (Window* w = Find(h)) w->state = std::make_unique<ButtonState>();
      return 0;
    }
    case BM_GETCHECK: {
      auto lk = Lock();
      auto* s = StateOf<ButtonState>(h);
      return s ? s->check : 0;
    }
    case BM_SETCHECK: {
      uint32_t kind = Kind(h);
      int c = static_cast<int>(wp);
      // Kinds with two states can't show the third, so they take it as checked.
      if (c == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) c = BST_CHECKED;
      // Sets this button alone: the rest of a radio group is left as it is and no BN_CLICKED is
      // sent.
      SetCheck(h, c);
      return 0;
    }
    case BM_GETSTATE: {
      auto lk = Lock();
      auto* s = StateOf<ButtonState>(h);
      if (!s) return 0;
      return s->check | (s->pushed ? BST_PUSHED : 0) | (Me().focus == h ? BST_FOCUS : 0);
    }
    case BM_SETSTATE: {
      {
        auto lk = Lock();
        auto* s = StateOf<ButtonState>(h);
        // Nothing is redrawn when the flag already has the wanted value.
        if (!s || s->pushed == (wp != 0)) return 0;
        s->pushed = wp != 0;
        Touch();
      }
      if (Kind(h) == BS_OWNERDRAW) DrawOwner(h, ODA_SELECT);
      Invalidate(h);
      return 0;
    }
    case BM_SETSTYLE:
      // The button kind and its options lie in the low 16 bits; the window's WS_ bits above them
      // are kept.
      SetStyle(h, (GetStyle(h) & ~0xFFFFu) | (static_cast<uint32_t>(wp) & 0xFFFF));
      if (lp) Invalidate(h);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(h)) return 0;
      // Goes through the real press and release, so focus, owner drawing, check and BN_CLICKED
      // follow as for a mouse click.
      Send(h, WM_LBUTTONDOWN, 0, 0);
      Send(h, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETIMAGE: {
      auto lk = Lock();
      auto* s = StateOf<ButtonState>(h);
      return s ? s->image : 0;
    }
    case BM_SETIMAGE: {
      auto lk = Lock();
      auto* s = StateOf<ButtonState>(h);
      if (!s) return 0;
      uint32_t old = s->image;
      s->image = static_cast<uint32_t>(lp);
      Touch();
      // The caller gets the previous image handle back; this code doesn't free it.
      return old;
    }
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(h) || Kind(h) == BS_GROUPBOX) return 0;
      SetFocus(h);
      {
        auto lk = Lock();
        auto* s = StateOf<ButtonState>(h);
        if (!s) return 0;
        s->pushed = true;
        Touch();
      }
      if (Kind(h) == BS_OWNERDRAW) DrawOwner(h, ODA_SELECT);
      Invalidate(h);
      return 0;
    }
    case WM_LBUTTONUP:
      Release(h);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) Send(h, WM_LBUTTONDOWN);
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE) Release(h);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Kind(h) == BS_OWNERDRAW) DrawOwner(h, ODA_FOCUS);
      return 0;
    case WM_PAINT: {
      {
        auto lk = Lock();
        // This case doesn't call BeginPaint, so it clears the flag itself, for every kind of
        // button.
        if (Window* w = Find(h)) w->invalid = false;
      }
      if (Kind(h) == BS_OWNERDRAW) DrawOwner(h, ODA_DRAWENTIRE);
      return 0;
    }
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ui::detail
