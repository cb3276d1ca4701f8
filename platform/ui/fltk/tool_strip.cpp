// Tool-bar buttons on screen.
#include "platform/ui/fltk/tool_strip.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

#include "platform/ui/automation.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/fltk/images.h"
#include "platform/ui/fltk/widgets.h"

namespace plat::ui::detail::fltk {
namespace {

namespace at = plat::ui::automation;

// A tool-bar button is a command to the frame.
void Pressed(Fl_Widget* w, void* frame) { at::PickMenu(HandleOf(frame), static_cast<int>(w->argument())); }

// A button showing its image from the bar's strip (scaled to the bar), its command's number
// when the strip has no image for it.
class ToolButton : public Fl_Button {
 public:
  ToolButton(int x, int y, int w, int h, Fl_Image* strip, int index, int images)
      : Fl_Button(x, y, w, h), strip_(strip), index_(index), images_(images) {}
  ~ToolButton() override { delete face_; }
  void draw() override {
    draw_box(value() ? FL_DOWN_BOX : FL_UP_BOX, FL_BACKGROUND_COLOR);
    int side = std::min(w(), h()) - 6;
    if (strip_ && images_ > 0 && side > 0) {
      if (!face_) face_ = strip_->copy(side * images_, side);
      face_->draw(x() + (w() - side) / 2, y() + (h() - side) / 2, side, side, side * index_, 0);
      if (!active_r()) {
        // Greyed: every other pixel of the face in the button colour.
        fl_color(FL_BACKGROUND_COLOR);
        for (int py = 0; py < side; ++py)
          for (int px = py % 2; px < side; px += 2) fl_point(x() + (w() - side) / 2 + px, y() + (h() - side) / 2 + py);
      }
    } else {
      draw_label();
    }
    if (Fl::focus() == this) draw_focus();
  }

 private:
  Fl_Image* strip_;
  Fl_Image* face_ = nullptr;
  int index_, images_;
};

}  // namespace

ToolStrip::ToolStrip(Hwnd toolBar, int x, int y, int w, int h, std::deque<std::string>* keep)
    : Fl_Group(x, y, w, h), toolBar_(toolBar) {
  bool tips = (GetStyle(toolBar) & TBSTYLE_TOOLTIPS) != 0;
  std::vector<ToolBarButton> buttons = ToolBarButtons(toolBar);
  int images = 0;
  for (const ToolBarButton& tb : buttons) images = std::max(images, tb.bitmap + 1);
  Fl_Image* strip = ResourceImage(IconResourceName(ToolBarStrip(toolBar)));
  // Square buttons the height of the bar; every button gets one, past the bar's end too (the
  // window clips them as a desktop does).
  int side = h - 4, bx = x + 2;
  for (const ToolBarButton& tb : buttons) {
    if (tb.bitmap < 0) {
      bx += 8;
      continue;
    }
    auto* b = new ToolButton(bx, y + 2, side, side, strip, tb.bitmap, images);
    keep->push_back(std::to_string(tb.command));
    b->label(keep->back().c_str());
    b->labelsize(9);
    b->value(tb.checked ? 1 : 0);
    if (!tb.enabled) b->deactivate();
    if (tips && !tb.tip.empty()) {
      keep->push_back(Label(tb.tip));
      b->tooltip(keep->back().c_str());
    }
    b->callback(Pressed, DataOf(GetParent(toolBar)));
    b->argument(tb.command);
    bx += side + 1;
  }
  end();
}

int ToolStrip::handle(int event) {
  int r = Fl_Group::handle(event);
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG: {
      int command = 0;
      for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (Fl::event_inside(c)) command = static_cast<int>(c->argument());
      }
      Hover(command);
      return 1;
    }
    case FL_LEAVE:
      Hover(0);
      break;
    default:
      break;
  }
  return r;
}

void ToolStrip::Hover(int command) {
  if (command == hot_) return;
  hot_ = command;
  at::HoverToolButton(toolBar_, command);
}

}  // namespace plat::ui::detail::fltk
