#pragma once
// A tool bar's buttons on screen. The button under the pointer goes to the model (the frame
// shows its fly-by prompt); its tool tip shows while the bar has TBSTYLE_TOOLTIPS.
#include <FL/Fl_Group.H>

#include <deque>
#include <string>

#include "platform/ui/ui.h"

namespace plat::ui::detail::fltk {

class ToolStrip : public Fl_Group {
 public:
  // Labels and tips are kept in *keep, which outlives the strip.
  ToolStrip(Hwnd toolBar, int x, int y, int w, int h, std::deque<std::string>* keep);
  int handle(int event) override;

 private:
  void Hover(int command);
  Hwnd toolBar_;
  int hot_ = 0;
};

}  // namespace plat::ui::detail::fltk
