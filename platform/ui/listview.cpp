// List views (report mode): columns, items with sub-items, images, item data and states. A
// state change asks the parent first (LVN_ITEMCHANGING, which may refuse) and tells it after
// (LVN_ITEMCHANGED).
#include <algorithm>

#include "platform/ui/controls_internal.h"

namespace plat::ui::detail {
namespace {

bool Valid(const ListViewState& s, int i) { return i >= 0 && i < static_cast<int>(s.rows.size()); }

// Changes the state bits of one item (-1: every item) with the notifications.
bool SetState(Hwnd h, int index, uint32_t state, uint32_t mask) {
  // The indexes are collected first because the parent is called between the steps below and may
  // add or delete rows. No pointer into the rows is kept across such a call: each step takes the
  // lock, looks the state up and checks the index again.
  std::vector<int> targets;
  {
    auto lk = Lock();
    auto* s = StateOf<ListViewState>(h);
    if (!s) return false;
    if (index == -1) {
      for (int i = 0; i < static_cast<int>(s->rows.size()); ++i) targets.push_back(i);
    } else if (Valid(*s, index)) {
      targets.push_back(index);
    } else {
      return false;
    }
  }
  bool single = (GetStyle(h) & LVS_SINGLESEL) != 0;
  for (int i : targets) {
    ListViewNotify n;
    {
      auto lk = Lock();
      auto* s = StateOf<ListViewState>(h);
      if (!s || !Valid(*s, i)) continue;
      uint32_t old = s->rows[i].state;
      // Only bits in mask change: old 3 with mask 2 and state 0 gives 1. An item whose bits come
      // out the same is skipped without any notification.
      uint32_t now = (old & ~mask) | (state & mask);
      if (old == now) continue;
      n.item = i;
      n.oldState = old;
      n.newState = now;
      n.changed = LVIF_STATE;
      n.param = s->rows[i].param;
    }
    n.hdr.code = LVN_ITEMCHANGING;
    // A nonzero answer refuses the change for this item alone, and the loop goes on with the next
    // target.
    if (NotifyParentNm(h, &n)) continue;
    // Selecting in a single-selection list unselects the others first.
    if (single && (n.newState & LVIS_SELECTED) && !(n.oldState & LVIS_SELECTED)) {
      // Gathered under the lock, then unselected one by one outside it, with notifications of
      // their own. The nested call clears LVIS_SELECTED, so it cannot enter this branch and
      // recurse further.
      std::vector<int> others;
      {
        auto lk = Lock();
        auto* s = StateOf<ListViewState>(h);
        for (int j = 0; s && j < static_cast<int>(s->rows.size()); ++j) {
          if (j != i && (s->rows[j].state & LVIS_SELECTED)) others.push_back(j);
        }
      }
      for (int j : others) SetState(h, j, 0, LVIS_SELECTED);
    }
    {
      auto lk = Lock();
      auto* s = StateOf<ListViewState>(h);
      // The parent's handlers may have deleted the row since the first check.
      if (!s || !Valid(*s, i)) continue;
      s->rows[i].state = n.newState;
      Touch();
    }
    n.hdr.code = LVN_ITEMCHANGED;
    NotifyParentNm(h, &n);
  }
  // Sent once for the whole call, after the last item. The result true means that the index was
  // acceptable, not that any bits changed.
  Notify(Event::kChanged, h);
  return true;
}

}  // namespace

// Sets both bits through SetState, so a selection by the user passes the same parent veto and
// single-selection rule as LVM_SETITEMSTATE.
bool ListViewSelectByUser(Hwnd h, int index) {
  return SetState(h, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The column travels in subItem, and the parent's answer is ignored.
bool ListViewColumnClick(Hwnd h, int column) {
  ListViewNotify n;
  n.hdr.code = LVN_COLUMNCLICK;
  n.subItem = column;
  NotifyParentNm(h, &n);
  return true;
}

// The first switch takes the messages that manage the lock themselves, as they call the parent
// part way through. The second runs under one lock: cases that only read return from inside it,
// while cases that alter something set `changed` and break to the common tail.
Lresult ListViewProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_CREATE: {
      auto lk = Lock();
      if (Window* w = Find(h)) w->state = std::make_unique<ListViewState>();
      return 0;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const ListViewItem*>(lp);
      // A wp of -1 addresses all the items.
      return it ? SetState(h, static_cast<int>(static_cast<intptr_t>(wp)), it->state, it->stateMask) : 0;
    }
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS: {
      // The notes are filled in under the lock and sent without it while the rows still exist, so
      // a parent handling LVN_DELETEITEM can still query the item and release what its param
      // refers to. The rows go only afterwards.
      std::vector<ListViewNotify> notes;
      int index = static_cast<int>(static_cast<intptr_t>(wp));
      {
        auto lk = Lock();
        auto* s = StateOf<ListViewState>(h);
        if (!s) return 0;
        if (msg == LVM_DELETEITEM && !Valid(*s, index)) return 0;
        int first = msg == LVM_DELETEITEM ? index : 0;
        // For an empty list `last` is -1, so no note is made, and LVM_DELETEALLITEMS still returns
        // 1.
        int last = msg == LVM_DELETEITEM ? index : static_cast<int>(s->rows.size()) - 1;
        for (int i = first; i <= last; ++i) {
          ListViewNotify n;
          n.hdr.code = LVN_DELETEITEM;
          n.item = i;
          n.param = s->rows[i].param;
          notes.push_back(n);
        }
      }
      for (auto& n : notes) NotifyParentNm(h, &n);
      {
        auto lk = Lock();
        auto* s = StateOf<ListViewState>(h);
        if (!s) return 0;
        if (msg == LVM_DELETEITEM) {
          // Checked again because the parent ran in between and may have shortened the list.
          if (Valid(*s, index)) s->rows.erase(s->rows.begin() + index);
        } else {
          s->rows.clear();
        }
        Touch();
      }
      Notify(Event::kChanged, h);
      Invalidate(h);
      return 1;
    }
    default:
      break;
  }
  // Numbers inside this range that the switch below does not know return 0 and do not reach
  // DefWindowProc.
  if (msg < LVM_FIRST || msg > LVM_GETSELECTEDCOUNT) return DefWindowProc(h, msg, wp, lp);
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  Lresult r = 0;
  bool changed = false;
  bool inserted = false;
  {
    auto lk = Lock();
    auto* s = StateOf<ListViewState>(h);
    if (!s) return 0;
    int n = static_cast<int>(s->rows.size());
    switch (msg) {
      case LVM_GETITEMCOUNT:
        return n;
      case LVM_INSERTCOLUMN: {
        auto* c = reinterpret_cast<const ListViewColumn*>(lp);
        if (!c || index < 0) return -1;
        // An index past the end appends: 9 with three columns becomes 3. The result is the
        // position really used.
        int at = std::min(index, static_cast<int>(s->columns.size()));
        s->columns.insert(s->columns.begin() + at, *c);
        r = at;
        changed = true;
        break;
      }
      case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<int>(s->columns.size())) return 0;
        s->columns.erase(s->columns.begin() + index);
        r = 1;
        changed = true;
        break;
      case LVM_GETCOLUMN: {
        auto* c = reinterpret_cast<ListViewColumn*>(lp);
        if (!c || index < 0 || index >= static_cast<int>(s->columns.size())) return 0;
        // The assignment below overwrites the whole struct, so the caller's mask is saved and put
        // back. The mask does not limit which fields are filled.
        uint32_t mask = c->mask;
        *c = s->columns[index];
        c->mask = mask;
        return 1;
      }
      case LVM_SETCOLUMN: {
        auto* c = reinterpret_cast<const ListViewColumn*>(lp);
        if (!c || index < 0 || index >= static_cast<int>(s->columns.size())) return 0;
        if (c->mask & LVCF_TEXT) s->columns[index].text = c->text;
        if (c->mask & LVCF_WIDTH) s->columns[index].cx = c->cx;
        if (c->mask & LVCF_FMT) s->columns[index].fmt = c->fmt;
        r = 1;
        changed = true;
        break;
      }
      case LVM_GETCOLUMNWIDTH:
        return (index >= 0 && index < static_cast<int>(s->columns.size())) ? s->columns[index].cx : 0;
      case LVM_SETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(s->columns.size())) return 0;
        // Only the low 16 bits count, and they are signed: 0xFFFF becomes -1.
        s->columns[index].cx = static_cast<int>(static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lp))));
        r = 1;
        changed = true;
        break;
      case LVM_INSERTITEM: {
        auto* it = reinterpret_cast<const ListViewItem*>(lp);
        // An insertion always makes a whole row, so a sub-item is refused here. Texts for other
        // columns come later through LVM_SETITEM or LVM_SETITEMTEXT.
        if (!it || it->subItem != 0 || it->item < 0) return -1;
        int at = std::min(it->item, n);
        ListViewState::Row row;
        row.texts.push_back((it->mask & LVIF_TEXT) ? it->text : std::string());
        if (it->mask & LVIF_IMAGE) row.image = it->image;
        if (it->mask & LVIF_PARAM) row.param = it->param;
        // Bits outside stateMask are dropped, so a zero stateMask leaves the new row without state
        // even when LVIF_STATE is set.
        if (it->mask & LVIF_STATE) row.state = it->state & it->stateMask;
        s->rows.insert(s->rows.begin() + at, row);
        r = at;
        changed = inserted = true;
        break;
      }
      case LVM_SETITEM:
      case LVM_SETITEMTEXT: {
        auto* it = reinterpret_cast<const ListViewItem*>(lp);
        // LVM_SETITEM names the row in the struct, LVM_SETITEMTEXT in wp.
        int i = msg == LVM_SETITEM ? (it ? it->item : -1) : index;
        if (!it || !Valid(*s, i) || it->subItem < 0) return 0;
        auto& row = s->rows[i];
        if (msg == LVM_SETITEMTEXT || (it->mask & LVIF_TEXT)) {
          // A row stores texts only as far as they have been set: writing sub-item 3 of a row with
          // one text grows it to four, the ones between empty. The number of columns is not
          // consulted.
          if (row.texts.size() <= static_cast<size_t>(it->subItem)) row.texts.resize(it->subItem + 1);
          row.texts[it->subItem] = it->text;
        }
        // Image, param and state belong to the row as a whole, so they are taken only through
        // sub-item 0.
        if (msg == LVM_SETITEM && it->subItem == 0) {
          if (it->mask & LVIF_IMAGE) row.image = it->image;
          if (it->mask & LVIF_PARAM) row.param = it->param;
          if (it->mask & LVIF_STATE) row.state = (row.state & ~it->stateMask) | (it->state & it->stateMask);
        }
        r = 1;
        changed = true;
        break;
      }
      case LVM_GETITEM:
      case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<ListViewItem*>(lp);
        int i = msg == LVM_GETITEM ? (it ? it->item : -1) : index;
        if (!it || !Valid(*s, i) || it->subItem < 0) return 0;
        auto& row = s->rows[i];
        if (msg == LVM_GETITEMTEXT || (it->mask & LVIF_TEXT)) {
          // A sub-item that was never set reads as empty, the counterpart of the growth on
          // writing.
          it->text = static_cast<size_t>(it->subItem) < row.texts.size() ? row.texts[it->subItem] : std::string();
        }
        if (it->mask & LVIF_IMAGE) it->image = row.image;
        if (it->mask & LVIF_PARAM) it->param = row.param;
        if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
        return msg == LVM_GETITEM ? 1 : static_cast<Lresult>(it->text.size());
      }
      case LVM_GETITEMSTATE:
        return Valid(*s, index) ? static_cast<Lresult>(s->rows[index].state & static_cast<uint32_t>(lp)) : 0;
      case LVM_GETNEXTITEM: {
        uint32_t flags = LoWord(static_cast<uintptr_t>(lp));
        // The search begins after index, or at row 0 for a negative one, and does not wrap. When
        // both flags are given a row must have both states; with neither, the next row is
        // returned.
        for (int i = index < 0 ? 0 : index + 1; i < n; ++i) {
          uint32_t st = s->rows[i].state;
          if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
          if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
          return i;
        }
        return -1;
      }
      case LVM_GETSELECTEDCOUNT: {
        int c = 0;
        for (auto& row : s->rows) c += (row.state & LVIS_SELECTED) != 0;
        return c;
      }
      case LVM_SETIMAGELIST:
        if (wp > 2) return 0;
        // The previous image list is handed back to the caller.
        r = s->images[wp];
        s->images[wp] = static_cast<ImageList>(lp);
        changed = true;
        break;
      case LVM_GETIMAGELIST:
        return wp > 2 ? 0 : s->images[wp];
      case LVM_SETTEXTCOLOR:
        s->text = static_cast<Color>(lp);
        r = 1;
        changed = true;
        break;
      case LVM_GETTEXTCOLOR:
        return s->text;
      case LVM_SETTEXTBKCOLOR:
        s->textBk = static_cast<Color>(lp);
        r = 1;
        changed = true;
        break;
      case LVM_GETTEXTBKCOLOR:
        return s->textBk;
      case LVM_SETBKCOLOR:
        s->bk = static_cast<Color>(lp);
        r = 1;
        changed = true;
        break;
      case LVM_GETBKCOLOR:
        return s->bk;
      case LVM_ENSUREVISIBLE:
        return Valid(*s, index);
      default:
        return 0;
    }
    if (changed) Touch();
  }
  if (changed) {
    Notify(Event::kChanged, h);
    Invalidate(h);
  }
  // Sent last, with the lock released and the row in place, so the parent can address the new item
  // at once. r still holds the position from LVM_INSERTITEM.
  if (inserted) {
    ListViewNotify nm;
    nm.hdr.code = LVN_INSERTITEM;
    nm.item = static_cast<int>(r);
    NotifyParentNm(h, &nm);
  }
  return r;
}

}  // namespace plat::ui::detail
