// Tool-bar buttons on screen.
#include "platform/ui/fltk/tool_strip.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/ui/automation.h"
#include "platform/ui/controls.h"
#include "platform/ui/fltk/widgets.h"

namespace plat::ui::detail::fltk {
namespace {

namespace at = plat::ui::automation;

// A tool-bar button is a command to the frame.
void Pressed(Fl_Widget* w, void* frame) { at::PickMenu(HandleOf(frame), static_cast<int>(w->argument())); }

}  // namespace

ToolStrip::ToolStrip(Hwnd toolBar, int x, int y, int w, int h, std::deque<std::string>* keep)
    : Fl_Group(x, y, w, h), toolBar_(toolBar) {
  bool tips = (GetStyle(toolBar) & TBSTYLE_TOOLTIPS) != 0;
  // Each button as wide as its text, in a row that stops at the bar's end.
  fl_font(FL_HELVETICA, 12);
  int bx = x + 2;
  for (const ToolBarButton& tb : ToolBarButtons(toolBar)) {
    if (tb.bitmap < 0) {
      bx += 8;
      continue;
    }
    keep->push_back(Label(tb.tip.empty() ? std::to_string(tb.command) : tb.tip));
    const char* label = keep->back().c_str();
    int bw = std::max(static_cast<int>(fl_width(label)) + 12, h - 4);
    if (bx + bw > x + w) break;
    auto* b = new Fl_Button(bx, y + 2, bw, h - 4, label);
    b->labelsize(12);
    b->value(tb.checked ? 1 : 0);
    if (!tb.enabled) b->deactivate();
    if (tips && !tb.tip.empty()) {
      keep->push_back(tb.tip);
      b->tooltip(keep->back().c_str());
    }
    b->callback(Pressed, DataOf(GetParent(toolBar)));
    b->argument(tb.command);
    bx += bw + 2;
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
