// The tray window.
#include "platform/ui/fltk/tray_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>

#include "platform/ui/ui.h"
#include "platform/ui/fltk/images.h"
#include "platform/ui/fltk/widgets.h"
#include "platform/ui/shell.h"

namespace plat::ui::detail::fltk {
namespace {

// Shows the program's tray icons as rows of a small window and turns mouse events on a row into
// messages for the icon's owner. Sync writes the current icons into one text and rebuilds the rows
// only when that text differs from the last one. A row draws from strings held in keep_ and
// reports presses, releases and moves through Tell, with the owner and id taken from its icon.
constexpr int kRowHeight = 28;
constexpr int kIconSize = 20;

// One tray icon: its image and tip. Without its image file the icon is drawn as a badge in a
// colour of its resource name with the name's first letter.
class TrayRow : public Fl_Widget {
 public:
  // Both strings must outlive the row: name_ is a bare pointer, and FLTK keeps the label and tool
  // tip pointers without copying the text.
  TrayRow(const TrayIcon& icon, int x, int y, int w, const char* tip, const char* name)
      : Fl_Widget(x, y, w, kRowHeight, tip), owner_(icon.owner), id_(icon.id), name_(name) {
    tooltip(tip);
    labelsize(12);
  }

  void draw() override {
    draw_box(FL_FLAT_BOX, color());
    int ix = x() + 4, iy = y() + (h() - kIconSize) / 2;
    if (Fl_Image* image = ResourceImage(name_, kIconSize, kIconSize)) {
      image->draw(ix, iy);
    } else if (*name_) {
      unsigned hash = 0;
      // Unsigned arithmetic wraps, so a long name is fine and the same name keeps its colour. "AB"
      // hashes to 65 * 31 + 66 = 2081, which makes red 40 + 1, green 40 + 8 and blue 120 + 0.
      for (const char* p = name_; *p; ++p) hash = hash * 31 + static_cast<unsigned char>(*p);
      fl_color(fl_rgb_color(static_cast<uchar>(40 + hash % 160), static_cast<uchar>(40 + (hash >> 8) % 160),
                            static_cast<uchar>(120 + (hash >> 16) % 120)));
      fl_rectf(ix, iy, kIconSize, kIconSize);
      fl_color(FL_WHITE);
      fl_font(FL_HELVETICA_BOLD, 14);
      char letter[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(name_[0]))), 0};
      fl_draw(letter, ix, iy, kIconSize, kIconSize, FL_ALIGN_CENTER);
    }
    fl_color(FL_DARK3);
    fl_rect(ix, iy, kIconSize, kIconSize);
    fl_color(FL_FOREGROUND_COLOR);
    fl_font(FL_HELVETICA, labelsize());
    fl_draw(label(), ix + kIconSize + 6, y(), w() - kIconSize - 14, h(), FL_ALIGN_LEFT | FL_ALIGN_CLIP);
  }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH: {
        // The second of two quick clicks is a push with a click count; the owner gets the
        // double-click message in place of button-down.
        bool twice = Fl::event_clicks() != 0;
        if (Fl::event_button() == FL_LEFT_MOUSE) Tell(twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
        if (Fl::event_button() == FL_RIGHT_MOUSE) Tell(twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
        return 1;
      }
      case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE) Tell(WM_LBUTTONUP);
        if (Fl::event_button() == FL_RIGHT_MOUSE) Tell(WM_RBUTTONUP);
        return 1;
      case FL_ENTER:
        return 1;  // for the tool tip and the moves
      case FL_MOVE:
        Tell(WM_MOUSEMOVE);
        return 1;
      default:
        return Fl_Widget::handle(event);
    }
  }

 private:
  void Tell(uint32_t mouseMessage) { TrayClick(owner_, id_, mouseMessage); }
  Hwnd owner_;
  uint32_t id_;
  const char* name_;
};

}  // namespace

void TrayWindow::Sync() {
  std::vector<TrayIcon> icons = TrayIcons();
  std::string sig;
  for (const TrayIcon& t : icons) {
    sig += std::to_string(t.owner) + ":" + std::to_string(t.id) + ":" + IconResourceName(t.icon) + ":" + t.tip + "\n";
  }
  if (window_ && sig == signature_) return;
  signature_ = sig;
  if (icons.empty()) {
    if (window_) window_->hide();
    return;
  }
  fl_font(FL_HELVETICA, 12);
  int w = 120;
  // Measured in the font set above, which must match the rows' label size. A tip 100 pixels wide
  // asks for 140, of which draw leaves 140 - 34 = 106 for the text.
  for (const TrayIcon& t : icons) w = std::max(w, static_cast<int>(fl_width(Label(t.tip).c_str())) + kIconSize + 20);
  w = std::min(w, 400);
  int h = kRowHeight * static_cast<int>(icons.size());
  int x = std::max(0, Fl::w() - w - 8), y = std::max(0, Fl::h() - h - 8);
  if (!window_) {
    window_ = new Fl_Double_Window(x, y, w, h, "Tray");
    window_->end();
    // Closing the tray window would hide the icons for good; it stays.
    window_->callback([](Fl_Widget*, void*) {});
  } else {
    // Deletes the old rows, so it has to run before keep_ drops the strings they point at.
    window_->clear();
    window_->resize(x, y, w, h);
  }
  keep_.clear();
  window_->begin();
  int row = 0;
  for (const TrayIcon& t : icons) {
    // A deque leaves its elements in place on push_back, so the pointers given to earlier rows
    // stay valid.
    keep_.push_back(Label(t.tip));
    const char* tip = keep_.back().c_str();
    keep_.push_back(IconResourceName(t.icon));
    new TrayRow(t, 0, row * kRowHeight, w, tip, keep_.back().c_str());
    ++row;
  }
  window_->end();
  window_->show();
  window_->redraw();
}

}  // namespace plat::ui::detail::fltk
