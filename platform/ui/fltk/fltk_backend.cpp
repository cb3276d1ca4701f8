// The on-screen backend: FLTK widgets mirroring the model. FLTK runs on a thread of its own;
// the model tells it which windows changed (from any thread) and it rebuilds those from the
// model's public state, or brings the widgets' live state (progress, texts, checks, focus) into
// line in place. Windows are stacked and activated as the model says. Clicks, typing, keys and
// selections go back as the model's own input. The thread never sends to a program's thread.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "platform/ui/automation.h"
#include "platform/ui/backend.h"
#include "platform/proc/program_main.h"
#include "platform/ui/controls.h"
#include "platform/ui/fltk/builders.h"
#include "platform/ui/fltk/drawn_window.h"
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
using fltk::Shown;

// The top-level window of a window.
Hwnd TopOf(Hwnd h) {
  Hwnd top = h;
  while (GetStyle(top) & WS_CHILD) {
    Hwnd p = GetParent(top);
    if (!p) break;
    top = p;
  }
  return top;
}

// The key a desktop gives a dialog (or a frame) itself; the rest FLTK's widgets take.
uint32_t ModelKey(int key, bool alt) {
  switch (key) {
    case FL_Enter:
    case FL_KP_Enter: return VK_RETURN;
    case FL_Escape: return VK_ESCAPE;
    case FL_Tab:
    case 0xFE20:  // Tab with Shift held (ISO_Left_Tab)
      return VK_TAB;
    case FL_Page_Down: return VK_NEXT;
    case FL_Page_Up: return VK_PRIOR;
    case FL_F + 1: return VK_F1;
    default: break;
  }
  if (alt && key < 0x80 && std::isalnum(key)) return static_cast<uint32_t>(std::toupper(key));
  return 0;
}

// A top-level window on screen. A disabled window (the owner of a running modal dialog) takes
// no input: a click on it brings its enabled pop-up forward instead. The close box is the
// model's close; Esc never closes a window here (the model decides what Esc means).
class ModelWindow : public Fl_Double_Window {
 public:
  ModelWindow(Hwnd h, int x, int y, int w, int hgt) : Fl_Double_Window(x, y, w, hgt), hwnd_(h) {
    callback([](Fl_Widget*, void* data) {
      if (Fl::event() == FL_SHORTCUT || Fl::event() == FL_KEYBOARD) return;
      at::Close(HandleOf(data));
    }, DataOf(h));
  }
  Hwnd Handle() const { return hwnd_; }
  int handle(int event) override {
    bool input = event == FL_PUSH || event == FL_RELEASE || event == FL_DRAG || event == FL_MOUSEWHEEL ||
                 event == FL_KEYBOARD || event == FL_SHORTCUT;
    if (input && !IsWindowEnabled(hwnd_)) return 1;
    return Fl_Double_Window::handle(event);
  }

 private:
  Hwnd hwnd_;
};

