// Progress bars, tool bars and status bars.
#include <algorithm>
#include <cstring>

#include "platform/core/bounded.h"
#include "platform/ui/automation_internal.h"
#include "platform/ui/controls_internal.h"

namespace plat::ui::detail {
namespace {

// Keeps progress bars, tool bars and status bars as plain state records and answers their
// messages. WM_CREATE attaches a record to the window. Later messages look it up and change it
// under the model lock and call Touch, and once the lock is released Changed tells the backend and
// asks for a repaint. That order matters, because backend callbacks must come without the lock
// held. The tool bar and status bar functions at the end work on the same records directly,
// without a message.
template <class T>
void MakeState(Hwnd h) {
  auto lk = Lock();
  if (Window* w = Find(h)) w->state = std::make_unique<T>();
}

void Changed(Hwnd h) {
  Notify(Event::kChanged, h);
  Invalidate(h);
}

}  // namespace

// Each message here changes the bar and returns the value it replaced: the old range, position or
// step. The state keeps max above min and pos within the two, which std::clamp also needs to be
// well defined.
Lresult ProgressProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_CREATE) {
    MakeState<ProgressState>(h);
    return 0;
  }
  if (msg < PBM_SETRANGE || msg > PBM_STEPIT) return DefWindowProc(h, msg, wp, lp);
  Lresult r = 0;
  {
    auto lk = Lock();
    auto* s = StateOf<ProgressState>(h);
    if (!s) return 0;
    switch (msg) {
      case PBM_SETRANGE:
        r = MakeLong(s->min, s->max);
        // The range arrives as two signed 16-bit halves, min in the low word and max in the high
        // one: 0x00640000 gives 0 to 100.
        s->min = static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lp)));
        s->max = static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lp)));
        // An empty or reversed range is widened to one unit, so 50 to 50 becomes 50 to 51 and the
        // clamp below gets ordered bounds.
        if (s->max <= s->min) s->max = s->min + 1;
        s->pos = std::clamp(s->pos, s->min, s->max);
        break;
      case PBM_SETPOS:
        r = s->pos;
        // The cast through intptr_t keeps the sign, so a negative position arrives as such and is
        // clamped to min.
        s->pos = std::clamp(static_cast<int>(static_cast<intptr_t>(wp)), s->min, s->max);
        break;
      case PBM_DELTAPOS:
        r = s->pos;
        s->pos = std::clamp(s->pos + static_cast<int>(static_cast<intptr_t>(wp)), s->min, s->max);
        break;
      case PBM_SETSTEP:
        r = s->step;
        s->step = static_cast<int>(static_cast<intptr_t>(wp));
        break;
      case PBM_STEPIT:
        r = s->pos;
        s->pos += s->step;
        // Past the end the bar starts over from the beginning.
        if (s->pos > s->max) s->pos = s->min + (s->pos - s->max);
        // One wrap is not enough for a step longer than the range: with 0 to 10, pos 0 and step
        // 25, pos becomes 25, then 15, and is reset to 0 here. A negative step that falls below
        // min ends at min too.
        if (s->pos > s->max || s->pos < s->min) s->pos = s->min;
        break;
    }
    Touch();
  }
  Changed(h);
  return r;
}

