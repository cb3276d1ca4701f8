// Static texts, icons and bitmaps; single- and multi-line edits.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ui/controls_internal.h"

namespace plat::ui::detail {

// Runs the window procedures of static and edit controls. A static keeps one image handle in its
// state; an edit keeps its text in the window's title and its selection and length limit in
// EditState. WM_CREATE makes the state, and handlers that need it return 0 when it is missing.
// Text changes are made under the lock, and after its release the change is notified and the
// parent told.
Lresult StaticProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_CREATE: {
      auto lk = Lock();
      if (Window* w = Find(h)) w->state = std::make_unique<StaticState>();
      return 0;
    }
    case STM_SETICON:
    case STM_SETIMAGE: {
      uint32_t old;
      {
        auto lk = Lock();
        auto* s = StateOf<StaticState>(h);
        if (!s) return 0;
        old = s->image;
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam.
        s->image = static_cast<uint32_t>(msg == STM_SETICON ? wp : static_cast<Wparam>(lp));
        Touch();
      }
      Notify(Event::kChanged, h);
      Invalidate(h);
      return old;
    }
    case STM_GETICON:
    case STM_GETIMAGE: {
      auto lk = Lock();
      auto* s = StateOf<StaticState>(h);
      return s ? s->image : 0;
    }
    case WM_LBUTTONUP:
      // Without SS_NOTIFY the parent hears nothing of the click.
      if (GetStyle(h) & SS_NOTIFY) NotifyParent(h, 0 /* STN_CLICKED */);
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

namespace {

// The parent hears of every change of the text.
void Changed(Hwnd h) {
  // EN_UPDATE goes out before EN_CHANGE. Callers in this file have released the lock by now, so
  // the parent's handler does not run under it.
  NotifyParent(h, EN_UPDATE);
  NotifyParent(h, EN_CHANGE);
}

// One typed character (or backspace), with the edit's case style, digits-only style and limit.
void Type(Hwnd h, char c) {
  uint32_t style = GetStyle(h);
  if (style & ES_READONLY) return;
  bool full = false;
  {
    auto lk = Lock();
    Window* w = Find(h);
    auto* s = StateOf<EditState>(h);
    if (!w || !s) return;
    std::string& t = w->title;
    // The selection may have been set backwards, so a is the lower end and b the higher. Clamping
    // keeps the erase and replace below inside the text.
    int a = std::clamp(std::min(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
    int b = std::clamp(std::max(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
    if (c == '\b') {
      // With nothing selected, backspace takes the character before the caret; with a selection it
      // removes just that.
      if (a == b && a > 0) --a;
      t.erase(a, b - a);
      s->selStart = s->selEnd = a;
    } else {
      if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
        MessageBeep(0);
        return;
      }
      // Selected characters are replaced, so they do not count: with limit 4 and "ABCD", one
      // selected letter leaves 3 and the new one fits, while with none selected the edit is full.
      if (t.size() - (b - a) >= s->limit) {
        full = true;
      } else {
        t.replace(a, b - a, 1, c);
        s->selStart = s->selEnd = a + 1;
      }
    }
    Touch();
  }
  // A full edit reports EN_MAXTEXT in place of the change notices, as its text is unchanged.
  if (full) {
    NotifyParent(h, EN_MAXTEXT);
    return;
  }
  Notify(Event::kChanged, h);
  Changed(h);
}

}  // namespace

Lresult EditProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_CREATE: {
      auto lk = Lock();
      if (Window* w = Find(h)) {
        auto s = std::make_unique<EditState>();
        // The text given at creation is already in the title, so the caret starts behind it.
        s->selStart = s->selEnd = static_cast<int>(w->title.size());
        w->state = std::move(s);
      }
      return 0;
    }
    case WM_SETTEXT: {
      {
        // The text and its caret at the end change together: no one sees the new text with
        // the old caret.
        const char* text = reinterpret_cast<const char*>(lp);
        auto lk = Lock();
        Window* w = Find(h);
        if (!w) return 0;
        // A null pointer clears the text. The length limit is not applied here.
        w->title = text ? text : "";
        if (auto* s = StateOf<EditState>(h)) s->selStart = s->selEnd = static_cast<int>(w->title.size());
        Touch();
      }
      Notify(Event::kChanged, h);
      Invalidate(h);
      // Single-line edits report a changed text also when a program set it.
      if (!(GetStyle(h) & ES_MULTILINE)) Changed(h);
      return 1;
    }
    case WM_CHAR:
      // Control codes below 0x20, apart from backspace, are dropped.
      if (wp >= 0x20 || wp == '\b') Type(h, static_cast<char>(wp));
      return 0;
    case EM_LIMITTEXT: {
      auto lk = Lock();
      // 0 asks for the largest limit. Text that is already longer is not cut.
      if (auto* s = StateOf<EditState>(h)) s->limit = wp ? wp : 0x7FFFFFFE;
      return 0;
    }
    case EM_GETLIMITTEXT: {
      auto lk = Lock();
      auto* s = StateOf<EditState>(h);
      return s ? static_cast<Lresult>(s->limit) : 0;
    }
    case EM_SETREADONLY:
      SetStyle(h, wp ? (GetStyle(h) | ES_READONLY) : (GetStyle(h) & ~ES_READONLY));
      return 1;
    case EM_SETSEL: {
      auto lk = Lock();
      Window* w = Find(h);
      auto* s = StateOf<EditState>(h);
      if (!w || !s) return 0;
      int n = static_cast<int>(w->title.size());
      int a = static_cast<int>(static_cast<intptr_t>(wp));
      int b = static_cast<int>(lp);
      // A negative start puts the caret at the end with nothing selected; a negative end reaches
      // to the text's end. So 0 and -1 select everything, and 2 and 50 in a text of 10 select from
      // 2 to 10.
      if (a < 0) {
        s->selStart = s->selEnd = n;
      } else {
        s->selStart = std::min(a, n);
        s->selEnd = b < 0 ? n : std::min(b, n);
      }
      return 0;
    }
    case EM_GETSEL: {
      auto lk = Lock();
      auto* s = StateOf<EditState>(h);
      return s ? static_cast<Lresult>(MakeLong(s->selStart, s->selEnd)) : 0;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lp);
      {
        auto lk = Lock();
        Window* w = Find(h);
        auto* s = StateOf<EditState>(h);
        if (!w || !s || !text) return 0;
        std::string& t = w->title;
        int a = std::clamp(std::min(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
        int b = std::clamp(std::max(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
        t.replace(a, b - a, text);
        // The caret lands behind the inserted text: "hello" with 1 to 3 selected and "XY" inserted
        // gives "hXYlo" and caret 3.
        s->selStart = s->selEnd = a + static_cast<int>(std::strlen(text));
        Touch();
      }
      Notify(Event::kChanged, h);
      Changed(h);
      return 0;
    }
    case EM_GETLINECOUNT: {
      auto lk = Lock();
      Window* w = Find(h);
      // Lines are newlines plus one, so an empty text has one line and "a\nb" has two.
      return w ? 1 + std::count(w->title.begin(), w->title.end(), '\n') : 0;
    }
    case WM_SETFOCUS:
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ui::detail
