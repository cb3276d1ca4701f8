#pragma once
// The predefined controls' procedures and states (read by automation under the lock).
#include <map>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/model.h"

namespace plat::ui::detail {

Lresult ButtonProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult StaticProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult EditProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult ListBoxProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult ComboBoxProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult ProgressProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult TabProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult TreeViewProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult ListViewProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult ToolBarProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult StatusBarProc(Hwnd, uint32_t, Wparam, Lparam);
Lresult ScrollBarProc(Hwnd, uint32_t, Wparam, Lparam);

struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
  bool pushed = false;
  uint32_t image = 0;
};

struct StaticState : ControlState {
  uint32_t image = 0;  // icon or bitmap
};

struct EditState : ControlState {
  size_t limit = 30000;
  int selStart = 0, selEnd = 0;
};

// The items of list boxes and of the lists of combo boxes.
struct StringList : ControlState {
  struct Item {
    std::string text;
    uintptr_t data = 0;
    bool selected = false;
  };
  std::vector<Item> items;
  int cur = -1;
  int top = 0;
  int horizontalExtent = 0;
  bool sorted = false;
  bool multi = false;
  // Index where a sorted add goes: after the items that compare less or equal.
  int SortedPosition(const std::string& text) const;
  int Find(int after, const std::string& text, bool exact) const;
};

struct ComboState : StringList {
  bool dropped = false;
  size_t limit = 30000;
};

struct ProgressState : ControlState {
  int min = 0, max = 100, pos = 0, step = 10;
};

struct ScrollBarState : ControlState {
  int min = 0, max = 100, pos = 0;
};

struct TabState : ControlState {
  std::vector<TabItem> items;
  int cur = -1;
  int first = 0;  // the first tab shown of a single row that scrolls
  ImageList images = 0;
};

struct TreeState : ControlState {
  struct Node {
    TreeItem parent = 0;  // 0: a root item
    std::vector<TreeItem> kids;
    TreeItemData data;
  };
  std::map<TreeItem, Node> nodes;
  std::vector<TreeItem> roots;
  TreeItem selected = 0;
  ImageList images[3] = {0, 0, 0};
  TreeItem next = 1;
  std::vector<TreeItem>& Siblings(TreeItem parent) { return parent ? nodes[parent].kids : roots; }
};

struct ListViewState : ControlState {
  std::vector<ListViewColumn> columns;
  struct Row {
    std::vector<std::string> texts;  // [0] the item, then sub-items
    int image = 0;
    Lparam param = 0;
    uint32_t state = 0;
  };
  std::vector<Row> rows;
  ImageList images[3] = {0, 0, 0};
  Color text = 0, textBk = 0xFFFFFF, bk = 0xFFFFFF;
};

struct ToolButton {
  int bitmap = -1;  // index in the strip, -1 for a separator
  int command = 0;
  uint32_t state = 0;  // kToolEnabled | kToolChecked | kToolPressed | kToolHidden
  std::string tip;
};
constexpr uint32_t kToolChecked = 0x01;
constexpr uint32_t kToolPressed = 0x02;
constexpr uint32_t kToolEnabled = 0x04;
constexpr uint32_t kToolHidden = 0x08;

struct ToolBarState : ControlState {
  std::vector<ToolButton> buttons;
  Bitmap strip = 0;
  int hot = 0;  // command of the button under the pointer
};
// The pointer moved onto the button of a command (0: off the buttons); on the bar's own
// thread. Tells the parent with TBN_HOTITEMCHANGE when that changes.
bool ToolBarSetHot(Hwnd tb, int command);

struct StatusBarState : ControlState {
  std::vector<int> parts;  // right edges
  std::vector<std::string> texts;
  bool simple = false;
};

}  // namespace plat::ui::detail
