// The on-screen backend: FLTK widgets mirroring the model. FLTK runs on a thread of its own;
// the model tells it which windows changed (from any thread) and it rebuilds those from the
// model's public state; status-bar texts change in place, so that what the pointer is over
// stays put. Clicks, typing and selections go back as the model's own input.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Tooltip.H>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/ui/automation.h"
#include "platform/ui/backend.h"
#include "platform/ui/controls.h"
#include "platform/ui/fltk/drawn_window.h"
#include "platform/ui/fltk/images.h"
#include "platform/ui/fltk/menu_bar.h"
#include "platform/ui/fltk/tool_strip.h"
#include "platform/ui/fltk/tray_window.h"
#include "platform/ui/fltk/widgets.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"

namespace plat::ui::detail {

namespace fltk {

std::string Label(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += "&&";
      ++i;
      if (i < s.size()) out.push_back(s[i]);
    } else if (s[i] == '@') {
      out += "@@";  // FLTK's symbol prefix
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace fltk

namespace {

namespace at = plat::ui::automation;
using fltk::DataOf;
using fltk::HandleOf;
using fltk::kMenuBarHeight;
using fltk::Label;

bool Is(const std::string& cls, const char* name) { return CompareNoCase(cls, name) == 0; }

// The texts a status bar shows, as one line.
std::string StatusLine(Hwnd sb) {
  std::string t;
  for (auto& p : StatusBarTexts(sb)) t += (t.empty() ? "" : " | ") + p;
  return Label(t);
}

class Fltk : public Backend {
 public:
  Fltk() {
    std::thread t([this] { Loop(); });
    thread_ = t.get_id();
    t.detach();
    // At the program's exit the X libraries are taken down; the FLTK thread must be out of
    // them by then.
    static Fltk* self = this;
    std::atexit([] { self->StopForExit(); });
  }
  const char* Name() const override { return "fltk"; }

  void OnEvent(Event e, Hwnd h) override {
    Hwnd top = h;
    while (GetStyle(top) & WS_CHILD) {
      Hwnd p = GetParent(top);
      if (!p) break;
      top = p;
    }
    {
      std::lock_guard<std::mutex> lk(mu_);
      dirty_.insert(e == Event::kDestroyed && top == h ? h : top);
    }
    Fl::awake();
  }

  bool TrackPopup(Menu m, uint32_t* chosen) override {
    auto req = std::make_shared<PopupRequest>();
    req->menu = m;
    req->thread = CurrentThread();
    {
      std::lock_guard<std::mutex> lk(mu_);
      popups_.push_back(req);
    }
    Fl::awake();
    // The menu's own loop on this thread: its messages run until the menu has closed.
    Msg msg;
    for (;;) {
      if (!GetMessage(&msg)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.hwnd == 0 && msg.message == kMsgMenuDone) break;
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
    std::lock_guard<std::mutex> lk(mu_);
    *chosen = req->done ? req->result : 0;
    return true;
  }

 private:
  struct Shown {
    Fl_Double_Window* window = nullptr;
    std::map<Hwnd, Fl_Widget*> widgets;
    std::string signature;  // what the widgets were built from
    std::string title;
    std::deque<std::string> labels;  // FLTK keeps label pointers; these stay put
    std::map<Hwnd, Fl_Box*> status;  // status bars, updated in place
    Point placed;                    // where the program last put the window
  };

  void Loop() {
    Fl::lock();
    Fl::visual(FL_DOUBLE | FL_INDEX);
    Fl_Tooltip::delay(0.5f);
    // Changes are taken before every wait, also the waits of an open menu.
    Fl::add_check([](void* self) { static_cast<Fltk*>(self)->TakeChanges(); }, this);
    for (;;) {
      Fl::wait(0.2);
      ParkIfStopping();
      RunPopups();
    }
  }

  // Pop-up menus run from the outermost loop, one at a time.
  void RunPopups() {
    for (;;) {
      std::shared_ptr<PopupRequest> req;
      {
        std::lock_guard<std::mutex> lk(mu_);
        if (popups_.empty()) return;
        req = popups_.front();
        popups_.pop_front();
      }
      uint32_t id = fltk::RunPopupMenu(req->menu);
      {
        std::lock_guard<std::mutex> lk(mu_);
        req->result = id;
        req->done = true;
      }
      PostThreadMessage(req->thread, kMsgMenuDone);
    }
  }

  // Waits (a bounded time: the thread may be inside a Send that no one serves any more) until
  // the FLTK thread has stopped.
  void StopForExit() {
    if (std::this_thread::get_id() == thread_) return;
    std::unique_lock<std::mutex> lk(mu_);
    stopping_ = true;
    Fl::awake();
    parkedCv_.wait_for(lk, std::chrono::seconds(2), [this] { return parked_; });
  }

  // Between events, also those of an open menu: stops here for good once the program exits.
  void ParkIfStopping() {
    {
      std::lock_guard<std::mutex> lk(mu_);
      if (!stopping_) return;
      parked_ = true;
    }
    parkedCv_.notify_all();
    for (;;) ::pause();
  }

  void TakeChanges() {
    ParkIfStopping();
    std::set<Hwnd> work;
    {
      std::lock_guard<std::mutex> lk(mu_);
      work.swap(dirty_);
    }
    // Under an open menu only texts change in place; rebuilding could take the menu's own
    // widgets away. The rest waits until the menu closes.
    if (!fltk::MenuBar::Open()) {
      work.insert(waiting_.begin(), waiting_.end());
      waiting_.clear();
    }
    for (Hwnd h : work) Sync(h);
    tray_.Sync();
  }

  // The model's state of a top-level window and its controls, as one text: a change of it
  // means the widgets must be rebuilt.
  static std::string Signature(Hwnd top, const std::vector<Hwnd>& controls) {
    std::string s = GetClassName(top) + "|" + GetWindowText(top) + "|" + std::to_string(GetStyle(top)) +
                    (IsIconic(top) ? "|iconic" : "");
    if (Menu bar = GetMenu(top)) {
      s += "|menu" + std::to_string(bar);
      for (int i = 0; i < GetMenuItemCount(bar); ++i) s += ":" + GetMenuString(bar, static_cast<uint32_t>(i), MF_BYPOSITION);
    }
    for (Hwnd c : controls) {
      s += "|" + std::to_string(c) + ":" + GetWindowText(c) + ":" + std::to_string(GetStyle(c)) + ":" +
           std::to_string(at::CheckState(c)) + ":" + std::to_string(at::Selection(c)) + ":" +
           std::to_string(at::Progress(c).pos) + ":" + std::to_string(at::ScrollBar(c).pos) + "/" +
           std::to_string(at::ScrollBar(c).max) + ":" + at::ImageName(c);
      for (auto& i : at::Items(c)) s += "," + i;
      for (auto& r : at::Rows(c)) s += ";" + (r.empty() ? std::string() : r[0]);
      for (auto& l : at::Tree(c)) s += "/" + l.text;
      for (auto& b : ToolBarButtons(c)) s += "#" + std::to_string(b.command) + (b.enabled ? "e" : "d");
      s += "$" + std::to_string(StatusBarTexts(c).size());
      Rect r = GetWindowRect(c);
      s += "@" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
    }
    return s;
  }

  // Every control under a window, child dialogs' controls included, with its offset. Child
  // dialogs may also sit inside a control (the pages of a tab control); they come after it, so
  // they are drawn over it.
  static void Collect(Hwnd h, int dx, int dy, std::vector<std::pair<Hwnd, Point>>* out) {
    for (Hwnd c : Children(h)) {
      Rect r = GetWindowRect(c);
      if (!IsWindowVisible(c)) continue;
      // A dialog or view comes first (its own drawing, under its controls), then what it holds.
      out->push_back({c, Point{dx, dy}});
      if (IsContainer(c)) {
        Collect(c, dx + r.left, dy + r.top, out);
        continue;
      }
      for (Hwnd page : Children(c)) {
        if (!IsContainer(page) || !IsWindowVisible(page)) continue;
        Rect pr = GetWindowRect(page);
        out->push_back({page, Point{dx + r.left, dy + r.top}});
        Collect(page, dx + r.left + pr.left, dy + r.top + pr.top, out);
      }
    }
  }
  static bool IsContainer(Hwnd c) {
    const std::string cls = GetClassName(c);
    WindowClass info;
    return Is(cls, kDialogClass) || (GetClassInfo(cls, &info) && info.holdsControls);
  }

  void Drop(Hwnd top) {
    auto it = shown_.find(top);
    if (it == shown_.end()) return;
    if (fltk::MenuBar::Open()) {
      waiting_.insert(top);
      return;
    }
    it->second.window->hide();
    Fl::delete_widget(it->second.window);
    shown_.erase(it);
  }

  void Sync(Hwnd top) {
    // A window wholly left of or above the screen (pelxcfg's, which is there only to give the
    // program a taskbar entry) shows nothing.
    Rect placed = IsWindow(top) ? GetWindowRect(top) : Rect{};
    if (!IsWindow(top) || !IsWindowVisible(top) || placed.right <= 0 || placed.bottom <= 0) {
      Drop(top);
      return;
    }
    std::vector<std::pair<Hwnd, Point>> controls;
    Collect(top, 0, 0, &controls);
    std::vector<Hwnd> hs;
    for (auto& c : controls) hs.push_back(c.first);
    std::string sig = Signature(top, hs);
    // What the window, its dialogs and views and its owner-drawn buttons drew.
    sig += fltk::DrawingSignature(top);
    for (Hwnd c : hs) {
      if (IsContainer(c) || (Is(GetClassName(c), kButtonClass) && (GetStyle(c) & BS_TYPEMASK) == BS_OWNERDRAW))
        sig += fltk::DrawingSignature(c);
    }
    Shown& s = shown_[top];
    if (s.window && s.signature == sig) {
      for (auto& [sb, box] : s.status) {
        std::string line = StatusLine(sb);
        if (line == (box->label() ? box->label() : "")) continue;
        box->copy_label(line.c_str());
        box->redraw();
      }
      return;
    }
    if (s.window && fltk::MenuBar::Open()) {
      waiting_.insert(top);
      return;
    }
    Rect r = GetWindowRect(top);
    int w = r.Width() > 0 ? r.Width() : 320, h = r.Height() > 0 ? r.Height() : 200;
    // The menu bar sits above the client area.
    int menuHeight = GetMenu(top) ? kMenuBarHeight : 0;
    h += menuHeight;
    int x = r.left > 0 ? r.left : 40 + 30 * static_cast<int>(shown_.size()), y = r.top > 0 ? r.top : 40 + 30 * static_cast<int>(shown_.size());
    if (!s.window) {
      s.window = new Fl_Double_Window(x, y, w, h);
      s.window->callback([](Fl_Widget*, void* data) { at::Close(static_cast<Hwnd>(reinterpret_cast<uintptr_t>(data))); },
                         reinterpret_cast<void*>(static_cast<uintptr_t>(top)));
    } else {
      s.window->clear();
      s.window->size(w, h);
      // A window the program moved (a dragged palette) moves on screen too.
      if ((r.left > 0 || r.top > 0) && (r.left != s.placed.x || r.top != s.placed.y)) s.window->position(x, y);
    }
    s.placed = Point{r.left, r.top};
    s.title = Label(GetWindowText(top));
    s.window->label(s.title.c_str());
    s.window->begin();
    s.labels.clear();
    s.status.clear();
    if (menuHeight) new fltk::MenuBar(top, w);
    std::vector<DrawOp> topOps = DrawnOps(top);
    if (controls.empty() || !topOps.empty()) new fltk::DrawnWindow(0, menuHeight, w, h - menuHeight, std::move(topOps));
    for (auto& [c, off] : controls) Build(s, c, Point{off.x, off.y + menuHeight});
    s.window->end();
    if (GetStyle(top) & WS_DISABLED) {
      s.window->deactivate();
    } else {
      s.window->activate();
    }
    s.signature = sig;
    // A minimised window starts and stays as an icon until the program restores it.
    if (IsIconic(top)) {
      s.window->iconize();
      return;
    }
    s.window->show();
    s.window->redraw();
  }

  const char* Keep(Shown& s, const std::string& text) {
    s.labels.push_back(text);
    return s.labels.back().c_str();
  }

  static void Clicked(Fl_Widget*, void* data) { at::Click(static_cast<Hwnd>(reinterpret_cast<uintptr_t>(data))); }
  static void Chosen(Fl_Widget* w, void* data) {
    Hwnd h = static_cast<Hwnd>(reinterpret_cast<uintptr_t>(data));
    if (auto* b = dynamic_cast<Fl_Hold_Browser*>(w)) {
      // A click on a tree's line selects its item and opens or closes it.
      std::vector<at::TreeLine> tree = Is(GetClassName(h), kTreeViewClass) ? at::Tree(h) : std::vector<at::TreeLine>();
      int line = b->value() - 1;
      if (line >= 0 && line < static_cast<int>(tree.size())) {
        at::SelectTree(h, tree[static_cast<size_t>(line)].item);
        at::ExpandTree(h, tree[static_cast<size_t>(line)].item);
      } else {
        at::Select(h, line);
      }
    }
    if (auto* c = dynamic_cast<Fl_Choice*>(w)) at::Select(h, c->value());
  }
  // A move of one is a line; anything else (a page, a drag) lands where the thumb now is.
  static void Scrolled(Fl_Widget* w, void* data) {
    Hwnd h = static_cast<Hwnd>(reinterpret_cast<uintptr_t>(data));
    int v = static_cast<Fl_Scrollbar*>(w)->value(), pos = at::ScrollBar(h).pos;
    if (v == pos) return;
    at::Scroll(h, v == pos + 1 ? SB_LINEDOWN : v == pos - 1 ? SB_LINEUP : SB_THUMBPOSITION, v);
  }
  static void Typed(Fl_Widget* w, void* data) {
    at::SetText(static_cast<Hwnd>(reinterpret_cast<uintptr_t>(data)), static_cast<Fl_Input*>(w)->value());
  }

  void Build(Shown& s, Hwnd c, Point off) {
    if (!IsWindowVisible(c)) return;
    Rect r = GetWindowRect(c);
    int x = off.x + r.left, y = off.y + r.top, w = std::max(r.Width(), 4), h = std::max(r.Height(), 4);
    std::string cls = GetClassName(c);
    uint32_t style = GetStyle(c);
    void* data = reinterpret_cast<void*>(static_cast<uintptr_t>(c));
    const char* text = Keep(s, Label(GetWindowText(c)));
    Fl_Widget* widget = nullptr;
    if (IsContainer(c)) {
      // Only what the dialog or view drew itself; its controls come after it.
      std::vector<DrawOp> ops = DrawnOps(c);
      if (!ops.empty()) new fltk::DrawnWindow(x, y, w, h, std::move(ops));
      return;
    }
    if (Is(cls, kButtonClass)) {
      uint32_t kind = style & BS_TYPEMASK;
      std::vector<DrawOp> ops = kind == BS_OWNERDRAW ? DrawnOps(c) : std::vector<DrawOp>();
      if (!ops.empty()) {
        // The button as its owner drew it last (the latest drawing lies on top).
        widget = new fltk::DrawnWindow(x, y, w, h, std::move(ops));
      } else if (kind == BS_GROUPBOX) {
        auto* b = new Fl_Box(FL_ENGRAVED_FRAME, x, y + 6, w, h - 6, text);
        b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        widget = b;
      } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE) {
        auto* b = new Fl_Check_Button(x, y, w, h, text);
        b->value(at::CheckState(c) != 0);
        widget = b;
      } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
        auto* b = new Fl_Round_Button(x, y, w, h, text);
        b->value(at::CheckState(c) != 0);
        widget = b;
      } else {
        auto* b = new Fl_Button(x, y, w, h, text);
        if (kind == BS_DEFPUSHBUTTON) b->box(FL_BORDER_BOX);
        widget = b;
      }
      // The model decides the new state; the widget shows it at the next rebuild.
      widget->callback(Clicked, data);
      widget->when(FL_WHEN_RELEASE);
    } else if (Is(cls, kEditClass)) {
      auto* in = new Fl_Input(x, y, w, h);
      in->value(GetWindowText(c).c_str());
      in->callback(Typed, data);
      in->when(FL_WHEN_ENTER_KEY | FL_WHEN_RELEASE);
      widget = in;
    } else if (Is(cls, kListBoxClass) || Is(cls, kListViewClass) || Is(cls, kTreeViewClass)) {
      auto* b = new Fl_Hold_Browser(x, y, w, h);
      if (Is(cls, kListBoxClass)) {
        // Items are plain text: one that starts with FLTK's format mark gets "@." (no format).
        for (auto& i : at::Items(c)) b->add(Keep(s, i.empty() || i[0] != '@' ? i : "@." + i));
      } else if (Is(cls, kListViewClass)) {
        for (auto& row : at::Rows(c)) {
          std::string line;
          for (auto& t : row) line += (line.empty() ? "" : "   ") + t;
          b->add(Keep(s, Label(line)));
        }
      } else {
        for (auto& l : at::Tree(c)) b->add(Keep(s, std::string(static_cast<size_t>(l.depth) * 3, ' ') + Label(l.text)));
      }
      int sel = at::Selection(c);
      if (sel >= 0) {
        b->value(sel + 1);
        b->make_visible(sel + 1);  // a rebuilt list starts at its top
      }
      b->callback(Chosen, data);
      widget = b;
    } else if (Is(cls, kComboBoxClass)) {
      auto* ch = new Fl_Choice(x, y, w, std::min(h, 22));
      for (auto& i : at::Items(c)) ch->add(Keep(s, Label(i)));
      int sel = at::Selection(c);
      if (sel >= 0) ch->value(sel);
      ch->callback(Chosen, data);
      widget = ch;
    } else if (Is(cls, kProgressClass)) {
      auto* p = new Fl_Progress(x, y, w, h);
      at::ProgressInfo pi = at::Progress(c);
      p->minimum(static_cast<float>(pi.min));
      p->maximum(static_cast<float>(pi.max));
      p->value(static_cast<float>(pi.pos));
      p->selection_color(FL_BLUE);
      widget = p;
    } else if (Is(cls, kTabClass)) {
      std::string tabs;
      auto items = at::Items(c);
      for (size_t i = 0; i < items.size(); ++i) {
        tabs += (static_cast<int>(i) == at::Selection(c) ? "[" + items[i] + "]" : " " + items[i] + " ") + "  ";
      }
      auto* b = new Fl_Box(FL_UP_FRAME, x, y, w, h, Keep(s, Label(tabs)));
      b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
      widget = b;
    } else if (Is(cls, kScrollBarClass)) {
      auto* sb = new Fl_Scrollbar(x, y, w, h);
      sb->type((style & SBS_VERT) ? FL_VERTICAL : FL_HORIZONTAL);
      at::ProgressInfo si = at::ScrollBar(c);
      sb->value(si.pos, 1, si.min, si.max - si.min + 1);
      sb->linesize(1);
      sb->callback(Scrolled, data);
      // Only once the user lets go: the position comes back from the parent and rebuilds the bar.
      sb->when(FL_WHEN_RELEASE);
      widget = sb;
    } else if (Is(cls, kToolBarClass)) {
      new fltk::ToolStrip(c, x, y, w, h, &s.labels);
      return;
    } else if (Is(cls, kStatusBarClass)) {
      auto* b = new Fl_Box(FL_DOWN_BOX, x, y, w, h, nullptr);
      b->copy_label(StatusLine(c).c_str());
      b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
      s.status[c] = b;
      widget = b;
    } else {
      // Static texts and anything else the model knows: a label.
      uint32_t kind = style & SS_TYPEMASK;
      bool picture = kind == SS_ICON || kind == SS_BITMAP;
      Fl_Image* image = picture ? fltk::ResourceImage(at::ImageName(c)) : nullptr;
      auto* b = new Fl_Box(x, y, w, h, image ? nullptr : picture ? Keep(s, "(i)") : text);
      if (image) {
        b->image(image);
        b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      } else {
        b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
      }
      widget = b;
    }
    widget->labelsize(12);
    if (style & WS_DISABLED) widget->deactivate();
  }

  struct PopupRequest {
    Menu menu = 0;
    ThreadId thread = 0;
    uint32_t result = 0;
    bool done = false;
  };

  std::mutex mu_;
  std::condition_variable parkedCv_;
  bool stopping_ = false, parked_ = false;
  std::thread::id thread_;
  std::set<Hwnd> dirty_;
  std::deque<std::shared_ptr<PopupRequest>> popups_;
  std::map<Hwnd, Shown> shown_;  // FLTK thread only, as the two below
  std::set<Hwnd> waiting_;        // rebuilds put off while a menu is open
  fltk::TrayWindow tray_;
};

}  // namespace

Backend* MakeFltkBackend() { return new Fltk; }

}  // namespace plat::ui::detail
