// The tab control: its items and selection, and where each tab lies. Tabs are as wide as their
// image and text; with the multi-line style the tabs that do not fit one row wrap into more rows
// (stretched to the control's width, the selected tab's row next to the page), and a single row
// that does not fit scrolls, with arrows at its right end, so that the selected tab shows.
#include <algorithm>

#include "platform/ui/automation_internal.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/dialog.h"

namespace plat::ui {
namespace detail {
namespace {

constexpr int kMargin = 2;                 // between the control's edge and the first tab
constexpr int kPadding = 6;                // either side of a tab's text
constexpr int kRowHeight = kBaseUnitY + 6;  // one row of tabs
constexpr int kArrowsWidth = 2 * kRowHeight;

// A tab's text as shown: mnemonic marks dropped.
int TextWidth(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    ++n;
  }
  return n * kBaseUnitX;
}

int TabWidth(const TabState& s, const TabItem& item) {
  int w = TextWidth(item.text) + 2 * kPadding;
  int cx = 0, cy = 0;
  if (item.image >= 0 && s.images && ImageListGetIconSize(s.images, &cx, &cy)) w += cx + kPadding / 2;
  return w;
}

// The layout of every tab for a control of the given width and style.
TabGeometry Layout(const TabState& s, int width, uint32_t style) {
  TabGeometry g;
  int n = static_cast<int>(s.items.size());
  std::vector<int> widths;
  for (const TabItem& item : s.items) widths.push_back(TabWidth(s, item));
  int room = std::max(width - 2 * kMargin, 1);
  if (style & TCS_MULTILINE) {
    // Rows filled in order; a tab wider than a row gets a row of its own.
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < n; ++i) {
      if (!rows.back().empty() && used + widths[i] > room) {
        rows.emplace_back();
        used = 0;
      }
      rows.back().push_back(i);
      used += widths[i];
    }
    g.rows = static_cast<int>(rows.size());
    g.items.resize(static_cast<size_t>(n));
    int selRow = 0;
    for (int r = 0; r < g.rows; ++r) {
      if (std::find(rows[r].begin(), rows[r].end(), s.cur) != rows[r].end()) selRow = r;
    }
    for (int r = 0; r < g.rows; ++r) {
      // The rows turn round so that the selected tab's row lies at the bottom, by the page.
      int fromBottom = (r - selRow + g.rows) % g.rows;
      int top = kMargin + (g.rows - 1 - fromBottom) * kRowHeight;
      int total = 0;
      for (int i : rows[r]) total += widths[i];
      // With more than one row every row is stretched to the full width.
      int extra = g.rows > 1 ? std::max(room - total, 0) : 0;
      int x = kMargin, k = static_cast<int>(rows[r].size());
      for (int j = 0; j < k; ++j) {
        int i = rows[r][j];
        int w = widths[i] + extra / k + (j < extra % k ? 1 : 0);
        g.items[i] = Rect{x, top, x + w, top + kRowHeight};
        x += w;
      }
    }
    return g;
  }
  int total = 0;
  for (int w : widths) total += w;
  int first = 0;
  if (total > room) {
    g.arrows = Rect{width - kMargin - kArrowsWidth, kMargin, width - kMargin, kMargin + kRowHeight};
    first = std::clamp(s.first, 0, std::max(n - 1, 0));
  }
  int x = kMargin;
  for (int i = 0; i < first; ++i) x -= widths[i];
  for (int i = 0; i < n; ++i) {
    g.items.push_back(Rect{x, kMargin, x + widths[i], kMargin + kRowHeight});
    x += widths[i];
  }
  return g;
}

TabGeometry LayoutOf(Window* w, const TabState& s) { return Layout(s, w->rect.Width(), w->style); }

// A single row scrolled so that tab `index` shows whole left of the arrows.
void ScrollInto(Window* w, TabState* s, int index) {
  if ((w->style & TCS_MULTILINE) || index < 0) return;
  if (index < s->first) s->first = index;
  for (int guard = 0; guard < static_cast<int>(s->items.size()); ++guard) {
    TabGeometry g = LayoutOf(w, *s);
    if (g.arrows.right <= g.arrows.left || g.items[index].right <= g.arrows.left || s->first >= index) break;
    ++s->first;
  }
}

void Changed(Hwnd h) {
  Notify(Event::kChanged, h);
  Invalidate(h);
}

}  // namespace

