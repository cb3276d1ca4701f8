// List boxes and combo boxes. LB_ADDSTRING keeps a sorted list sorted (texts compared without
// regard to case); LB_INSERTSTRING puts the text at the index given (-1: the end) even in a
// sorted list, as documented.
#include <cstring>

#include "platform/core/bounded.h"
#include "platform/ui/controls_internal.h"

namespace plat::ui::detail {

// Stops at the first item that sorts after the text, so a text equal to existing ones goes behind
// them: "b" in a, B, c gets position 2. The scan is linear and also gives a usable position when
// LB_INSERTSTRING has broken the order.
int StringList::SortedPosition(const std::string& text) const {
  int i = 0;
  while (i < static_cast<int>(items.size()) && CompareNoCase(items[i].text, text) <= 0) ++i;
  return i;
}

// Searches from the item after `after` (-1: from the start) round to it again.
int StringList::Find(int after, const std::string& text, bool exact) const {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  // With four items and `after` 2 the visiting order is 3, 0, 1, 2, so the item at `after` is
  // tried last. An `after` outside the list starts at item 0.
  int start = (after < 0 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const std::string& t = items[i].text;
    if (exact ? CompareNoCase(t, text) == 0 : StartsWithNoCase(t, text)) return i;
  }
  return -1;
}

namespace {

// The list messages common to list and combo boxes, in list-box numbering; `handled` false for
// other messages. Lock held.
Lresult ListMessage(StringList& s, uint32_t msg, Wparam wp, Lparam lp, bool* handled, bool* changed) {
  *handled = true;
  int n = static_cast<int>(s.items.size());
  // Going through the signed type keeps a -1 passed in wp as -1. For several messages wp is no
  // index at all, so each case checks the range itself.
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  const char* text = reinterpret_cast<const char*>(lp);
  switch (msg) {
    case LB_ADDSTRING: {
      int at = s.sorted ? s.SortedPosition(text ? text : "") : n;
      s.items.insert(s.items.begin() + at, StringList::Item{text ? text : "", 0, false});
      // The selection follows its item, not its position: with cur 2, an insertion at 2 makes it
      // 3. No selection (-1) is never moved, as `at` is at least 0.
      if (s.cur >= at) ++s.cur;
      *changed = true;
      return at;
    }
    case LB_INSERTSTRING: {
      // An index equal to n is accepted and appends.
      if (index > n) return LB_ERR;
      int at = index < 0 ? n : index;
      s.items.insert(s.items.begin() + at, StringList::Item{text ? text : "", 0, false});
      if (s.cur >= at) ++s.cur;
      *changed = true;
      return at;
    }
    case LB_DELETESTRING:
      if (index < 0 || index >= n) return LB_ERR;
      s.items.erase(s.items.begin() + index);
      // Deleting the selected item leaves nothing selected. Deleting one before it moves cur down
      // by one, so that it still names the same item.
      if (s.cur == index) {
        s.cur = -1;
      } else if (s.cur > index) {
        --s.cur;
      }
      *changed = true;
      // n was taken before the erase, so n - 1 is the number of items left.
      return n - 1;
    case LB_RESETCONTENT:
      s.items.clear();
      s.cur = -1;
      s.top = 0;
      *changed = true;
      return 0;
    case LB_GETCOUNT:
      return n;
    case LB_GETTEXT:
      if (index < 0 || index >= n || !lp) return LB_ERR;
      // The caller's buffer holds LB_GETTEXTLEN + 1 bytes, as the message requires.
      std::memcpy(reinterpret_cast<char*>(lp), s.items[index].text.c_str(), s.items[index].text.size() + 1);
      return static_cast<Lresult>(s.items[index].text.size());
    case LB_GETTEXTLEN:
      if (index < 0 || index >= n) return LB_ERR;
      return static_cast<Lresult>(s.items[index].text.size());
    case LB_GETITEMDATA:
      if (index < 0 || index >= n) return LB_ERR;
      return static_cast<Lresult>(s.items[index].data);
    case LB_SETITEMDATA:
      if (index < 0 || index >= n) return LB_ERR;
      s.items[index].data = static_cast<uintptr_t>(lp);
      return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      // The index is the item to search after, and Find's -1 for no match is also LB_ERR.
      return s.Find(index, text ? text : "", msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      // Matches by prefix, ignoring case. When nothing matches, the existing selection stays.
      int i = s.Find(index, text ? text : "", false);
      if (i < 0) return LB_ERR;
      s.cur = i;
      if (s.multi) s.items[i].selected = true;
      *changed = true;
      return i;
    }
    case LB_SETCURSEL:
      if (s.multi) return LB_ERR;
      if (index < 0 || index >= n) {
        s.cur = -1;
        *changed = true;
        return LB_ERR;  // also for -1, which only clears the selection
      }
      s.cur = index;
      *changed = true;
      return index;
    case LB_GETCURSEL:
      return s.cur;
    // The parameters swap roles here: wp says select or unselect, lp carries the index.
    case LB_SETSEL: {
      if (!s.multi) return LB_ERR;
      int i = static_cast<int>(lp);
      // An index of -1 applies to all the items and leaves cur where it was.
      if (i == -1) {
        for (auto& it : s.items) it.selected = wp != 0;
      } else if (i >= 0 && i < n) {
        s.items[i].selected = wp != 0;
        s.cur = i;
      } else {
        return LB_ERR;
      }
      *changed = true;
      return 0;
    }
    case LB_GETSEL:
      if (index < 0 || index >= n) return LB_ERR;
      // Only multiple-selection lists keep the per-item flag. In the others the answer comes from
      // cur, so the two must not be mixed.
      return s.multi ? (s.items[index].selected ? 1 : 0) : (s.cur == index ? 1 : 0);
    case LB_GETSELCOUNT: {
      if (!s.multi) return LB_ERR;
      int c = 0;
      for (auto& it : s.items) c += it.selected;
      return c;
    }
    case LB_GETSELITEMS: {
      if (!s.multi) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      int c = 0;
      // wp is the capacity of the caller's array in ints. Filling stops there even if more items
      // are selected, and the return value is the count written.
      for (int i = 0; i < n && c < static_cast<int>(wp); ++i) {
        if (s.items[i].selected) out[c++] = i;
      }
      return c;
    }
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETTOPINDEX:
      if (index < 0 || index >= n) return LB_ERR;
      s.top = index;
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s.horizontalExtent;
    case LB_SETHORIZONTALEXTENT:
      // Here the value in wp is an extent, not an item index, so it is not checked against n.
      s.horizontalExtent = index;
      *changed = true;
      return 0;
    default:
      *handled = false;
      return 0;
  }
}

// Runs ListMessage on the window's state, for T either StringList or ComboState. The lock covers
// the lookup and the change, and its scope ends before Notify and Invalidate are called. A window
// without state reports the message as not handled, so the caller can pass it on.
template <class T>
Lresult RunList(Hwnd h, uint32_t msg, Wparam wp, Lparam lp, bool* handled) {
  bool changed = false;
  Lresult r;
  {
    auto lk = Lock();
    T* s = StateOf<T>(h);
    if (!s) {
      *handled = false;
      return 0;
    }
    r = ListMessage(*s, msg, wp, lp, handled, &changed);
    if (changed) Touch();
  }
  if (changed) {
    Notify(Event::kChanged, h);
    Invalidate(h);
  }
  return r;
}

}  // namespace

// The state is made in WM_CREATE from the style bits, so sorting and multiple selection are fixed
// from then on. Numbers within the list range that ListMessage does not know fall through to
// DefWindowProc.
Lresult ListBoxProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_CREATE) {
    auto lk = Lock();
    if (Window* w = Find(h)) {
      auto s = std::make_unique<StringList>();
      s->sorted = (w->style & LBS_SORT) != 0;
      s->multi = (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
      w->state = std::move(s);
    }
    return 0;
  }
  if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT) {
    bool handled;
    Lresult r = RunList<StringList>(h, msg, wp, lp, &handled);
    if (handled) return r;
  }
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) return 0;
  return DefWindowProc(h, msg, wp, lp);
}

