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

// What an FLTK menu item stands for in the model.
struct MenuEntry {
  bool popup = false;
  int barPosition = -1;  // pop-ups of a menu bar itself
  uint32_t command = 0;
  bool grey = false;
};
// FLTK items of a model menu, with the terminator; labels are kept in *labels, and picking
// an item calls picked with the command as its data.
// Grey items stay active for FLTK, so that they can still be highlighted and show their
// prompt; they are drawn grey and picking one does nothing.
struct MenuItems {
  MenuItems() = default;
  MenuItems(const MenuItems&) = delete;
  MenuItems& operator=(const MenuItems&) = delete;
  ~MenuItems();
  std::vector<Fl_Menu_Item> items;
  std::deque<std::string> labels;
  std::map<const char*, MenuEntry> entries;
  void Build(Menu m, Fl_Callback* picked);
  void Clear();
  // The command of an item picked, 0 for a grey one.
  uint32_t Command(const Fl_Menu_Item* item) const;

 private:
  void Add(Menu m, int depth, Fl_Callback* picked);
};

// Shows a model pop-up menu at the pointer until it closes; the command picked, or 0.
uint32_t RunPopupMenu(Menu m);
// Menu items draw through a label type of ours (registered once).
void RegisterMenuLabel();

class MenuBar : public Fl_Menu_Bar {
 public:
  MenuBar(Hwnd owner, int w);
  ~MenuBar() override;
  int handle(int event) override;
  // True while a pop-up of any menu bar is open (the backend then rebuilds no window).
  static bool Open();

 private:
  void Prepare();
  void Refresh();
  static void Picked(Fl_Widget* w, void* data);
  friend void RegisterMenuLabel();
  static void DrawLabel(const Fl_Label* l, int x, int y, int w, int h, Fl_Align align);
  static void MeasureLabel(const Fl_Label* l, int& w, int& h);
  // A label was drawn, highlighted or not.
  void Drawn(const char* label, bool highlighted);

  Hwnd owner_;
  MenuItems items_;
  const char* highlighted_ = nullptr;
  bool seen_ = false;  // something was highlighted: the menu was open
  uint32_t picked_ = 0;
};

}  // namespace plat::ui::detail::fltk
