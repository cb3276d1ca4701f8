// Default window handling, the predefined classes, notifications to parents, image lists.
#include <cstring>
#include <mutex>

#include "platform/core/bounded.h"
#include "platform/ui/controls.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/gdi.h"
#include "platform/ui/model.h"
#include "platform/ui/remote.h"

namespace plat::ui {
using namespace detail;

// Supplies the behaviour shared by windows and controls: default message handling, the table of
// predefined classes, the two ways a control reports to its parent, image lists, and helpers that
// read item texts. Control procedures pass on what they don't handle to DefWindowProc, which works
// on the window's model record under the lock and notifies the backend after releasing it. Image
// lists live in a separate table with its own mutex. The text helpers go through Send, so they
// depend on the control's own procedure to answer.
Lresult DefWindowProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_NCCREATE:
      return 1;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lp);
      {
        auto lk = Lock();
        Window* w = Find(h);
        if (!w) return 0;
        w->title = text ? text : "";
        Touch();
      }
      Notify(Event::kChanged, h);
      Invalidate(h);
      return 1;
    }
    case WM_GETTEXT: {
      auto lk = Lock();
      Window* w = Find(h);
      char* buf = reinterpret_cast<char*>(lp);
      // wp is the size of the buffer, so zero leaves no room even for the terminator.
      if (!w || !buf || wp == 0) return 0;
      plat::core::CopyBounded(buf, wp, w->title);
      // Counts what was really copied, which can be less than WM_GETTEXTLENGTH reports when the
      // buffer is short.
      return static_cast<Lresult>(std::strlen(buf));
    }
    case WM_SETFONT: {
      {
        auto lk = Lock();
        Window* w = Find(h);
        // Setting the same font again causes no notification and no repaint.
        if (!w || w->font == static_cast<uint32_t>(wp)) return 0;
        w->font = static_cast<uint32_t>(wp);
        Touch();
      }
      Notify(Event::kChanged, h);
      if (lp) Invalidate(h);
      return 0;
    }
    case WM_GETFONT: {
      auto lk = Lock();
      Window* w = Find(h);
      return w ? static_cast<Lresult>(w->font) : 0;
    }
    case WM_GETTEXTLENGTH: {
      auto lk = Lock();
      Window* w = Find(h);
      return w ? static_cast<Lresult>(w->title.size()) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system in Win32, so they are
      // masked off before comparing.
      switch (wp & 0xFFF0) {
        case SC_CLOSE:
          // Sends WM_CLOSE instead of destroying the window directly, which lets the window's own
          // procedure ask the user or refuse.
          Send(h, WM_CLOSE);
          break;
        case SC_MINIMIZE:
          ShowWindow(h, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(h, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_PAINT: {
      // The default painting erases the window (what it drew before goes); the screen hears of
      // it when there was or is a drawing.
      bool drew = !DrawnOps(h).empty();
      PaintInfo ps;
      BeginPaint(h, &ps);
      ReleaseDC(h, ps.dc);
      // Checks both before and after: a window whose old drawing has just been erased must be
      // refreshed as well, though it has nothing left to show.
      if (drew || !DrawnOps(h).empty()) Notify(Event::kChanged, h);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_QUERYENDSESSION:
      return 1;
    default:
      return 0;
  }
}

namespace detail {

// Reports a control event as WM_COMMAND, with the id in the low word and the code in the high
// word: id 100 with code 1 gives 0x00010064. The parent is looked up under the lock, but the
// message goes out after it, as the handler may call back into the model.
void NotifyParent(Hwnd ctl, uint32_t code) {
  Hwnd parent;
  int id;
  {
    auto lk = Lock();
    Window* w = Find(ctl);
    if (!w) return;
    parent = w->parent;
    id = w->id;
  }
  if (parent) Send(parent, WM_COMMAND, MakeLong(id, code), ctl);
}

// hdr must point to a record that begins with a NotifyHeader, as the cast relies on it. The caller
// sets the code and this fills in the sender. The result is the parent's answer, or 0 without a
// parent.
Lresult NotifyParentNm(Hwnd ctl, void* hdr) {
  auto* nh = static_cast<NotifyHeader*>(hdr);
  Hwnd parent;
  {
    auto lk = Lock();
    Window* w = Find(ctl);
    if (!w) return 0;
    parent = w->parent;
    nh->hwndFrom = ctl;
    nh->idFrom = static_cast<uintptr_t>(w->id);
  }
  return parent ? Send(parent, WM_NOTIFY, nh->idFrom, reinterpret_cast<Lparam>(hdr)) : 0;
}

// Enters the predefined classes in the shared table. Repeated or concurrent calls are harmless,
// since call_once lets the first do the work and makes the others wait for it. A new control class
// needs a line here.
void RegisterControlClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto add = [](const char* name, WndProc proc, uint32_t style = 0) {
      auto lk = Lock();
      WindowClass c;
      c.name = name;
      c.proc = proc;
      c.style = style;
      S().classes[name] = c;
    };
    add(kDialogClass, DefDialogProc, kClassSurface);
    add(kButtonClass, ButtonProc);
    add(kStaticClass, StaticProc);
    add(kEditClass, EditProc);
    add(kListBoxClass, ListBoxProc);
    add(kComboBoxClass, ComboBoxProc);
    add(kProgressClass, ProgressProc);
    add(kTabClass, TabProc);
    add(kTreeViewClass, TreeViewProc);
    add(kListViewClass, ListViewProc);
    add(kToolBarClass, ToolBarProc);
    add(kStatusBarClass, StatusBarProc);
    add(kScrollBarClass, ScrollBarProc);
  });
}

}  // namespace detail

