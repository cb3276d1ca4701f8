#pragma once
// The menu bar of a frame window, read from the model each time it opens. While one of its
// pop-ups is open the highlighted item goes to the owner as WM_MENUSELECT (fly-by prompts);
// when it closes the owner hears that the menu ended, then gets the command picked.
#include <FL/Fl_Menu_Bar.H>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::ui::detail::fltk {

class MenuBar : public Fl_Menu_Bar {
 public:
  MenuBar(Hwnd owner, int w);
  ~MenuBar() override;
  int handle(int event) override;
  // True while a pop-up of any menu bar is open (the backend then rebuilds no window).
  static bool Open();

 private:
  struct Item {
    bool popup = false;
    int barPosition = -1;  // pop-ups of the bar itself
    uint32_t command = 0;
  };
  void Prepare();
  void Refresh();
  void Add(Menu m, int depth);
  static void Picked(Fl_Widget* w, void* data);
  static void DrawLabel(const Fl_Label* l, int x, int y, int w, int h, Fl_Align align);
  static void MeasureLabel(const Fl_Label* l, int& w, int& h);
  // A label was drawn, highlighted or not.
  void Drawn(const char* label, bool highlighted);

  Hwnd owner_;
  std::vector<Fl_Menu_Item> items_;
  std::deque<std::string> labels_;
  std::map<const char*, Item> byLabel_;
  const char* highlighted_ = nullptr;
  bool seen_ = false;  // something was highlighted: the menu was open
  uint32_t picked_ = 0;
};

}  // namespace plat::ui::detail::fltk