class Fltk : public Backend {
 public:
  explicit Fltk(::Display* display) {
    // The screen's size is known before the first window is placed.
    fl_open_display(display);
    SetScreenRect(Rect{0, 0, Fl::w(), Fl::h()});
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
    Hwnd top = TopOf(h);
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
  void Loop() {
    Fl::lock();
    Fl::visual(FL_DOUBLE | FL_INDEX);
    Fl_Tooltip::delay(0.5f);
    static Fltk* self = this;
    Fl::event_dispatch([](int event, Fl_Window* w) { return self->Dispatch(event, w); });
    // Changes are taken before every wait, also the waits of an open menu.
    Fl::add_check([](void* me) { static_cast<Fltk*>(me)->TakeChanges(); }, this);
    for (;;) {
      // Nothing to do means no wake-ups: the thread sleeps until X or the model has news
      // (a window waiting to be mapped is looked at again shortly).
      Fl::wait(pendingFocus_ ? 0.05 : 1e9);
      ParkIfStopping();
      RunPopups();
    }
  }

  // Keys for the model go to the window with the model's focus (the dialog keyboard:
  // Enter, Esc, Tab, Alt+letter, Ctrl+Tab, Ctrl+PgDn and F1); menus keep their own keys.
  int Dispatch(int event, Fl_Window* w) {
    auto* mw = dynamic_cast<ModelWindow*>(w);
    if (mw && event == FL_PUSH) {
      // A click activates the window, or, while it is disabled, its last active pop-up.
      Hwnd top = mw->Handle();
      Hwnd target = IsWindowEnabled(top) ? top : GetLastActivePopup(top);
      if (target) SetForegroundWindow(target);
      foreground_ = 0;  // restacked and focused at the next pass, also when it was in front
    }
    if (mw && (event == FL_KEYBOARD || event == FL_SHORTCUT) && !fltk::MenuBar::Open() && !Fl::grab()) {
      Hwnd top = mw->Handle();
      bool alt = Fl::event_state(FL_ALT) != 0;
      bool dialog = CompareNoCase(GetClassName(top), kDialogClass) == 0;
      uint32_t vk = ModelKey(Fl::event_key(), alt);
      // A frame's Alt+letter opens its menu; a multi-line edit keeps its Enter.
      Fl_Widget* f = Fl::focus();
      bool multiline = f && f->type() == FL_MULTILINE_INPUT;
      if (vk && !(alt && !dialog) && !(vk == VK_RETURN && multiline)) {
        if (!IsWindowEnabled(top)) return 1;
        SetKeyDown(VK_SHIFT, Fl::event_state(FL_SHIFT) != 0);
        SetKeyDown(VK_CONTROL, Fl::event_state(FL_CTRL) != 0);
        SetKeyDown(VK_MENU, alt);
        Hwnd focus = at::Focus(GetWindowThread(top));
        // A focus left on a hidden or disabled control (a page turned away) hears nothing.
        bool usable = focus && TopOf(focus) == top && IsWindowVisible(focus) && at::Enabled(focus);
        Hwnd target = usable ? focus : top;
        at::PressKey(target, vk);
        return 1;
      }
    }
    return Fl::handle_(event, w);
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
    bool restack = false;
    for (Hwnd h : work) restack |= Sync(h);
    tray_.Sync();
    Hwnd fg = GetForegroundWindow();
    if (fg != foreground_) restack = true;
    if (restack) Restack();
    FocusWhenMapped();
  }

  // The model's state of a top-level window and its controls, as one text: a change of it
  // means the widgets must be rebuilt.
  static std::string Signature(Hwnd top, const std::vector<Hwnd>& controls) {
    std::string s = GetClassName(top) + "|" + GetWindowText(top) + "|" + std::to_string(GetStyle(top) & ~WS_DISABLED) +
                    (IsIconic(top) ? "|iconic" : "");
    if (Menu bar = GetMenu(top)) {
      s += "|menu" + std::to_string(bar);
      for (int i = 0; i < GetMenuItemCount(bar); ++i) s += ":" + GetMenuString(bar, static_cast<uint32_t>(i), MF_BYPOSITION);
    }
    for (Hwnd c : controls) s += "|" + fltk::ControlSignature(c);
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
      if (fltk::IsSurface(c)) {
        Collect(c, dx + r.left, dy + r.top, out);
        continue;
      }
      for (Hwnd page : Children(c)) {
        if (!fltk::IsSurface(page) || !IsWindowVisible(page)) continue;
        Rect pr = GetWindowRect(page);
        out->push_back({page, Point{dx + r.left, dy + r.top}});
        Collect(page, dx + r.left + pr.left, dy + r.top + pr.top, out);
      }
    }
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
    if (pendingFocus_ == top) pendingFocus_ = 0;
    // The keyboard goes back to the foreground window.
    foreground_ = 0;
  }

