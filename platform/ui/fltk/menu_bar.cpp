// The frame's menu bar on screen.
#include "platform/ui/fltk/menu_bar.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <set>

#include "platform/ui/automation.h"
#include "platform/ui/fltk/widgets.h"
#include "platform/ui/menu.h"

namespace plat::ui::detail::fltk {
namespace {

namespace at = plat::ui::automation;

// FLTK tells no one which item its open menu highlights, but it draws every item through the
// item's label type, and a highlighted item's label in the contrasting colour. Menu items get
// a label type of their own that draws as the normal one and reports what it drew.
constexpr Fl_Labeltype kMenuLabel = FL_FREE_LABELTYPE;
MenuBar* g_tracking = nullptr;  // the bar whose pop-up is open

// Labels of grey items of every menu on screen. Never freed: the FLTK thread may still draw
// while the program's exit runs the destructors.
std::set<const char*>& GreyLabels() {
  static auto* labels = new std::set<const char*>;
  return *labels;
}

}  // namespace

void RegisterMenuLabel() {
  static bool registered = false;
  if (registered) return;
  Fl::set_labeltype(kMenuLabel, MenuBar::DrawLabel, MenuBar::MeasureLabel);
  registered = true;
}

MenuBar::MenuBar(Hwnd owner, int w) : Fl_Menu_Bar(0, 0, w, kMenuBarHeight), owner_(owner) {
  RegisterMenuLabel();
  textcolor(FL_FOREGROUND_COLOR);
  selection_color(FL_SELECTION_COLOR);
  user_data(DataOf(owner));
  Refresh();
}

MenuBar::~MenuBar() {
  if (g_tracking == this) g_tracking = nullptr;
}

bool MenuBar::Open() { return g_tracking != nullptr; }

int MenuBar::handle(int event) {
  if (event != FL_PUSH && !(event == FL_SHORTCUT && Fl::event_state(FL_ALT))) return Fl_Menu_Bar::handle(event);
  Prepare();
  // The pop-up runs inside this call; its highlight is reported as it is drawn.
  g_tracking = this;
  highlighted_ = nullptr;
  picked_ = 0;
  seen_ = false;
  int r = Fl_Menu_Bar::handle(event);
  if (g_tracking == this) g_tracking = nullptr;
  if (seen_) {
    // As the menu closes: the idle text, then the command.
    at::SelectMenuItem(owner_, 0);
    if (picked_) at::PickMenu(owner_, static_cast<int>(picked_));
  }
  return r;
}

// The bar's pop-ups are prepared on the owner's thread, as on opening them.
void MenuBar::Prepare() {
  Menu bar = GetMenu(owner_);
  if (!bar) return;
  Send(owner_, WM_INITMENU, bar);
  int n = GetMenuItemCount(bar);
  for (int i = 0; i < n; ++i) {
    if (Menu popup = GetSubMenu(bar, i)) Send(owner_, WM_INITMENUPOPUP, popup, i);
  }
  Refresh();
}

void MenuBar::Refresh() {
  if (Menu bar = GetMenu(owner_)) {
    items_.Build(bar, Picked);
  } else {
    items_.Clear();
    items_.items.push_back(Fl_Menu_Item{});
  }
  menu(items_.items.data());
}

void MenuBar::Picked(Fl_Widget* w, void*) {
  auto* bar = static_cast<MenuBar*>(w);
  bar->picked_ = bar->items_.Command(bar->mvalue());
}

MenuItems::~MenuItems() { Clear(); }

void MenuItems::Clear() {
  for (auto& [label, entry] : entries) {
    if (entry.grey) GreyLabels().erase(label);
  }
  items.clear();
  labels.clear();
  entries.clear();
}

void MenuItems::Build(Menu m, Fl_Callback* picked) {
  Clear();
  Add(m, 0, picked);
  items.push_back(Fl_Menu_Item{});
}

uint32_t MenuItems::Command(const Fl_Menu_Item* item) const {
  if (!item || !item->text) return 0;
  auto it = entries.find(item->text);
  return (it == entries.end() || it->second.popup || it->second.grey) ? 0 : it->second.command;
}

void MenuItems::Add(Menu m, int depth, Fl_Callback* picked) {
  int n = GetMenuItemCount(m);
  for (int i = 0; i < n && depth < 8; ++i) {
    uint32_t state = GetMenuState(m, static_cast<uint32_t>(i), MF_BYPOSITION);
    if ((state & MF_SEPARATOR) && !(state & MF_POPUP)) {
      // FLTK draws a divider under the item before it.
      if (!items.empty()) items.back().flags |= FL_MENU_DIVIDER;
      continue;
    }
    std::string text = GetMenuString(m, static_cast<uint32_t>(i), MF_BYPOSITION);
    size_t tab = text.find('\t');
    if (tab != std::string::npos) text.resize(tab);
    labels.push_back(text);
    Fl_Menu_Item item{};
    item.text = labels.back().c_str();
    item.labeltype_ = kMenuLabel;
    bool grey = (state & (MF_GRAYED | MF_DISABLED)) != 0;
    if (grey) GreyLabels().insert(item.text);
    if (Menu sub = GetSubMenu(m, i)) {
      // A grey pop-up does not open.
      if (grey) item.flags |= FL_MENU_INACTIVE;
      entries[item.text] = MenuEntry{true, depth == 0 ? i : -1, 0, grey};
      item.flags |= FL_SUBMENU;
      items.push_back(item);
      Add(sub, depth + 1, picked);
      items.push_back(Fl_Menu_Item{});
      continue;
    }
    uint32_t id = GetMenuItemID(m, i);
    entries[item.text] = MenuEntry{false, -1, id, grey};
    if (state & MF_CHECKED) item.flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
    item.callback_ = picked;
    item.user_data_ = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    items.push_back(item);
  }
}

uint32_t RunPopupMenu(Menu m) {
  RegisterMenuLabel();
  MenuItems menu;
  menu.Build(m, nullptr);
  if (menu.items.size() < 2) return 0;
  // FLTK places a pop-up relative to the window of the latest event.
  int x = 0, y = 0;
  Fl::get_mouse(x, y);
  x -= Fl::event_x_root() - Fl::event_x();
  y -= Fl::event_y_root() - Fl::event_y();
  return menu.Command(menu.items.data()->popup(x, y));
}

void MenuBar::DrawLabel(const Fl_Label* l, int x, int y, int w, int h, Fl_Align align) {
  // Every menu here draws its texts in the default colour; highlighted ones differ.
  bool highlighted = l->color != FL_FOREGROUND_COLOR && l->color != fl_inactive(FL_FOREGROUND_COLOR);
  fl_font(l->font, l->size);
  fl_color(GreyLabels().count(l->value) ? fl_inactive(l->color) : l->color);
  fl_draw(l->value, x, y, w, h, align, l->image);
  if (g_tracking) g_tracking->Drawn(l->value, highlighted);
}

void MenuBar::MeasureLabel(const Fl_Label* l, int& w, int& h) {
  fl_font(l->font, l->size);
  fl_measure(l->value, w, h);
}

void MenuBar::Drawn(const char* label, bool highlighted) {
  auto it = items_.entries.find(label);
  if (it == items_.entries.end()) return;
  if (!highlighted) {
    if (highlighted_ == label) highlighted_ = nullptr;
    return;
  }
  seen_ = true;
  if (highlighted_ == label) return;
  highlighted_ = label;
  const MenuEntry& item = it->second;
  if (!item.popup) {
    at::SelectMenuItem(owner_, static_cast<int>(item.command));
  } else if (item.barPosition >= 0) {
    at::SelectMenuPopup(owner_, item.barPosition);
  }
}

}  // namespace plat::ui::detail::fltk
