#pragma once
// The widgets of a window's controls: one builder per control class, each making the FLTK
// widget from the model's state. What changes often (progress, texts being typed, check marks,
// status texts, the focus) is brought into line in place by the widget's updater instead of a
// rebuild. FLTK thread only.
#include <FL/Fl_Widget.H>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

class Fl_Double_Window;

namespace plat::ui::detail::fltk {

// What one top-level window shows.
struct Shown {
  Fl_Double_Window* window = nullptr;
  std::map<Hwnd, Fl_Widget*> widgets;  // the widget of each control
  std::string signature;                // what the widgets were built from
  std::string title;
  std::deque<std::string> labels;  // FLTK keeps label pointers; these stay put
  std::vector<std::function<void()>> updaters;
  Point placed;  // where the program last put the window
  bool mapped = false;
};

// The font of dialogs and controls on screen: the size whose average character matches the
// dialog base units, so that texts fit the controls as the templates planned them.
int DialogFontSize();

// Builds the widget of control c at offset off (window coordinates), into the current group.
void BuildControl(Shown& s, Hwnd c, Point off);
// The part of a control's model state that needs a rebuild when it changes (the rest is
// updated in place).
std::string ControlSignature(Hwnd c);
// A window whose own drawing lies under its child windows (dialogs, views, frames).
bool IsSurface(Hwnd h);

}  // namespace plat::ui::detail::fltk