  // Brings a top-level window into line with the model; true when it was newly shown.
  bool Sync(Hwnd top) {
    // A window wholly left of or above the screen (pelxcfg's, which is there only to give the
    // program a taskbar entry) shows nothing.
    Rect placed = IsWindow(top) ? GetWindowRect(top) : Rect{};
    if (!IsWindow(top) || !IsWindowVisible(top) || placed.right <= 0 || placed.bottom <= 0) {
      Drop(top);
      return false;
    }
    std::vector<std::pair<Hwnd, Point>> controls;
    Collect(top, 0, 0, &controls);
    std::vector<Hwnd> hs;
    for (auto& c : controls) hs.push_back(c.first);
    std::string sig = Signature(top, hs);
    // What the window, its dialogs and views and its owner-drawn buttons drew.
    sig += fltk::DrawingSignature(top);
    for (Hwnd c : hs) {
      if (fltk::IsSurface(c) || (CompareNoCase(GetClassName(c), kButtonClass) == 0 && (GetStyle(c) & BS_TYPEMASK) == BS_OWNERDRAW))
        sig += fltk::DrawingSignature(c);
    }
    Shown& s = shown_[top];
    if (s.window && s.signature == sig) {
      Update(s, top);
      return false;
    }
    if (s.window && fltk::MenuBar::Open()) {
      waiting_.insert(top);
      return false;
    }
    Rect r = GetWindowRect(top);
    int w = r.Width() > 0 ? r.Width() : 320, h = r.Height() > 0 ? r.Height() : 200;
    // The menu bar sits above the client area.
    int menuHeight = GetMenu(top) ? kMenuBarHeight : 0;
    h += menuHeight;
    int x = r.left > 0 ? r.left : 40 + 30 * static_cast<int>(shown_.size() - 1);
    int y = r.top > 0 ? r.top : 40 + 30 * static_cast<int>(shown_.size() - 1);
    bool fresh = !s.window;
    if (fresh) {
      s.window = new ModelWindow(top, x, y, w, h);
    } else {
      s.window->clear();
      s.window->size(w, h);
      // A window the program moved (a dragged palette) moves on screen too.
      if ((r.left > 0 || r.top > 0) && (r.left != s.placed.x || r.top != s.placed.y)) s.window->position(x, y);
    }
    s.placed = Point{r.left, r.top};
    // A window without a caption text carries the program's name.
    std::string title = Label(GetWindowText(top));
    if (title.empty()) {
      std::string path = plat::proc::ProgramHostPath();
      title = path.substr(path.rfind('/') + 1);
    }
    s.title = title;
    s.window->label(s.title.c_str());
    s.window->begin();
    s.labels.clear();
    s.updaters.clear();
    s.widgets.clear();
    if (menuHeight) new fltk::MenuBar(top, w);
    // The window's own drawing under its controls; a click on it is the window's.
    auto* surface = new fltk::DrawnWindow(0, menuHeight, w, h - menuHeight, DrawnOps(top));
    surface->MouseTo(top);
    for (auto& [c, off] : controls) fltk::BuildControl(s, c, Point{off.x, off.y + menuHeight});
    s.window->end();
    s.signature = sig;
    // A minimised window starts and stays as an icon until the program restores it.
    if (IsIconic(top)) {
      if (!s.window->shown()) {
        s.window->iconize();
      } else if (s.window->visible()) {
        s.window->iconize();
      }
      return false;
    }
    Update(s, top);
    if (!s.window->shown() || !s.window->visible()) {
      // Mapping puts it on top; then the model's stacking is set again.
      s.window->show();
      s.mapped = false;
      return true;
    }
    s.window->redraw();
    return false;
  }

  // What changes in place: the controls' live state and the keyboard focus.
  void Update(Shown& s, Hwnd top) {
    for (auto& u : s.updaters) u();
    s.window->redraw();
    Hwnd focus = at::Focus(GetWindowThread(top));
    auto it = s.widgets.find(focus);
    if (it != s.widgets.end() && top == GetForegroundWindow() && Fl::focus() != it->second &&
        it->second->visible_focus())
      it->second->take_focus();
  }

