// One builder per control class.
#include "platform/ui/fltk/builders.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>

#include "platform/ui/automation.h"
#include "platform/ui/controls.h"
#include "platform/ui/fltk/drawn_window.h"
#include "platform/ui/fltk/images.h"
#include "platform/ui/fltk/tool_strip.h"
#include "platform/ui/fltk/widgets.h"
#include "platform/ui/gdi.h"
#include "platform/ui/model.h"

namespace plat::ui::detail::fltk {
namespace {

namespace at = plat::ui::automation;

bool Is(const std::string& cls, const char* name) { return CompareNoCase(cls, name) == 0; }

const char* Keep(Shown& s, const std::string& text) {
  s.labels.push_back(text);
  return s.labels.back().c_str();
}

// Line ends of the model's texts are "\r\n"; FLTK breaks lines at '\n' alone.
std::string Lines(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// The programs' 8-bit text as UTF-8, each byte one character: the upper half as the Western
// code page has it, control characters (but the line end) as a box, as a font without their
// glyphs shows them.
std::string OneGlyphPerByte(const std::string& s) {
  static const uint16_t kHigh[32] = {0x20AC, 0x25A1, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x25A1, 0x017D, 0x25A1,
                                     0x25A1, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x25A1, 0x017E, 0x0178};
  std::string out;
  for (unsigned char c : s) {
    unsigned code = c;
    if (c < 0x20 && c != '\n') code = 0x25A1;
    if (c >= 0x80 && c < 0xA0) code = kHigh[c - 0x80];
    char buf[4];
    int n = fl_utf8encode(code, buf);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// A control drawn in a fixed-pitch font (the hex display's rows).
bool FixedPitch(Hwnd c) {
  std::string face = FontFace(static_cast<GdiObject>(GetWindowFont(c)));
  for (char& ch : face) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return face.find("courier") != std::string::npos || face.find("fixed") != std::string::npos ||
         face.find("terminal") != std::string::npos;
}

void Clicked(Fl_Widget*, void* data) { at::Click(HandleOf(data)); }
void Chosen(Fl_Widget* w, void* data) {
  Hwnd h = HandleOf(data);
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
void Scrolled(Fl_Widget* w, void* data) {
  Hwnd h = HandleOf(data);
  int v = static_cast<Fl_Scrollbar*>(w)->value(), pos = at::ScrollBar(h).pos;
  if (v == pos) return;
  at::Scroll(h, v == pos + 1 ? SB_LINEDOWN : v == pos - 1 ? SB_LINEUP : SB_THUMBPOSITION, v);
}
// What a field sent the model while the user types, until the model shows it back: a text of
// the model's that is none of these is the program's own (a name it upper-cased) and shows at
// once, also under the user's fingers.
class Echo {
 public:
  void Sent(const std::string& t) {
    pending_.push_back(t);
    if (pending_.size() > 64) pending_.pop_front();
  }
  bool Foreign(const std::string& model) {
    auto it = std::find(pending_.begin(), pending_.end(), model);
    if (it == pending_.end()) {
      pending_.clear();
      return true;
    }
    pending_.erase(pending_.begin(), it);
    return false;
  }

 private:
  std::deque<std::string> pending_;
};

// An edit field: every change of its text reaches the model at once (EN_CHANGE per keystroke),
// a click into it tells the model it has the focus, and a selection the model makes (the whole
// text, when the dialog gives it the focus) shows.
template <class Base>
class ModelInput : public Base {
 public:
  ModelInput(Hwnd h, int x, int y, int w, int hgt) : Base(x, y, w, hgt), hwnd_(h) {
    this->callback(Typed, this);
    this->when(FL_WHEN_CHANGED);
  }
  int handle(int event) override {
    if (event == FL_FOCUS && at::Focus(GetWindowThread(hwnd_)) != hwnd_) at::FocusControl(hwnd_);
    return Base::handle(event);
  }
  // Brings the field into line with the model: its text (while the user types, only what the
  // program set itself), and a new selection of the model's. A model still behind the typing
  // shows neither its text nor its caret: that caret would put the next keys before the last.
  void Update() {
    std::string text = Lines(GetWindowText(hwnd_));
    if (text != this->value()) {
      if (Fl::focus() == this && !echo_.Foreign(text)) return;
      this->value(text.c_str());
    }
    std::pair<int, int> sel = at::EditSelection(hwnd_);
    if (sel == seen_) return;
    seen_ = sel;
    int n = this->size();
    this->position(std::min(sel.second, n), std::min(sel.first, n));
  }

 private:
  static void Typed(Fl_Widget*, void* self) {
    auto* in = static_cast<ModelInput*>(self);
    std::string text = in->value();
    in->echo_.Sent(text);
    at::SetText(in->hwnd_, text);
    // The model's caret after the new text is the field's own doing: it is not copied back.
    int n = static_cast<int>(text.size());
    in->seen_ = {n, n};
  }
  Hwnd hwnd_;
  std::pair<int, int> seen_{-1, -1};
  Echo echo_;
};

// A group box: a frame with its title set into the top line, as a desktop draws it.
class GroupFrame : public Fl_Widget {
 public:
  GroupFrame(int x, int y, int w, int h, const char* title) : Fl_Widget(x, y, w, h, title) {}
  void draw() override {
    fl_font(labelfont(), labelsize());
    int half = fl_height() / 2;
    draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, FL_BACKGROUND_COLOR);
    if (!label() || !*label()) return;
    int tw = static_cast<int>(fl_width(label())) + 4;
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(x() + 6, y(), std::min(tw, w() - 12), fl_height());
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_push_clip(x() + 6, y(), w() - 12, fl_height());
    fl_draw(label(), x() + 8, y() + fl_height() - fl_descent());
    fl_pop_clip();
  }
};

// The tabs of a tab control where the model lays them out (in rows, or one row that scrolls),
// the selected one raised and joined to the page frame; a click on a tab selects it as the
// user's choice, a click on the arrows scrolls the row.
class TabStrip : public Fl_Widget {
 public:
  TabStrip(Hwnd tab, int x, int y, int w, int h) : Fl_Widget(x, y, w, h), tab_(tab) { Read(); }
  void Read() {
    items_ = at::Items(tab_);
    for (auto& i : items_) i = Label(i);
    selected_ = at::Selection(tab_);
    g_ = GetTabGeometry(tab_);
  }
  void draw() override {
    fl_font(FL_HELVETICA, DialogFontSize());
    int pageTop = y() + (selected_ >= 0 && selected_ < static_cast<int>(g_.items.size())
                             ? g_.items[static_cast<size_t>(selected_)].bottom
                             : g_.rows * (kBaseUnitY + 6) + 2);
    draw_box(FL_UP_BOX, x(), pageTop - 2, w(), y() + h() - pageTop + 2, FL_BACKGROUND_COLOR);
    int shownRight = x() + (g_.arrows.right > g_.arrows.left ? g_.arrows.left : w());
    fl_push_clip(x(), y(), shownRight - x(), pageTop - y() + 2);
    for (size_t i = 0; i < items_.size() && i < g_.items.size(); ++i) {
      if (static_cast<int>(i) != selected_) DrawTab(i, false);
    }
    if (selected_ >= 0 && selected_ < static_cast<int>(g_.items.size())) DrawTab(static_cast<size_t>(selected_), true);
    fl_pop_clip();
    if (g_.arrows.right > g_.arrows.left) {
      int ax = x() + g_.arrows.left, ay = y() + g_.arrows.top, half = g_.arrows.Width() / 2, ah = g_.arrows.Height();
      draw_box(FL_UP_BOX, ax, ay, half, ah, FL_BACKGROUND_COLOR);
      draw_box(FL_UP_BOX, ax + half, ay, half, ah, FL_BACKGROUND_COLOR);
      fl_color(FL_FOREGROUND_COLOR);
      fl_polygon(ax + half / 2 - 3, ay + ah / 2, ax + half / 2 + 2, ay + ah / 2 - 5, ax + half / 2 + 2, ay + ah / 2 + 5);
      fl_polygon(ax + half + half / 2 + 3, ay + ah / 2, ax + half + half / 2 - 2, ay + ah / 2 - 5,
                 ax + half + half / 2 - 2, ay + ah / 2 + 5);
    }
  }
  int handle(int event) override {
    if (event != FL_PUSH) return Fl_Widget::handle(event);
    int px = Fl::event_x() - x(), py = Fl::event_y() - y();
    const Rect& a = g_.arrows;
    if (a.right > a.left && px >= a.left && px < a.right && py >= a.top && py < a.bottom) {
      int first = 0;
      while (first < static_cast<int>(g_.items.size()) && g_.items[static_cast<size_t>(first)].left < 2) ++first;
      first += px < a.left + a.Width() / 2 ? -1 : 1;
      if (first >= 0 && first < static_cast<int>(g_.items.size())) Post(tab_, WM_HSCROLL, MakeLong(SB_THUMBPOSITION, first));
      return 1;
    }
    for (size_t i = 0; i < g_.items.size(); ++i) {
      const Rect& r = g_.items[i];
      if (px >= r.left && px < r.right && py >= r.top && py < r.bottom && (a.right <= a.left || px < a.left)) {
        if (static_cast<int>(i) != selected_) at::Select(tab_, static_cast<int>(i));
        return 1;
      }
    }
    return 0;
  }

 private:
  void DrawTab(size_t i, bool selected) {
    const Rect& r = g_.items[i];
    // The selected tab stands 2 pixels taller and wider, over the frame's top line.
    int left = x() + r.left - (selected ? 2 : 0), right = x() + r.right + (selected ? 2 : 0);
    int top = y() + r.top + (selected ? 0 : 2), bottom = y() + r.bottom + (selected ? 1 : 0);
    draw_box(FL_UP_BOX, left, top, right - left, bottom - top, FL_BACKGROUND_COLOR);
    if (selected) {
      fl_color(FL_BACKGROUND_COLOR);
      fl_rectf(left + 2, bottom - 3, right - left - 4, 4);
    }
    Fl_Image* image = i < g_.images.size() && !g_.images[i].empty() ? ResourceImage(g_.images[i]) : nullptr;
    int iw = image ? image->w() + 3 : 0;
    int tw = static_cast<int>(fl_width(items_[i].c_str()));
    int tx = left + std::max((right - left - iw - tw) / 2, 4);
    if (image) image->draw(tx, top + (bottom - top - image->h()) / 2);
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_push_clip(left + 2, top, right - left - 4, bottom - top);
    fl_draw(items_[i].c_str(), tx + iw, top + (bottom - top + fl_height()) / 2 - fl_descent());
    fl_pop_clip();
  }
  Hwnd tab_;
  std::vector<std::string> items_;
  int selected_ = -1;
  TabGeometry g_;
};

struct Place {
  Shown& s;
  Hwnd c;
  int x, y, w, h;
  uint32_t style;
  const char* text;
  void* data;
};

Fl_Widget* BuildButton(Place& p) {
  uint32_t kind = p.style & BS_TYPEMASK;
  Fl_Widget* widget;
  std::vector<DrawOp> ops = kind == BS_OWNERDRAW ? DrawnOps(p.c) : std::vector<DrawOp>();
  if (!ops.empty()) {
    // The button as its owner drew it last (the latest drawing lies on top).
    widget = new DrawnWindow(p.x, p.y, p.w, p.h, std::move(ops));
  } else if (kind == BS_GROUPBOX) {
    return new GroupFrame(p.x, p.y, p.w, p.h, p.text);
  } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
             kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    Fl_Button* b = radio ? static_cast<Fl_Button*>(new Fl_Round_Button(p.x, p.y, p.w, p.h, p.text))
                         : new Fl_Check_Button(p.x, p.y, p.w, p.h, p.text);
    Hwnd c = p.c;
    auto update = [b, c] {
      int want = at::CheckState(c) != 0;
      if (b->value() != want) b->value(want);
    };
    update();
    p.s.updaters.push_back(update);
    widget = b;
  } else {
    auto* b = new Fl_Button(p.x, p.y, p.w, p.h, p.text);
    if (kind == BS_DEFPUSHBUTTON) b->box(FL_BORDER_BOX);
    widget = b;
  }
  // The model decides the new state; the widget shows it when it comes back.
  widget->callback(Clicked, p.data);
  widget->when(FL_WHEN_RELEASE);
  return widget;
}

Fl_Widget* BuildEdit(Place& p) {
  auto make = [&p](auto* in) -> Fl_Widget* {
    in->textsize(DialogFontSize());
    if (p.style & ES_READONLY) in->readonly(1);
    in->value(Lines(GetWindowText(p.c)).c_str());
    in->Update();
    p.s.updaters.push_back([in] { in->Update(); });
    return in;
  };
  if (p.style & ES_MULTILINE) return make(new ModelInput<Fl_Multiline_Input>(p.c, p.x, p.y, p.w, p.h));
  return make(new ModelInput<Fl_Input>(p.c, p.x, p.y, p.w, p.h));
}

// A browser line's cell as plain text: one that starts with FLTK's format mark gets "@." (no
// format), and a tab (the column mark) becomes a blank.
std::string Cell(std::string t) {
  std::replace(t.begin(), t.end(), '\t', ' ');
  return t.empty() || t[0] != '@' ? t : "@." + t;
}

// A report list: a header of column buttons (a click sorts, as the program answers it) over
// the rows, each cell in its column, with the row's small image.
class ReportList : public Fl_Group {
 public:
  ReportList(Shown& s, Hwnd lv, int x, int y, int w, int h) : Fl_Group(x, y, w, h) {
    std::vector<std::string> columns = at::Columns(lv);
    std::vector<int> widths = at::ColumnWidths(lv);
    int hh = DialogFontSize() + 8, cx = x;
    for (size_t i = 0; i < columns.size(); ++i) {
      int cw = i < widths.size() ? widths[i] : 60;
      auto* b = new Fl_Button(cx, y, std::max(std::min(cw, x + w - cx), 0), hh, Keep(s, Label(columns[i])));
      b->labelsize(DialogFontSize());
      b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      b->callback(ColumnClicked, DataOf(lv));
      b->argument(static_cast<long>(i));
      b->clear_visible_focus();
      widths_.push_back(cw);
      cx += cw;
    }
    if (cx < x + w) new Fl_Box(FL_UP_BOX, cx, y, x + w - cx, hh, nullptr);
    widths_.push_back(0);
    rows_ = new Fl_Hold_Browser(x, y + hh, w, h - hh);
    rows_->textsize(DialogFontSize());
    rows_->column_widths(widths_.data());
    std::vector<std::string> images = at::RowImages(lv);
    std::vector<std::vector<std::string>> rows = at::Rows(lv);
    for (size_t r = 0; r < rows.size(); ++r) {
      std::string line;
      for (size_t i = 0; i < rows[r].size(); ++i) line += (i ? "\t" : "") + Cell(rows[r][i]);
      rows_->add(Keep(s, line));
      if (r < images.size() && !images[r].empty()) rows_->icon(static_cast<int>(r) + 1, ResourceImage(images[r]));
    }
    end();
    resizable(rows_);
  }
  Fl_Hold_Browser* Rows() { return rows_; }

 private:
  static void ColumnClicked(Fl_Widget* w, void* data) { at::ClickColumn(HandleOf(data), static_cast<int>(w->argument())); }
  std::vector<int> widths_;
  Fl_Hold_Browser* rows_;
};

Fl_Widget* BuildList(Place& p) {
  std::string cls = GetClassName(p.c);
  Fl_Widget* widget;
  Fl_Hold_Browser* b;
  if (Is(cls, kListViewClass) && (p.style & LVS_REPORT) && !at::Columns(p.c).empty()) {
    auto* report = new ReportList(p.s, p.c, p.x, p.y, p.w, p.h);
    b = report->Rows();
    widget = report;
  } else {
    b = new Fl_Hold_Browser(p.x, p.y, p.w, p.h);
    b->textsize(DialogFontSize());
    widget = b;
    if (Is(cls, kListBoxClass)) {
      for (auto& i : at::Items(p.c)) b->add(Keep(p.s, Cell(i)));
    } else if (Is(cls, kListViewClass)) {
      for (auto& row : at::Rows(p.c)) b->add(Keep(p.s, Cell(row.empty() ? std::string() : row[0])));
    } else {
      for (auto& l : at::Tree(p.c)) b->add(Keep(p.s, std::string(static_cast<size_t>(l.depth) * 3, ' ') + Cell(l.text)));
    }
  }
  int sel = at::Selection(p.c);
  if (sel >= 0) {
    b->value(sel + 1);
    b->make_visible(sel + 1);  // a rebuilt list starts at its top
  }
  b->callback(Chosen, p.data);
  return widget;
}

// A drop-down list as a desktop draws it: a white field with the chosen text (highlighted while
// it has the keyboard) and a narrow arrow button at its right end.
class ComboChoice : public Fl_Choice {
 public:
  using Fl_Choice::Fl_Choice;
  void draw() override {
    int aw = std::min(16, h() - 4);
    bool on = active_r();
    draw_box(FL_DOWN_BOX, x(), y(), w(), h(), on ? FL_BACKGROUND2_COLOR : FL_BACKGROUND_COLOR);
    int ax = x() + w() - aw - 2;
    draw_box(FL_UP_BOX, ax, y() + 2, aw, h() - 4, FL_BACKGROUND_COLOR);
    fl_color(on ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    int cx = ax + aw / 2, cy = y() + h() / 2;
    fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2);
    const Fl_Menu_Item* item = mvalue();
    if (!item || !item->label()) return;
    int tx = x() + 3, tw = ax - tx - 1;
    fl_font(textfont(), textsize());
    bool focused = Fl::focus() == this;
    if (focused) {
      fl_color(selection_color());
      fl_rectf(tx, y() + 3, tw, h() - 6);
    }
    fl_color(focused ? fl_contrast(FL_FOREGROUND_COLOR, selection_color())
                     : on ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_push_clip(tx, y() + 2, tw, h() - 4);
    fl_draw(item->label(), tx + 1, y(), tw - 1, h(), FL_ALIGN_LEFT);
    fl_pop_clip();
  }
};

// A drop-down combo box: a field to type in (every change reaches the model, as the user's
// typing) with the list on its button.
class EditCombo : public Fl_Input_Choice {
 public:
  EditCombo(Shown& s, Hwnd h, int x, int y, int w, int hgt) : Fl_Input_Choice(x, y, w, hgt), hwnd_(h) {
    textsize(DialogFontSize());
    menubutton()->textsize(DialogFontSize());
    for (auto& i : at::Items(h)) add(Keep(s, Label(i)));
    value(GetWindowText(h).c_str());
    input()->when(FL_WHEN_CHANGED);
    input()->callback(Typed, this);
    menubutton()->callback(Picked, this);
  }
  void Update() {
    std::string text = GetWindowText(hwnd_);
    if (text != input()->value() && (Fl::focus() != input() || echo_.Foreign(text))) value(text.c_str());
  }

 private:
  static void Typed(Fl_Widget*, void* self) {
    auto* c = static_cast<EditCombo*>(self);
    std::string text = c->input()->value();
    c->echo_.Sent(text);
    at::SetText(c->hwnd_, text);
  }
  static void Picked(Fl_Widget*, void* self) {
    auto* c = static_cast<EditCombo*>(self);
    at::Select(c->hwnd_, c->menubutton()->value());
  }
  Hwnd hwnd_;
  Echo echo_;
};

Fl_Widget* BuildCombo(Place& p) {
  if ((p.style & 0x3) != CBS_DROPDOWNLIST) {
    auto* ec = new EditCombo(p.s, p.c, p.x, p.y, p.w, std::min(p.h, DialogFontSize() + 10));
    p.s.updaters.push_back([ec] { ec->Update(); });
    return ec;
  }
  auto* ch = new ComboChoice(p.x, p.y, p.w, std::min(p.h, DialogFontSize() + 10));
  ch->textsize(DialogFontSize());
  for (auto& i : at::Items(p.c)) ch->add(Keep(p.s, Label(i)));
  int sel = at::Selection(p.c);
  if (sel >= 0) ch->value(sel);
  ch->callback(Chosen, p.data);
  return ch;
}

Fl_Widget* BuildProgress(Place& p) {
  auto* bar = new Fl_Progress(p.x, p.y, p.w, p.h);
  bar->selection_color(FL_BLUE);
  Hwnd c = p.c;
  // Every position the program sets is drawn.
  auto update = [bar, c] {
    at::ProgressInfo pi = at::Progress(c);
    if (bar->minimum() != pi.min || bar->maximum() != pi.max || bar->value() != pi.pos) {
      bar->minimum(static_cast<float>(pi.min));
      bar->maximum(static_cast<float>(pi.max));
      bar->value(static_cast<float>(pi.pos));
    }
  };
  update();
  p.s.updaters.push_back(update);
  return bar;
}

Fl_Widget* BuildTab(Place& p) {
  auto* strip = new TabStrip(p.c, p.x, p.y, p.w, p.h);
  p.s.updaters.push_back([strip] {
    strip->Read();
    strip->redraw();
  });
  return strip;
}

Fl_Widget* BuildScrollBar(Place& p) {
  auto* sb = new Fl_Scrollbar(p.x, p.y, p.w, p.h);
  sb->type((p.style & SBS_VERT) ? FL_VERTICAL : FL_HORIZONTAL);
  at::ProgressInfo si = at::ScrollBar(p.c);
  sb->value(si.pos, 1, si.min, si.max - si.min + 1);
  sb->linesize(1);
  sb->callback(Scrolled, p.data);
  // Only once the user lets go: the position comes back from the parent and rebuilds the bar.
  sb->when(FL_WHEN_RELEASE);
  return sb;
}

Fl_Widget* BuildToolBar(Place& p) { return new ToolStrip(p.c, p.x, p.y, p.w, p.h, &p.s.labels); }

std::string StatusLine(Hwnd sb) {
  std::string t;
  for (auto& part : StatusBarTexts(sb)) t += (t.empty() ? "" : " | ") + part;
  return Label(t);
}

Fl_Widget* BuildStatusBar(Place& p) {
  auto* b = new Fl_Box(FL_DOWN_BOX, p.x, p.y, p.w, p.h, nullptr);
  b->copy_label(StatusLine(p.c).c_str());
  b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  Hwnd c = p.c;
  // Status texts change in place, so that what the pointer is over stays put.
  p.s.updaters.push_back([b, c] {
    std::string line = StatusLine(c);
    if (line == (b->label() ? b->label() : "")) return;
    b->copy_label(line.c_str());
    b->redraw();
  });
  return b;
}

Fl_Widget* BuildStatic(Place& p) {
  uint32_t kind = p.style & SS_TYPEMASK;
  if (kind == SS_ICON || kind == SS_BITMAP) {
    Fl_Image* image = ResourceImage(at::ImageName(p.c));
    auto* b = new Fl_Box(p.x, p.y, p.w, p.h, image ? nullptr : Keep(p.s, "(i)"));
    if (image) {
      b->image(image);
      b->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    }
    return b;
  }
  bool fixed = FixedPitch(p.c);
  // A fixed-pitch display shows one character per byte, so that its columns line up.
  auto* b = new Fl_Box(p.x, p.y, p.w, p.h, Keep(p.s, fixed ? OneGlyphPerByte(Lines(p.text)) : Lines(p.text)));
  Fl_Align align = FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
  if (kind == SS_CENTER) align = FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
  if (kind == SS_RIGHT) align = FL_ALIGN_TOP_RIGHT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
  if (fixed) {
    // Rows of a fixed-pitch display are cut at the edge, never wrapped.
    b->labelfont(FL_COURIER);
  } else {
    align |= FL_ALIGN_WRAP;
  }
  b->align(align);
  return b;
}

using Builder = Fl_Widget* (*)(Place&);
struct ClassBuilder {
  const char* cls;
  Builder build;
};
const ClassBuilder kBuilders[] = {
    {kButtonClass, BuildButton},       {kEditClass, BuildEdit},           {kListBoxClass, BuildList},
    {kListViewClass, BuildList},       {kTreeViewClass, BuildList},       {kComboBoxClass, BuildCombo},
    {kProgressClass, BuildProgress},   {kTabClass, BuildTab},             {kScrollBarClass, BuildScrollBar},
    {kToolBarClass, BuildToolBar},     {kStatusBarClass, BuildStatusBar}, {kStaticClass, BuildStatic},
};

}  // namespace

int DialogFontSize() {
  static int size = [] {
    const char* sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int s = 14; s > 6; --s) {
      fl_font(FL_HELVETICA, s);
      double average = fl_width(sample) / 52.0;
      // The dialog font's average letter is a little under its base unit (the unit is that
      // average rounded), so the chosen font's must not be over it.
      if (average <= kBaseUnitX && fl_height() <= kBaseUnitY) return s;
    }
    return 10;
  }();
  return size;
}

bool IsSurface(Hwnd h) { return (GetClassStyle(h) & kClassSurface) != 0; }

std::string ControlSignature(Hwnd c) {
  // Enabling and disabling is done in place.
  std::string s = std::to_string(c) + ":" + GetClassName(c) + ":" + std::to_string(GetStyle(c) & ~WS_DISABLED) + ":" +
                  std::to_string(GetWindowFont(c));
  std::string cls = GetClassName(c);
  // Texts of edits, check marks, progress, tab selections and status texts change in place.
  if (!Is(cls, kEditClass) && !Is(cls, kComboBoxClass)) s += ":" + GetWindowText(c);
  if (Is(cls, kListBoxClass) || Is(cls, kComboBoxClass) || Is(cls, kListViewClass) || Is(cls, kTreeViewClass))
    s += ":" + std::to_string(at::Selection(c));
  s += ":" + std::to_string(at::ScrollBar(c).pos) + "/" + std::to_string(at::ScrollBar(c).max) + ":" + at::ImageName(c);
  for (auto& i : at::Items(c)) s += "," + i;
  for (auto& r : at::Rows(c)) {
    s += ";";
    for (auto& t : r) s += t + "\t";
  }
  for (auto& t : at::Columns(c)) s += "^" + t;
  for (int w : at::ColumnWidths(c)) s += "^" + std::to_string(w);
  for (auto& i : at::RowImages(c)) s += "~" + i;
  for (auto& l : at::Tree(c)) s += "/" + l.text;
  for (auto& b : ToolBarButtons(c)) s += "#" + std::to_string(b.command) + (b.enabled ? "e" : "d") + (b.checked ? "c" : "");
  s += "$" + std::to_string(StatusBarTexts(c).size());
  Rect r = GetWindowRect(c);
  s += "@" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
       std::to_string(r.bottom);
  return s;
}

void BuildControl(Shown& s, Hwnd c, Point off) {
  if (!IsWindowVisible(c)) return;
  Rect r = GetWindowRect(c);
  int x = off.x + r.left, y = off.y + r.top, w = std::max(r.Width(), 4), h = std::max(r.Height(), 4);
  if (IsSurface(c)) {
    // Only what the dialog or view drew itself, under its controls (which come after it); a
    // click on it is the window's.
    auto* surface = new DrawnWindow(x, y, w, h, DrawnOps(c));
    surface->MouseTo(c);
    return;
  }
  std::string cls = GetClassName(c);
  Place p{s, c, x, y, w, h, GetStyle(c), Keep(s, Label(GetWindowText(c))), DataOf(c)};
  Builder build = BuildStatic;
  for (const ClassBuilder& b : kBuilders) {
    if (Is(cls, b.cls)) build = b.build;
  }
  Fl_Widget* widget = build(p);
  if (!widget) return;
  s.widgets[c] = widget;
  widget->labelsize(DialogFontSize());
  if (p.style & WS_DISABLED) widget->deactivate();
  s.updaters.push_back([widget, c] {
    bool enabled = (GetStyle(c) & WS_DISABLED) == 0;
    if (enabled == (widget->active() != 0)) return;
    if (enabled) {
      widget->activate();
    } else {
      widget->deactivate();
    }
  });
}

}  // namespace plat::ui::detail::fltk