// Finds the button by its command in wp, then reads or changes its state bits. Setters return 1 on
// success; an unknown command gives 0, or -1 for TB_COMMANDTOINDEX.
Lresult ToolBarProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_CREATE) {
    MakeState<ToolBarState>(h);
    return 0;
  }
  if (msg < TB_ENABLEBUTTON || msg > TB_COMMANDTOINDEX) return DefWindowProc(h, msg, wp, lp);
  int cmd = static_cast<int>(wp);
  Lresult r = 0;
  uint32_t before = 0, after = 0;
  {
    auto lk = Lock();
    auto* s = StateOf<ToolBarState>(h);
    if (!s) return 0;
    ToolButton* b = nullptr;
    int index = -1;
    for (size_t i = 0; i < s->buttons.size(); ++i) {
      // Separators have a negative bitmap and are skipped, so a command stored on one can't be
      // found. If two buttons share a command, the first wins.
      if (s->buttons[i].bitmap >= 0 && s->buttons[i].command == cmd) {
        b = &s->buttons[i];
        index = static_cast<int>(i);
        break;
      }
    }
    // Both the count and the index include separators, so they refer to positions in the whole
    // button list.
    if (msg == TB_BUTTONCOUNT) return static_cast<Lresult>(s->buttons.size());
    if (msg == TB_COMMANDTOINDEX) return index;
    if (!b) return 0;
    before = b->state;
    // Sets the bit when the low word of lp is nonzero and clears it otherwise, leaving the
    // button's other bits alone.
    auto flag = [&](uint32_t bit) {
      if (LoWord(static_cast<uintptr_t>(lp))) {
        b->state |= bit;
      } else {
        b->state &= ~bit;
      }
      return 1;
    };
    switch (msg) {
      case TB_ENABLEBUTTON: r = flag(kToolEnabled); break;
      case TB_CHECKBUTTON: r = flag(kToolChecked); break;
      case TB_PRESSBUTTON: r = flag(kToolPressed); break;
      case TB_HIDEBUTTON: r = flag(kToolHidden); break;
      case TB_ISBUTTONENABLED: return (b->state & kToolEnabled) != 0;
      case TB_ISBUTTONCHECKED: return (b->state & kToolChecked) != 0;
      case TB_GETSTATE: return b->state;
      // Replaces the whole state word, unlike the cases above: bits absent from lp are cleared,
      // kToolEnabled among them.
      case TB_SETSTATE: b->state = LoWord(static_cast<uintptr_t>(lp)); r = 1; break;
      default: return 0;
    }
    after = b->state;
    if (after != before) Touch();
  }
  // The frame sets every button's state at each idle moment: only a change repaints, or the
  // idle work and the paint it caused would follow each other for ever.
  if (after != before) Changed(h);
  return r;
}

Lresult StatusBarProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_CREATE) {
    MakeState<StatusBarState>(h);
    // MakeState has released its own lock by now, so it is taken again to fill in the single part
    // that a new bar starts with.
    auto lk = Lock();
    if (auto* s = StateOf<StatusBarState>(h)) {
      s->parts = {-1};
      s->texts = {""};
    }
    return 0;
  }
  // Text messages carry the part number in the low byte of wp; 0x0102 means part 2. SB_SETPARTS
  // and SB_GETPARTS read wp in full as a count instead.
  int part = static_cast<int>(wp & 0xFF);
  {
    auto lk = Lock();
    auto* s = StateOf<StatusBarState>(h);
    if (!s) {
      lk.unlock();
      return DefWindowProc(h, msg, wp, lp);
    }
    switch (msg) {
      case SB_SETPARTS: {
        // The upper limit of 255 keeps each part number within the byte that the text messages
        // use.
        int n = std::clamp(static_cast<int>(wp), 1, 255);
        const int* edges = reinterpret_cast<const int*>(lp);
        if (!edges) return 0;
        s->parts.assign(edges, edges + n);
        // Keeps one text per part, which the bounds checks below rely on. Parts that remain keep
        // their text, new ones start empty.
        s->texts.resize(n);
        Touch();
        break;
      }
      case SB_GETPARTS: {
        int n = static_cast<int>(s->parts.size());
        int* out = reinterpret_cast<int*>(lp);
        // Copies no more edges than the caller has room for, but the return value is the full
        // number of parts. A null lp just asks for that number.
        for (int i = 0; out && i < std::min(n, static_cast<int>(wp)); ++i) out[i] = s->parts[i];
        return n;
      }
      case SB_SETTEXT: {
        if (part >= static_cast<int>(s->texts.size())) return 0;
        const char* t = reinterpret_cast<const char*>(lp);
        s->texts[part] = t ? t : "";
        Touch();
        break;
      }
      case SB_GETTEXTLENGTH:
        return part < static_cast<int>(s->texts.size()) ? static_cast<Lresult>(s->texts[part].size()) : 0;
      case SB_GETTEXT: {
        if (part >= static_cast<int>(s->texts.size()) || !lp) return 0;
        // The caller's buffer holds SB_GETTEXTLENGTH + 1 bytes.
        std::memcpy(reinterpret_cast<char*>(lp), s->texts[part].c_str(), s->texts[part].size() + 1);
        return static_cast<Lresult>(s->texts[part].size());
      }
      case SB_SIMPLE:
        s->simple = wp != 0;
        Touch();
        break;
      default:
        // DefWindowProc takes the lock itself and may notify the backend, so ours has to go first.
        lk.unlock();
        return DefWindowProc(h, msg, wp, lp);
    }
  }
  // Reached after a change only; the queries and the rejected calls have returned above.
  Changed(h);
  return 1;
}

