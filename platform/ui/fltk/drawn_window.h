#pragma once
// What a program drew into a window (a window without controls, an owner-drawn button, the
// surface of a dialog or view under its controls): the recorded drawing replayed (fills, frames,
// lines, texts, and bitmaps from the image files beside the program). With a callback it takes
// clicks; as the surface of a window it passes the mouse buttons on to that window. FLTK thread
// only.
#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

#include "platform/ui/gdi.h"

namespace plat::ui::detail::fltk {

class DrawnWindow : public Fl_Widget {
 public:
  DrawnWindow(int x, int y, int w, int h, std::vector<DrawOp> ops);
  void draw() override;
  int handle(int event) override;
  // The window that hears the left and right buttons pressed and released on it.
  void MouseTo(Hwnd h) { mouseTo_ = h; }

 private:
  std::vector<DrawOp> ops_;
  Hwnd mouseTo_ = 0;
};

// What changes when the window's drawing changes (part of the backend's rebuild signature).
std::string DrawingSignature(Hwnd h);

}  // namespace plat::ui::detail::fltk
