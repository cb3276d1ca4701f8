/*
 * Wraps list box window messages as plain calls that take the box's handle and return its reply as
 * an int.
 */
#include "monitor/lib/listbox.h"

#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace umx::listbox {
namespace ui = plat::ui;

int Count(uint32_t box) { return static_cast<int>(ui::Send(box, ui::LB_GETCOUNT)); }
int TextLength(uint32_t box, int index) {
  return static_cast<int>(ui::Send(box, ui::LB_GETTEXTLEN, static_cast<ui::Wparam>(index)));
}
int Text(uint32_t box, int index, char* out) {
  return static_cast<int>(ui::Send(box, ui::LB_GETTEXT, static_cast<ui::Wparam>(index), reinterpret_cast<ui::Lparam>(out)));
}
int Reset(uint32_t box) { return static_cast<int>(ui::Send(box, ui::LB_RESETCONTENT)); }
// Index -1 inserts at the end and, unlike LB_ADDSTRING, never sorts, so entries stay in the order
// they were appended.
int Append(uint32_t box, const char* text) {
  return static_cast<int>(ui::Send(box, ui::LB_INSERTSTRING, static_cast<ui::Wparam>(-1), reinterpret_cast<ui::Lparam>(text)));
}

}  // namespace umx::listbox
