// Scroll bars: a range and a position. The bar does not move itself; the user's scrolling goes to
// the parent, which sets the new position.
#include <algorithm>

#include "platform/ui/controls_internal.h"

namespace plat::ui::detail {

// Keeps a minimum, a maximum and a position in per-window state that WM_CREATE makes, and answers
// the SBM messages from it; other messages go to DefWindowProc. Both kinds of setter return the
// old position and clamp the new one into the range. The change notice and the redraw come after
// the lock's scope has ended.
Lresult ScrollBarProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_CREATE) {
    auto lk = Lock();
    if (Window* w = Find(h)) w->state = std::make_unique<ScrollBarState>();
    return 0;
  }
  if (msg != SBM_SETPOS && msg != SBM_GETPOS && msg != SBM_SETRANGE && msg != SBM_GETRANGE && msg != SBM_SETRANGEREDRAW)
    return DefWindowProc(h, msg, wp, lp);
  Lresult r = 0;
  bool changed = false;
  {
    auto lk = Lock();
    auto* s = StateOf<ScrollBarState>(h);
    if (!s) return 0;
    switch (msg) {
      case SBM_SETPOS:
        r = s->pos;
        s->pos = std::clamp(static_cast<int>(static_cast<intptr_t>(wp)), s->min, s->max);
        changed = s->pos != r;
        break;
      case SBM_GETPOS:
        return s->pos;
      case SBM_SETRANGE:
      case SBM_SETRANGEREDRAW:
        r = s->pos;
        s->min = static_cast<int>(static_cast<intptr_t>(wp));
        // std::clamp needs a minimum no greater than the maximum, so a reversed range such as 5 to
        // 2 becomes 5 to 5.
        s->max = std::max(s->min, static_cast<int>(lp));
        s->pos = std::clamp(s->pos, s->min, s->max);
        changed = true;
        break;
      case SBM_GETRANGE:
        if (wp) *reinterpret_cast<int*>(wp) = s->min;
        if (lp) *reinterpret_cast<int*>(lp) = s->max;
        return 1;
    }
    Touch();
  }
  if (changed) {
    Notify(Event::kChanged, h);
    Invalidate(h);
  }
  return r;
}

}  // namespace plat::ui::detail