// ---- image lists ----

namespace {
// Holds image names and sizes, not pixels. Both maps have the same keys: a list is added to and
// erased from them together under mu. Handles count up from 1, leaving 0 to mean failure.
struct ImageLists {
  std::mutex mu;
  std::map<ImageList, std::vector<std::string>> lists;
  std::map<ImageList, std::pair<int, int>> sizes;
  ImageList next = 1;
};
ImageLists& IL() {
  // Allocated once and never deleted, so that calls made while static objects are being destroyed
  // still find it.
  static ImageLists* il = new ImageLists;
  return *il;
}
}  // namespace

ImageList ImageListCreate(int cx, int cy, uint32_t, int, int) {
  if (cx <= 0 || cy <= 0) return 0;
  std::lock_guard<std::mutex> lk(IL().mu);
  ImageList h = IL().next++;
  // The bare lookup creates the empty list; without it ImageListAddIcon would not find the handle
  // and would return -1.
  IL().lists[h];
  IL().sizes[h] = {cx, cy};
  return h;
}

// False for an unknown handle. Handles are not given out again, so an old one doesn't come to mean
// a newer list.
bool ImageListDestroy(ImageList il) {
  std::lock_guard<std::mutex> lk(IL().mu);
  IL().sizes.erase(il);
  return IL().lists.erase(il) > 0;
}

// For an unknown list the outputs are left untouched, so check the result before reading them.
bool ImageListGetIconSize(ImageList il, int* cx, int* cy) {
  std::lock_guard<std::mutex> lk(IL().mu);
  auto it = IL().sizes.find(il);
  if (it == IL().sizes.end()) return false;
  *cx = it->second.first;
  *cy = it->second.second;
  return true;
}

int ImageListAddIcon(ImageList il, Icon icon) {
  // The name is fetched before the mutex is taken, so no outside call runs while it is held.
  std::string name = IconResourceName(icon);
  std::lock_guard<std::mutex> lk(IL().mu);
  auto it = IL().lists.find(il);
  if (it == IL().lists.end() || !icon) return -1;
  it->second.push_back(name);
  // Indexes follow the order of adding, starting at 0; the same icon added twice gets two entries.
  return static_cast<int>(it->second.size()) - 1;
}

int ImageListAddBitmap(ImageList il, Bitmap bmp) { return ImageListAddIcon(il, bmp); }

int ImageListCount(ImageList il) {
  std::lock_guard<std::mutex> lk(IL().mu);
  auto it = IL().lists.find(il);
  return it == IL().lists.end() ? 0 : static_cast<int>(it->second.size());
}

std::string ImageListImage(ImageList il, int i) {
  std::lock_guard<std::mutex> lk(IL().mu);
  auto it = IL().lists.find(il);
  if (it == IL().lists.end() || i < 0 || i >= static_cast<int>(it->second.size())) return {};
  return it->second[i];
}

// ---- reading texts ----

namespace {
// Asks for the length first and then has the control copy into a buffer of that size plus one for
// the terminator. A text of 5 characters uses 6 bytes and is trimmed back to 5. A negative answer
// to either message, such as for a bad index, gives an empty string.
std::string ReadItem(Hwnd h, uint32_t lenMsg, uint32_t textMsg, int index) {
  Lresult n = Send(h, lenMsg, static_cast<Wparam>(index));
  if (n < 0) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  Lresult got = Send(h, textMsg, static_cast<Wparam>(index), reinterpret_cast<Lparam>(s.data()));
  if (got < 0) return {};
  s.resize(std::strlen(s.c_str()));
  return s;
}
}  // namespace

std::string ListBoxText(Hwnd lb, int index) { return ReadItem(lb, LB_GETTEXTLEN, LB_GETTEXT, index); }
std::string ComboText(Hwnd cb, int index) { return ReadItem(cb, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }

std::string ListViewText(Hwnd lv, int item, int subItem) {
  ListViewItem it;
  it.mask = LVIF_TEXT;
  it.item = item;
  it.subItem = subItem;
  // The control writes into the record through the pointer. If it doesn't fill in the text, the
  // result stays empty, so a failure looks the same as an empty cell.
  Send(lv, LVM_GETITEMTEXT, static_cast<Wparam>(item), reinterpret_cast<Lparam>(&it));
  return it.text;
}

std::string TreeText(Hwnd tv, TreeItem item) {
  TreeItemData d;
  // TVIF_HANDLE marks the item field as the one that names the item to read.
  d.mask = TVIF_TEXT | TVIF_HANDLE;
  d.item = item;
  Send(tv, TVM_GETITEM, 0, reinterpret_cast<Lparam>(&d));
  return d.text;
}

}  // namespace plat::ui