namespace {

// Combo-box message numbers as their list-box twins.
uint32_t ToListMessage(uint32_t msg) {
  // 0 means the message has no twin, and ComboBoxProc tests for it before calling RunList.
  switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    default: return 0;
  }
}

// The edit part shows the selected item.
void SyncText(Hwnd h) {
  // Takes the lock itself and is called once RunList has let go of it. With no selection the text
  // becomes empty.
  auto lk = Lock();
  Window* w = Find(h);
  auto* s = StateOf<ComboState>(h);
  if (!w || !s) return;
  w->title = (s->cur >= 0 && s->cur < static_cast<int>(s->items.size())) ? s->items[s->cur].text : std::string();
  Touch();
}

}  // namespace

// Handles what is particular to combo boxes first, then translates the rest to list-box numbers
// and shares RunList with the list box. Adding or inserting items never touches the shown text.
Lresult ComboBoxProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_CREATE: {
      auto lk = Lock();
      if (Window* w = Find(h)) {
        auto s = std::make_unique<ComboState>();
        s->sorted = (w->style & CBS_SORT) != 0;
        w->state = std::move(s);
      }
      return 0;
    }
    case CB_LIMITTEXT: {
      auto lk = Lock();
      // A limit of 0 asks for the largest one, not for an empty text.
      if (auto* s = StateOf<ComboState>(h)) s->limit = wp ? wp : 0x7FFFFFFE;
      return 1;
    }
    case CB_SHOWDROPDOWN: {
      {
        auto lk = Lock();
        if (auto* s = StateOf<ComboState>(h)) s->dropped = wp != 0;
      }
      // The parent hears only of opening, and only after the inner block has released the lock.
      if (wp) NotifyParent(h, CBN_DROPDOWN);
      return 1;
    }
    case CB_GETDROPPEDSTATE: {
      auto lk = Lock();
      auto* s = StateOf<ComboState>(h);
      return s && s->dropped;
    }
    case WM_CHAR: {
      // Typing edits the text of a drop-down combo box; a drop-down list only selects.
      if ((GetStyle(h) & 0x3) == CBS_DROPDOWNLIST) return 0;
      {
        auto lk = Lock();
        Window* w = Find(h);
        auto* s = StateOf<ComboState>(h);
        if (!w || !s) return 0;
        if (wp == '\b') {
          if (!w->title.empty()) w->title.pop_back();
        } else if (w->title.size() < s->limit) {
          w->title.push_back(static_cast<char>(wp));
        }
        Touch();
      }
      NotifyParent(h, CBN_EDITUPDATE);
      NotifyParent(h, CBN_EDITCHANGE);
      return 0;
    }
    case WM_SETTEXT:
      if ((GetStyle(h) & 0x3) == CBS_DROPDOWNLIST) {
        // Selects the item with that text, as a drop-down list has no free text.
        int i = static_cast<int>(Send(h, CB_FINDSTRINGEXACT, static_cast<Wparam>(-1), lp));
        Send(h, CB_SETCURSEL, static_cast<Wparam>(i));
        return i >= 0;
      }
      return DefWindowProc(h, msg, wp, lp);
    default:
      break;
  }
  if (uint32_t lm = ToListMessage(msg)) {
    bool handled;
    Lresult r = RunList<ComboState>(h, lm, wp, lp, &handled);
    // These messages can change which item is selected, so the shown text is fetched again.
    // Insertions only shift cur along with its item, and the text stays right without it.
    if (lm == LB_SETCURSEL || lm == LB_SELECTSTRING || lm == LB_RESETCONTENT || lm == LB_DELETESTRING) SyncText(h);
    if (lm == LB_SETCURSEL && static_cast<intptr_t>(wp) == -1) return CB_ERR;
    return r;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // namespace plat::ui::detail
