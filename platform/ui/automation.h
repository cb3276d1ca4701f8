#pragma once
// Automation of the window system, in process: what tests use to drive programs. Reading is
// done straight from the model; actions (click, type, select, keys, menu commands, close) are
// queued to the window's own thread and done there as a user's input would be, so an action
// that opens a modal dialog does not block the caller.
//
// The unattended responder ($ULBREK_UI=auto) prints every modal dialog and message box when it
// starts and answers it with its default button:
//
//   == <title>
//      <static or edit text>
//      [x] <check box or radio button text>       ([ ] when not checked)
//      <OK>                                         push buttons
//      - <item>                                     list and combo box items
//   -> <text of the button pressed>
//
// A dialog whose default button is disabled is answered when the button is enabled. A program
// may exempt a dialog that ends by itself (a progress dialog) with ResponderSkip(), and have it
// answered once its work is over with ResponderAnswer().
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/ui.h"

namespace plat::ui::automation {

struct WindowQuery {
  std::string cls;     // empty: any class
  std::string title;   // empty: any title
  int templateId = 0;  // 0: any
  ThreadId thread = 0; // 0: any
  bool modal = false;  // only running modal dialogs and message boxes
  bool visible = true; // only visible windows
};
// Top-level windows of this process that match, in creation order.
std::vector<Hwnd> Windows(const WindowQuery& q);
// The newest matching window, or 0.
Hwnd Find(const WindowQuery& q);
// Waits until a matching window exists (real time bound, for a test that has gone wrong);
// returns 0 when none came.
Hwnd WaitForWindow(const WindowQuery& q, int timeoutMs = 20000);
// Waits until pred() holds, re-checked at every change of the model.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 20000);
// Waits until the thread waits for messages with an empty queue (no paint or due timer either).
bool WaitIdle(ThreadId t, int timeoutMs = 20000);
bool WaitGone(Hwnd h, int timeoutMs = 20000);

// ---- reading ----
std::string Text(Hwnd h);
Hwnd Focus(ThreadId t);  // the window with the keyboard focus on that thread (0: none)
std::string ItemText(Hwnd dlg, int id);
int CheckState(Hwnd button);
// An edit's selection: its start and end (equal for a caret).
std::pair<int, int> EditSelection(Hwnd edit);
// The image file that a static icon or bitmap, or a button, shows ("" when none).
std::string ImageName(Hwnd control);
bool Enabled(Hwnd h);  // itself and its top-level window
std::vector<std::string> Items(Hwnd listOrCombo);  // list box, combo box, tab control
int Selection(Hwnd ctl);  // list box, combo box, tab control, list view (first selected)
std::vector<int> Selections(Hwnd multiList);
struct ProgressInfo {
  int min = 0, max = 0, pos = 0;
};
ProgressInfo Progress(Hwnd bar);
ProgressInfo ScrollBar(Hwnd bar);  // range and position of a scroll bar
// List view rows: each the item text followed by its sub-items.
std::vector<std::vector<std::string>> Rows(Hwnd listView);
std::vector<std::string> Columns(Hwnd listView);
std::vector<int> ColumnWidths(Hwnd listView);
// Each row's small image (its resource name), empty where it has none.
std::vector<std::string> RowImages(Hwnd listView);
// Tree view items in display order with their depth (0 = root).
struct TreeLine {
  TreeItem item;
  int depth;
  std::string text;
};
std::vector<TreeLine> Tree(Hwnd treeView);
// What the responder prints for a dialog (without the answer line).
std::vector<std::string> DialogTexts(Hwnd dlg);

// ---- acting (false when the target is missing, hidden or disabled) ----
bool Click(Hwnd button);
bool Click(Hwnd dlg, int id);
bool Type(Hwnd edit, std::string_view text);  // as typed keys, after the current selection
// Replaces the whole text, then EN_CHANGE (a drop-down combo box: CBN_EDITCHANGE, as typed).
bool SetText(Hwnd edit, std::string_view text);
bool Select(Hwnd ctl, int index);  // as a user's click: list box, combo box, tab, list view
bool SelectTree(Hwnd treeView, TreeItem item);
bool ExpandTree(Hwnd treeView, TreeItem item);
bool ClickColumn(Hwnd listView, int column);
// The user scrolling with a scroll bar: an SB_* code (and the thumb's position) to its parent.
bool Scroll(Hwnd scrollBar, int code, int pos = 0);
// WM_KEYDOWN and WM_KEYUP to the window (the system keys while Alt is held); modifiers are
// held with SetKeyDown.
bool PressKey(Hwnd h, uint32_t vk);
bool PickMenu(Hwnd window, int command);  // a menu or tool-bar command
// The user's highlight resting on a menu item (WM_MENUSELECT); command 0: the menu closed.
bool SelectMenuItem(Hwnd window, int command);
// The highlight on a pop-up of the window's menu bar, by its position in the bar.
bool SelectMenuPopup(Hwnd window, int position);
// The pointer resting on the tool-bar button of a command (0: it left the buttons).
bool HoverToolButton(Hwnd toolBar, int command);
bool FocusControl(Hwnd h);  // the user putting the focus into a control (a click in an edit)
bool Close(Hwnd window);                  // the close box

// ---- the responder ----
void ResponderSkip(Hwnd dlg);
void ResponderAnswer(Hwnd dlg);
// Lines the responder printed so far in this process (also written to standard output).
std::vector<std::string> ResponderLog();
// Turns the responder on or off in process (tests); $ULBREK_UI=auto turns it on at start.
void SetResponder(bool on);
// True while the responder answers this process's dialogs: nobody is there to ask.
bool ResponderAnswers();

}  // namespace plat::ui::automation
