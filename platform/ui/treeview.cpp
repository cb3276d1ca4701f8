// Tree views: items inserted first, last, sorted or after a sibling, under a parent or at the
// root; deleting an item deletes its subtree and tells the parent window of each item
// (TVN_DELETEITEM), also when the control is destroyed.
#include <algorithm>

#include "platform/ui/controls_internal.h"

namespace plat::ui::detail {
namespace {

// Copies only the fields whose bits the caller set in d->mask; the others keep what they held. The
// handle is written whatever the mask says.
void Fill(const TreeState::Node& n, TreeItem h, TreeItemData* d) {
  uint32_t mask = d->mask;
  if (mask & TVIF_TEXT) d->text = n.data.text;
  if (mask & TVIF_IMAGE) d->image = n.data.image;
  if (mask & TVIF_SELECTEDIMAGE) d->selectedImage = n.data.selectedImage;
  if (mask & TVIF_PARAM) d->param = n.data.param;
  if (mask & TVIF_STATE) d->state = n.data.state;
  // An item with real children reports 1. Without them it reports the value the program stored, so
  // a program can announce children before it inserts them.
  if (mask & TVIF_CHILDREN) d->children = n.kids.empty() ? n.data.children : 1;
  d->item = h;
}

// Items of a subtree, children before their parent.
void Subtree(TreeState& s, TreeItem h, std::vector<TreeItem>* out) {
  // An unknown handle adds nothing. For item 1 with children 2 and 3, and 4 under 3, the order is
  // 2, 4, 3, 1.
  auto it = s.nodes.find(h);
  if (it == s.nodes.end()) return;
  for (TreeItem k : it->second.kids) Subtree(s, k, out);
  out->push_back(h);
}

// Works in three steps: collect the items and their notes under the lock, tell the parent window
// without it, then lock again and erase. The parent's handler may change the tree or destroy the
// control in between, so the last step looks up the state and each item afresh and skips what is
// gone. Item 0 means the whole tree, as kTreeRoot does.
void DeleteItems(Hwnd h, TreeItem item) {
  std::vector<TreeItem> doomed;
  std::vector<TreeNotify> notes;
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    if (!s) return;
    if (item == 0 || item == kTreeRoot) {
      for (TreeItem r : s->roots) Subtree(*s, r, &doomed);
    } else {
      Subtree(*s, item, &doomed);
    }
    for (TreeItem d : doomed) {
      TreeNotify n;
      n.hdr.code = TVN_DELETEITEM;
      n.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
      Fill(s->nodes[d], d, &n.itemOld);
      notes.push_back(n);
    }
  }
  // The parent hears of each item while it still exists.
  for (TreeNotify& n : notes) NotifyParentNm(h, &n);
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    if (!s) return;
    for (TreeItem d : doomed) {
      auto it = s->nodes.find(d);
      if (it == s->nodes.end()) continue;
      // Unlinks the item from its parent's list, or from the roots when the parent is 0. Because
      // children come first in doomed, the parent's node has not yet been erased by this loop when
      // its child is unlinked.
      auto& sib = s->Siblings(it->second.parent);
      sib.erase(std::remove(sib.begin(), sib.end(), d), sib.end());
      // The selection falls back to none here without TVN_SELCHANGING or TVN_SELCHANGED.
      if (s->selected == d) s->selected = 0;
      s->nodes.erase(it);
    }
    Touch();
  }
  Notify(Event::kChanged, h);
}

// Moves the selection, with TVN_SELCHANGING (which may refuse) and TVN_SELCHANGED.
bool Select(Hwnd h, TreeItem item, uint32_t action) {
  TreeNotify n;
  n.hdr.code = TVN_SELCHANGING;
  n.action = action;
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    // Item 0 is accepted and clears the selection; an unknown handle fails before the parent hears
    // anything.
    if (!s || (item && !s->nodes.count(item))) return false;
    // Selecting the current item again succeeds without notifying the parent.
    if (s->selected == item) return true;
    n.itemOld.mask = n.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    if (s->selected) Fill(s->nodes[s->selected], s->selected, &n.itemOld);
    if (item) Fill(s->nodes[item], item, &n.itemNew);
  }
  // A nonzero answer refuses the change, and nothing has been modified yet. The lock is not held
  // during the call, so the state is fetched again below.
  if (NotifyParentNm(h, &n)) return false;
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    if (!s) return false;
    if (s->selected && s->nodes.count(s->selected)) s->nodes[s->selected].data.state &= ~TVIS_SELECTED;
    s->selected = item;
    if (item && s->nodes.count(item)) s->nodes[item].data.state |= TVIS_SELECTED;
    Touch();
  }
  // The same structure is sent again, so its items were filled in before the selection moved.
  n.hdr.code = TVN_SELCHANGED;
  NotifyParentNm(h, &n);
  Notify(Event::kChanged, h);
  return true;
}

