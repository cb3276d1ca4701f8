#pragma once
// What the two viewer programs' windows share: a top-level window with a menu, a list of text
// lines in a fixed-pitch font that fills it, and a message loop with keyboard shortcuts. Where
// no one sees the windows (the headless window system), a viewer ends with the program that
// started it.
#include <string>

#include "platform/ui/menu.h"
#include "platform/ui/ui.h"

namespace plat::shell {

namespace ui = plat::ui;

// The list box of lines, a child of the viewer window with that id.
ui::Hwnd CreateLinesControl(ui::Hwnd parent, int id, bool notify);
// Moves the control to fill the window's client area below `top`.
void FillBelow(ui::Hwnd parent, ui::Hwnd control, int top);
// The handling every viewer window shares (size, the end of its starter, closing); the rest goes
// to the default handling.
ui::Lresult ViewerWindowProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp);
// Registers the class, shows the window and runs its messages until it is closed.
int RunViewerWindow(const char* cls, ui::WndProc proc, const std::string& title, ui::Menu menu, ui::Accel keys);

}  // namespace plat::shell