  // The model's stacking on screen: owned windows above their owners, the foreground window's
  // chain on top, topmost windows above all; the foreground window gets the keyboard.
  void Restack() {
    foreground_ = GetForegroundWindow();
    Hwnd fgTop = foreground_ ? TopOf(foreground_) : 0;
    // A disabled window's keyboard goes to the pop-up that disabled it.
    if (fgTop && !IsWindowEnabled(fgTop)) fgTop = GetLastActivePopup(fgTop);
    // Ownership depth first, then when each was last active.
    std::vector<Hwnd> order;
    for (auto& [h, s] : shown_) {
      if (s.window && s.window->shown() && !IsIconic(h)) order.push_back(h);
    }
    auto depth = [](Hwnd h) {
      int d = 0;
      for (Hwnd o = GetOwner(h); o && d < 32; o = GetOwner(o)) ++d;
      return d;
    };
    auto rootOf = [](Hwnd h) {
      for (int i = 0; i < 32 && GetOwner(h); ++i) h = GetOwner(h);
      return h;
    };
    Hwnd fgRoot = fgTop ? rootOf(fgTop) : 0;
    auto rank = [&](Hwnd h) {
      bool topmost = (GetExStyle(h) & WS_EX_TOPMOST) != 0;
      bool inFront = fgRoot && rootOf(h) == fgRoot;
      return std::tuple<int, int, int, int>(topmost, inFront, depth(h), h == fgTop);
    };
    std::stable_sort(order.begin(), order.end(), [&](Hwnd a, Hwnd b) { return rank(a) < rank(b); });
    for (Hwnd h : order) {
      Fl_Window* win = shown_[h].window;
      if (fl_xid(win)) XRaiseWindow(fl_display, fl_xid(win));
    }
  }

  // The keyboard belongs to the model's foreground window (to the pop-up that disabled it):
  // after every pass X is told again where it is not already.
  void FocusWhenMapped() {
    pendingFocus_ = 0;
    // An open menu has the keyboard for itself.
    if (Fl::grab() || fltk::MenuBar::Open()) return;
    Hwnd fg = GetForegroundWindow();
    Hwnd want = fg ? TopOf(fg) : 0;
    if (want && !IsWindowEnabled(want)) want = GetLastActivePopup(want);
    auto it = shown_.find(want);
    if (it == shown_.end() || !it->second.window || !fl_xid(it->second.window) || IsIconic(want)) return;
    ::Window xid = fl_xid(it->second.window);
    XWindowAttributes a;
    if (!XGetWindowAttributes(fl_display, xid, &a) || a.map_state != IsViewable) {
      pendingFocus_ = want;  // looked at again shortly
      return;
    }
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus(fl_display, &focused, &revert);
    if (focused == xid) return;
    XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
    XFlush(fl_display);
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
  std::map<Hwnd, Shown> shown_;  // FLTK thread only, as everything below
  std::set<Hwnd> waiting_;        // rebuilds put off while a menu is open
  Hwnd foreground_ = 0;           // the model's foreground window at the last restacking
  Hwnd pendingFocus_ = 0;         // to get the keyboard once X shows it
  fltk::TrayWindow tray_;
};

}  // namespace

Backend* MakeFltkBackend() {
  // The screen library ends the program when its display cannot be opened, from inside the
  // backend's own start-up; the display is therefore opened here and handed to it, and one that
  // cannot be reached leaves the program on the model alone, as it runs without a display.
  // (Closing a trial connection would let a server that resets with its last client refuse the
  // next one.)
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "Cannot open display %s: the windows are not shown\n", name ? name : "");
    return nullptr;
  }
  return new Fltk(display);
}

}  // namespace plat::ui::detail