Lresult TabProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_CREATE) {
    auto lk = Lock();
    if (Window* w = Find(h)) w->state = std::make_unique<TabState>();
    return 0;
  }
  bool scroll = msg == WM_HSCROLL && LoWord(wp) == SB_THUMBPOSITION;
  if (!scroll && (msg < TCM_FIRST || msg > TCM_LAST)) return DefWindowProc(h, msg, wp, lp);
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  auto* item = reinterpret_cast<TabItem*>(lp);
  Lresult r = 0;
  bool changed = false;
  {
    auto lk = Lock();
    Window* w = Find(h);
    auto* s = StateOf<TabState>(h);
    if (!w || !s) return 0;
    int n = static_cast<int>(s->items.size());
    if (scroll) {
      // The arrows of a row that does not fit: the first tab shown, the selection kept.
      s->first = std::clamp(static_cast<int>(HiWord(wp)), 0, std::max(n - 1, 0));
      changed = true;
      msg = 0;
    }
    switch (msg) {
      case 0:
        break;
      case TCM_GETITEMCOUNT:
        return n;
      case TCM_INSERTITEM: {
        if (!item || index < 0) return -1;
        int at = std::min(index, n);
        s->items.insert(s->items.begin() + at, *item);
        if (s->cur >= at) ++s->cur;
        if (s->cur < 0) s->cur = 0;
        r = at;
        changed = true;
        break;
      }
      case TCM_DELETEITEM:
        if (index < 0 || index >= n) return 0;
        s->items.erase(s->items.begin() + index);
        if (s->cur >= static_cast<int>(s->items.size())) s->cur = static_cast<int>(s->items.size()) - 1;
        s->first = std::min(s->first, std::max(static_cast<int>(s->items.size()) - 1, 0));
        r = 1;
        changed = true;
        break;
      case TCM_DELETEALLITEMS:
        s->items.clear();
        s->cur = -1;
        s->first = 0;
        r = 1;
        changed = true;
        break;
      case TCM_GETITEM:
        if (index < 0 || index >= n || !item) return 0;
        if (item->mask & TCIF_TEXT) item->text = s->items[index].text;
        if (item->mask & TCIF_IMAGE) item->image = s->items[index].image;
        if (item->mask & TCIF_PARAM) item->param = s->items[index].param;
        return 1;
      case TCM_SETITEM:
        if (index < 0 || index >= n || !item) return 0;
        if (item->mask & TCIF_TEXT) s->items[index].text = item->text;
        if (item->mask & TCIF_IMAGE) s->items[index].image = item->image;
        if (item->mask & TCIF_PARAM) s->items[index].param = item->param;
        r = 1;
        changed = true;
        break;
      case TCM_GETCURSEL:
        return s->cur;
      case TCM_SETCURSEL:
        // Setting the selection sends no notification.
        if (index < -1 || index >= n) return -1;
        r = s->cur;
        s->cur = index;
        ScrollInto(w, s, index);
        changed = true;
        break;
      case TCM_SETIMAGELIST:
        r = s->images;
        s->images = static_cast<ImageList>(lp);
        changed = true;
        break;
      case TCM_GETIMAGELIST:
        return s->images;
      case TCM_GETROWCOUNT:
        return LayoutOf(w, *s).rows;
      case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<Rect*>(lp);
        if (index < 0 || index >= n || !rc) return 0;
        *rc = LayoutOf(w, *s).items[static_cast<size_t>(index)];
        return 1;
      }
      case TCM_ADJUSTRECT: {
        // Between the window's rectangle and its page area: the rows of tabs above, a frame
        // round it.
        auto* rc = reinterpret_cast<Rect*>(lp);
        if (!rc) return 0;
        int tabs = LayoutOf(w, *s).rows * kRowHeight + kMargin;
        int sign = wp ? -1 : 1;
        rc->top += sign * tabs;
        rc->left += sign * 4;
        rc->right -= sign * 4;
        rc->bottom -= sign * 4;
        return 0;
      }
      default:
        return 0;
    }
    if (changed) Touch();
  }
  if (changed) Changed(h);
  return r;
}

bool SelectTabByUser(Hwnd tab, int index) {
  NotifyHeader nh;
  nh.code = TCN_SELCHANGING;
  if (NotifyParentNm(tab, &nh)) return false;
  Send(tab, TCM_SETCURSEL, static_cast<Wparam>(index));
  nh.code = TCN_SELCHANGE;
  NotifyParentNm(tab, &nh);
  return true;
}

}  // namespace detail

TabGeometry GetTabGeometry(Hwnd tab) {
  auto lk = detail::Lock();
  detail::Window* w = detail::Find(tab);
  auto* s = detail::StateOf<detail::TabState>(tab);
  if (!w || !s) return TabGeometry{};
  TabGeometry g = detail::LayoutOf(w, *s);
  for (const TabItem& item : s->items) g.images.push_back(s->images ? ImageListImage(s->images, item.image) : "");
  return g;
}

}  // namespace plat::ui
