#pragma once
// Records that control messages and notifications carry (by pointer, inside one process), and
// image lists.
//
// String messages take NUL-terminated texts: LB_ADDSTRING, CB_ADDSTRING, WM_SETTEXT take a
// `const char*` in lParam; LB_GETTEXT, CB_GETLBTEXT and WM_GETTEXT copy into the caller's buffer
// (WM_GETTEXT bounded by wParam; the list messages by the length that LB_GETTEXTLEN /
// CB_GETLBTEXTLEN report, so ask first or use ListBoxText/ComboText).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace plat::ui {

// Header of every WM_NOTIFY record.
struct NotifyHeader {
  Hwnd hwndFrom = 0;
  uintptr_t idFrom = 0;
  int code = 0;
};

// WM_DRAWITEM's record (owner-drawn buttons).
struct DrawItem {
  uint32_t ctlType = 0;
  uint32_t ctlId = 0;
  uint32_t itemId = 0;
  uint32_t itemAction = 0;  // ODA_*
  uint32_t itemState = 0;   // ODS_*
  Hwnd hwndItem = 0;
  Dc dc = 0;
  Rect rcItem;
  uintptr_t itemData = 0;
};

// ---- tab control ----
struct TabItem {
  uint32_t mask = 0;  // TCIF_*
  std::string text;
  int image = -1;
  Lparam param = 0;
};
// Where the tabs lie, in the control's client coordinates (tabs scrolled out of a single row
// lie left of it).
struct TabGeometry {
  std::vector<Rect> items;
  std::vector<std::string> images;  // each tab's image (its resource name), empty for none
  int rows = 1;
  Rect arrows;  // a single row that does not fit scrolls with these; empty otherwise
};
TabGeometry GetTabGeometry(Hwnd tab);

// ---- tree view ----
using TreeItem = uintptr_t;
constexpr TreeItem kTreeRoot = static_cast<TreeItem>(-0x10000);
constexpr TreeItem kTreeFirst = static_cast<TreeItem>(-0x0FFFF);
constexpr TreeItem kTreeLast = static_cast<TreeItem>(-0x0FFFE);
constexpr TreeItem kTreeSort = static_cast<TreeItem>(-0x0FFFD);

struct TreeItemData {
  uint32_t mask = 0;  // TVIF_*
  TreeItem item = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  std::string text;
  int image = 0;
  int selectedImage = 0;
  int children = 0;
  Lparam param = 0;
};

// TVM_INSERTITEM's lParam.
struct TreeInsert {
  TreeItem parent = kTreeRoot;   // kTreeRoot or 0: a root item
  TreeItem after = kTreeLast;    // kTreeFirst, kTreeLast, kTreeSort or a sibling
  TreeItemData item;
};

struct TreeNotify {
  NotifyHeader hdr;
  uint32_t action = 0;  // TVC_* for selection, TVE_* for expansion
  TreeItemData itemOld;
  TreeItemData itemNew;
  Point pt;
};

// ---- list view ----
struct ListViewItem {
  uint32_t mask = 0;  // LVIF_*
  int item = 0;
  int subItem = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  std::string text;
  int image = 0;
  Lparam param = 0;
};

struct ListViewColumn {
  uint32_t mask = 0;  // LVCF_*
  int fmt = 0;
  int cx = 0;
  std::string text;
  int subItem = 0;
};

struct ListViewNotify {
  NotifyHeader hdr;
  int item = -1;
  int subItem = 0;
  uint32_t newState = 0;
  uint32_t oldState = 0;
  uint32_t changed = 0;  // LVIF_* that changed
  Point action;
  Lparam param = 0;
};

// Colour as 0x00BBGGRR.
using Color = uint32_t;
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// ---- image lists ----
ImageList ImageListCreate(int cx, int cy, uint32_t flags, int initial, int grow);
bool ImageListDestroy(ImageList il);
// Index of the new image, -1 on failure.
int ImageListAddIcon(ImageList il, Icon icon);
int ImageListAddBitmap(ImageList il, Bitmap bmp);
int ImageListCount(ImageList il);
bool ImageListGetIconSize(ImageList il, int* cx, int* cy);
// The resource name of image i (what a backend shows).
std::string ImageListImage(ImageList il, int i);

// ---- tool bars ----
// A button shows image `bitmap` of the tool bar's strip; -1 makes a separator.
struct ToolBarButton {
  int bitmap = -1;
  int command = 0;
  bool enabled = true;
  bool checked = false;
  std::string tip;  // the tool tip
};
bool ToolBarSetButtons(Hwnd tb, Bitmap strip, const std::vector<ToolBarButton>& buttons);
std::vector<ToolBarButton> ToolBarButtons(Hwnd tb);
Bitmap ToolBarStrip(Hwnd tb);  // the bitmap whose images the buttons show
// TBN_HOTITEMCHANGE's record: the commands of the buttons the pointer left and entered (0: none).
struct ToolBarHotItem {
  NotifyHeader hdr;
  int idOld = 0;
  int idNew = 0;
  uint32_t flags = 0;  // HICF_*
};
// The command of the button under the pointer (0: none), and the tool tip showing for it: its
// tip while the bar has TBSTYLE_TOOLTIPS, else empty.
int ToolBarHot(Hwnd tb);
std::string ToolBarTipShown(Hwnd tb);
std::vector<std::string> StatusBarTexts(Hwnd sb);

// ---- reading controls without fixed buffers ----
std::string ListBoxText(Hwnd lb, int index);
std::string ComboText(Hwnd cb, int index);
std::string ListViewText(Hwnd lv, int item, int subItem);
std::string TreeText(Hwnd tv, TreeItem item);

}  // namespace plat::ui