// Moves the hot mark to the button with this command, or to none when no visible button has it.
// The parent hears of it through TBN_HOTITEMCHANGE after the state is stored and the lock
// released, so its handler already sees the new hot button.
bool ToolBarSetHot(Hwnd tb, int command) {
  ToolBarHotItem n;
  {
    auto lk = Lock();
    auto* s = StateOf<ToolBarState>(tb);
    if (!s) return false;
    // Only a button (not a separator, not a hidden one) can be under the pointer.
    auto it = std::find_if(s->buttons.begin(), s->buttons.end(), [&](const ToolButton& b) {
      return b.bitmap >= 0 && b.command == command && !(b.state & kToolHidden);
    });
    if (it == s->buttons.end()) command = 0;
    // A pointer moving within the same button ends here, so the parent gets one notification per
    // change.
    if (s->hot == command) return true;
    n.idOld = s->hot;
    n.idNew = command;
    // HICF_LEAVING marks a move to no button at all; going straight from one button to another
    // sends HICF_MOUSE alone.
    n.flags = HICF_MOUSE | (command ? 0 : HICF_LEAVING);
    s->hot = command;
    Touch();
  }
  n.hdr.code = TBN_HOTITEMCHANGE;
  NotifyParentNm(tb, &n);
  Changed(tb);
  return true;
}

}  // namespace plat::ui::detail

namespace plat::ui {
using namespace detail;

int ToolBarHot(Hwnd tb) {
  auto lk = Lock();
  auto* s = StateOf<ToolBarState>(tb);
  return s ? s->hot : 0;
}

// The tip is worked out from the hot button and the bar's current style at each call, so clearing
// TBSTYLE_TOOLTIPS hides it at once.
std::string ToolBarTipShown(Hwnd tb) {
  auto lk = Lock();
  auto* s = StateOf<ToolBarState>(tb);
  Window* w = Find(tb);
  if (!s || !w || !(w->style & TBSTYLE_TOOLTIPS) || !s->hot) return {};
  for (const ToolButton& b : s->buttons) {
    if (b.bitmap >= 0 && b.command == s->hot) return b.tip;
  }
  return {};
}

bool ToolBarSetButtons(Hwnd tb, Bitmap strip, const std::vector<ToolBarButton>& buttons) {
  {
    auto lk = Lock();
    auto* s = StateOf<ToolBarState>(tb);
    if (!s) return false;
    s->strip = strip;
    s->buttons.clear();
    // The hot command may not exist among the new buttons, so it is dropped, here without a
    // TBN_HOTITEMCHANGE to the parent.
    s->hot = 0;
    for (const ToolBarButton& b : buttons) {
      s->buttons.push_back(ToolButton{b.bitmap, b.command, (b.enabled ? kToolEnabled : 0u) | (b.checked ? kToolChecked : 0u), b.tip});
    }
    Touch();
  }
  Changed(tb);
  return true;
}

// Returns a snapshot. The pressed and hidden bits have no field in ToolBarButton, so handing the
// result back to ToolBarSetButtons loses them.
std::vector<ToolBarButton> ToolBarButtons(Hwnd tb) {
  auto lk = Lock();
  std::vector<ToolBarButton> out;
  if (auto* s = StateOf<ToolBarState>(tb)) {
    for (const ToolButton& b : s->buttons) {
      out.push_back(ToolBarButton{b.bitmap, b.command, (b.state & kToolEnabled) != 0, (b.state & kToolChecked) != 0, b.tip});
    }
  }
  return out;
}

Bitmap ToolBarStrip(Hwnd tb) {
  auto lk = Lock();
  auto* s = StateOf<ToolBarState>(tb);
  return s ? s->strip : 0;
}

std::vector<std::string> StatusBarTexts(Hwnd sb) {
  auto lk = Lock();
  auto* s = StateOf<StatusBarState>(sb);
  return s ? s->texts : std::vector<std::string>();
}

}  // namespace plat::ui
