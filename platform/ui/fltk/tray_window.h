#pragma once
// The tray on screen: a small window at the screen's lower right corner with a row for each
// tray icon of the program (its icon and tip). Mouse buttons on a row go to the icon's owner
// as its callback message, as on the task bar.
#include <deque>
#include <string>

class Fl_Double_Window;

namespace plat::ui::detail::fltk {

class TrayWindow {
 public:
  // Brings the window into line with the model's tray icons (hidden when there are none).
  void Sync();

 private:
  Fl_Double_Window* window_ = nullptr;
  std::string signature_;
  std::deque<std::string> keep_;  // labels and tips the widgets point at
};

}  // namespace plat::ui::detail::fltk