// Follows the same pattern as Select: snapshot under the lock, ask the parent, look the item up
// again, change it, then report. It returns false when the item is missing, is already in the
// wanted state, or the parent refuses.
bool Expand(Hwnd h, uint32_t code, TreeItem item) {
  TreeNotify n;
  bool expand;
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    if (!s || !s->nodes.count(item)) return false;
    auto& node = s->nodes[item];
    bool open = (node.data.state & TVIS_EXPANDED) != 0;
    // A toggle on an open item gives false and on a closed one true, so it always differs from the
    // present state and passes the next check. Codes other than expand and toggle collapse.
    expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !open);
    if (expand == open) return false;
    n.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    n.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    Fill(node, item, &n.itemNew);
  }
  n.hdr.code = TVN_ITEMEXPANDING;
  if (NotifyParentNm(h, &n)) return false;
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    if (!s || !s->nodes.count(item)) return false;
    auto& st = s->nodes[item].data.state;
    st = expand ? (st | TVIS_EXPANDED) : (st & ~TVIS_EXPANDED);
    Touch();
  }
  n.hdr.code = TVN_ITEMEXPANDED;
  NotifyParentNm(h, &n);
  Notify(Event::kChanged, h);
  return true;
}

}  // namespace

Lresult TreeViewProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_CREATE: {
      auto lk = Lock();
      // The window owns the state. Handlers that find none, as before this point, give up without
      // touching anything.
      if (Window* w = Find(h)) w->state = std::make_unique<TreeState>();
      return 0;
    }
    case WM_DESTROY:
      // The state is still in place at this point, which lets the parent receive the param of each
      // item.
      DeleteItems(h, kTreeRoot);
      return 0;
    case TVM_DELETEITEM:
      DeleteItems(h, static_cast<TreeItem>(lp));
      return 1;
    case TVM_SELECTITEM:
      if (wp != TVGN_CARET) return 0;
      return Select(h, static_cast<TreeItem>(lp), TVC_UNKNOWN);
    case TVM_EXPAND:
      // Keeps the two low bits that hold the action and drops flags above them: 0x8001 becomes 1.
      return Expand(h, static_cast<uint32_t>(wp) & 0x3, static_cast<TreeItem>(lp));
    case TVM_ENSUREVISIBLE:
      return 1;
    default:
      break;
  }
  // Messages inside the tree view range that the switch below does not handle return 0 and do not
  // reach DefWindowProc.
  if (msg < TV_FIRST || msg > TVM_ENSUREVISIBLE) return DefWindowProc(h, msg, wp, lp);
  bool changed = false;
  Lresult r = 0;
  {
    auto lk = Lock();
    auto* s = StateOf<TreeState>(h);
    if (!s) return 0;
    switch (msg) {
      case TVM_INSERTITEM: {
        auto* ins = reinterpret_cast<const TreeInsert*>(lp);
        if (!ins) return 0;
        // Root items store 0 as their parent, so both spellings of the root lead to the same
        // sibling list, and TVGN_PARENT answers 0 for them.
        TreeItem parent = (ins->parent == kTreeRoot) ? 0 : ins->parent;
        if (parent && !s->nodes.count(parent)) return 0;
        TreeItem item = s->next++;
        TreeState::Node node;
        node.parent = parent;
        node.data = ins->item;
        node.data.item = item;
        // The selection is held in s->selected and moved by Select, so a new item may not bring
        // the selected bit along.
        node.data.state &= ~TVIS_SELECTED;
        auto& sib = s->Siblings(parent);
        size_t at = sib.size();
        if (ins->after == kTreeFirst) {
          at = 0;
        } else if (ins->after == kTreeSort) {
          // Stops at the first sibling that sorts after the new text, which presumes the siblings
          // are already in order. Equal texts go behind each other: "pear" inserted into "apple",
          // "Pear" lands at index 2.
          at = 0;
          while (at < sib.size() && CompareNoCase(s->nodes[sib[at]].data.text, node.data.text) <= 0) ++at;
        } else if (ins->after != kTreeLast) {
          auto it = std::find(sib.begin(), sib.end(), ins->after);
          // Nothing has been stored yet, so a failed insert leaves no node behind; only the handle
          // number is used up.
          if (it == sib.end()) return 0;
          // With siblings 4, 7, 9 and after set to 7, the index found is 1 and the new item goes
          // to 2, before 9.
          at = static_cast<size_t>(it - sib.begin()) + 1;
        }
        s->nodes[item] = node;
        s->Siblings(parent).insert(s->Siblings(parent).begin() + static_cast<long>(at), item);
        r = static_cast<Lresult>(item);
        changed = true;
        break;
      }
      case TVM_GETCOUNT:
        return static_cast<Lresult>(s->nodes.size());
      case TVM_GETNEXTITEM: {
        TreeItem item = static_cast<TreeItem>(lp);
        auto it = s->nodes.find(item);
        switch (wp) {
          case TVGN_ROOT:
            return s->roots.empty() ? 0 : static_cast<Lresult>(s->roots.front());
          case TVGN_CARET:
            return static_cast<Lresult>(s->selected);
          case TVGN_CHILD:
            // Item 0 and kTreeRoot have no node of their own, so their first child is the first
            // root.
            if (item == 0 || item == kTreeRoot) return s->roots.empty() ? 0 : static_cast<Lresult>(s->roots.front());
            return (it == s->nodes.end() || it->second.kids.empty()) ? 0 : static_cast<Lresult>(it->second.kids.front());
          case TVGN_PARENT:
            return it == s->nodes.end() ? 0 : static_cast<Lresult>(it->second.parent);
          case TVGN_NEXT:
          case TVGN_PREVIOUS: {
            if (it == s->nodes.end()) return 0;
            auto& sib = s->Siblings(it->second.parent);
            auto pos = std::find(sib.begin(), sib.end(), item);
            if (wp == TVGN_NEXT) return (pos == sib.end() || pos + 1 == sib.end()) ? 0 : static_cast<Lresult>(*(pos + 1));
            return (pos == sib.begin() || pos == sib.end()) ? 0 : static_cast<Lresult>(*(pos - 1));
          }
          default:
            return 0;
        }
      }
      case TVM_GETITEM: {
        auto* d = reinterpret_cast<TreeItemData*>(lp);
        if (!d || !s->nodes.count(d->item)) return 0;
        Fill(s->nodes[d->item], d->item, d);
        return 1;
      }
      case TVM_SETITEM: {
        auto* d = reinterpret_cast<const TreeItemData*>(lp);
        if (!d || !s->nodes.count(d->item)) return 0;
        auto& n = s->nodes[d->item].data;
        if (d->mask & TVIF_TEXT) n.text = d->text;
        if (d->mask & TVIF_IMAGE) n.image = d->image;
        if (d->mask & TVIF_SELECTEDIMAGE) n.selectedImage = d->selectedImage;
        if (d->mask & TVIF_PARAM) n.param = d->param;
        if (d->mask & TVIF_CHILDREN) n.children = d->children;
        // Only bits in stateMask change: state 0x22 with stateMask 0x20 and a new state of 0
        // becomes 0x02.
        if (d->mask & TVIF_STATE) n.state = (n.state & ~d->stateMask) | (d->state & d->stateMask);
        r = 1;
        changed = true;
        break;
      }
      case TVM_SETIMAGELIST: {
        if (wp > 2) return 0;
        // The caller gets the previous list back.
        r = s->images[wp];
        s->images[wp] = static_cast<ImageList>(lp);
        changed = true;
        break;
      }
      case TVM_GETIMAGELIST:
        return wp > 2 ? 0 : s->images[wp];
      default:
        return 0;
    }
    if (changed) Touch();
  }
  // Runs after the lock is released, and only for messages that altered the tree; queries have
  // returned above.
  if (changed) {
    Notify(Event::kChanged, h);
    Invalidate(h);
  }
  return r;
}

// For automation and backends: as a click does.
bool TreeSelectByUser(Hwnd h, TreeItem item) { return Select(h, item, TVC_BYMOUSE); }
bool TreeExpandByUser(Hwnd h, TreeItem item) { return Expand(h, TVE_TOGGLE, item); }

}  // namespace plat::ui::detail
