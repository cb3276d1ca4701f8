/*
 * Fills plain DialogItem and DialogTemplate values and makes no window. The control builders hand
 * their arguments to Control with the window class of their kind, and Dialog hands its own to
 * DialogAt at place 0, 0. Coordinates stay in dialog units here; CreateDialogIndirect turns them
 * into pixels.
 */
#include "platform/ui/dialog_builder.h"

#include <utility>

namespace plat::ui::build {

DialogItem Control(int id, const char* windowClass, std::string text, int x, int y, int cx, int cy, uint32_t style) {
  // The values follow the order of DialogItem's fields, so a field added or moved there must be
  // matched here. The last 0 is exStyle.
  return DialogItem{id, windowClass, std::move(text), x, y, cx, cy, style, 0};
}

DialogItem Button(int id, std::string text, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kButtonClass, std::move(text), x, y, cx, cy, style);
}
// The class is the one Button uses; only the style makes it a check box.
DialogItem Check(int id, std::string text, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kButtonClass, std::move(text), x, y, cx, cy, style);
}
DialogItem Radio(int id, std::string text, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kButtonClass, std::move(text), x, y, cx, cy, style);
}
// Takes no style: without WS_TABSTOP, Tab passes the frame by.
DialogItem Group(int id, std::string text, int x, int y, int cx, int cy) {
  return Control(id, kButtonClass, std::move(text), x, y, cx, cy, BS_GROUPBOX);
}
DialogItem Label(int id, std::string text, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kStaticClass, std::move(text), x, y, cx, cy, style);
}
DialogItem Edit(int id, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kEditClass, "", x, y, cx, cy, style);
}
DialogItem ListBox(int id, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kListBoxClass, "", x, y, cx, cy, style);
}
DialogItem ComboBox(int id, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kComboBoxClass, "", x, y, cx, cy, style);
}
DialogItem ListView(int id, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kListViewClass, "", x, y, cx, cy, style);
}
DialogItem Progress(int id, int x, int y, int cx, int cy, uint32_t style) {
  return Control(id, kProgressClass, "", x, y, cx, cy, style);
}

DialogTemplate Dialog(int id, std::string title, int cx, int cy, uint32_t style, std::vector<DialogItem> items) {
  return DialogAt(id, std::move(title), 0, 0, cx, cy, style, std::move(items));
}

// The font and point size keep DialogTemplate's defaults. CreateDialogIndirect centres a pop-up,
// so x and y count only for a WS_CHILD template.
DialogTemplate DialogAt(int id, std::string title, int x, int y, int cx, int cy, uint32_t style,
                        std::vector<DialogItem> items) {
  DialogTemplate t;
  t.id = id;
  t.title = std::move(title);
  t.x = x;
  t.y = y;
  t.cx = cx;
  t.cy = cy;
  t.style = style;
  t.items = std::move(items);
  return t;
}

}  // namespace plat::ui::build
