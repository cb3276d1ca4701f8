// Menus and accelerators.
#include "platform/ui/menu.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/ui/backend.h"
#include "platform/ui/model.h"

namespace plat::ui {
namespace detail {
const MenuTemplate* FindMenuTemplate(Module m, int id);
const std::vector<Accelerator>* FindAccelerators(Module m, int id);
}  // namespace detail

namespace {

// MF_POPUP in flags decides which handle counts: with it `popup` is set and id stays 0, without it
// the reverse.
struct Item {
  std::string text;
  uint32_t id = 0;
  uint32_t flags = 0;
  Menu popup = 0;
};

// mu guards the maps and next; it is recursive because functions that hold it call others that
// take it, as DeleteMenu does with DestroyMenu. Menus and accelerator tables draw from the same
// counter, which starts at 1 so that 0 can mean none. `chosen` is atomic and used without the
// lock.
struct Menus {
  std::recursive_mutex mu;
  std::map<Menu, std::vector<Item>> menus;
  std::map<Accel, std::vector<Accelerator>> accels;
  Menu next = 1;
  std::atomic<uint32_t> chosen{0};
  std::map<int, bool> keys;
};

// The object is never deleted, so it stays usable while other static objects are being destroyed
// at exit.
Menus& M() {
  static Menus* m = new Menus;
  return *m;
}

// The caller must hold mu, and the pointer is good only until the menu is erased.
std::vector<Item>* Items(Menu m) {
  auto it = M().menus.find(m);
  return it == M().menus.end() ? nullptr : &it->second;
}

// The item addressed by command (through pop-ups) or position.
Item* Locate(Menu m, uint32_t item, uint32_t flags, Menu* owner = nullptr, int* pos = nullptr) {
  // By position only this menu is searched. By command the search goes depth first into pop-ups,
  // and the first match wins; pop-up entries and separators never match themselves. owner receives
  // the menu that directly holds the item, which may be a nested one, and pos its index there. The
  // returned pointer does not survive an insertion or removal in that menu.
  std::vector<Item>* items = Items(m);
  if (!items) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= items->size()) return nullptr;
    if (owner) *owner = m;
    if (pos) *pos = static_cast<int>(item);
    return &(*items)[item];
  }
  for (size_t i = 0; i < items->size(); ++i) {
    Item& it = (*items)[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
      if (owner) *owner = m;
      if (pos) *pos = static_cast<int>(i);
      return &it;
    }
    if (it.flags & MF_POPUP) {
      if (Item* found = Locate(it.popup, item, flags, owner, pos)) return found;
    }
  }
  return nullptr;
}

Item MakeItem(uint32_t flags, uintptr_t idOrPopup, std::string_view text) {
  Item it;
  it.text = std::string(text);
  // MF_BYPOSITION says how an item is addressed and is no property of it, so it is not stored.
  it.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    it.popup = static_cast<Menu>(idOrPopup);
  } else {
    it.id = static_cast<uint32_t>(idOrPopup);
  }
  return it;
}

// An entry with children becomes a pop-up, built completely before it is attached. One with
// neither text nor id becomes a separator, so an entry with id 0 needs a text to be an ordinary
// item.
Menu Build(const std::vector<MenuItemTemplate>& items, bool popup) {
  Menu m = popup ? CreatePopupMenu() : CreateMenu();
  for (const MenuItemTemplate& t : items) {
    if (!t.popup.empty()) {
      AppendMenu(m, MF_POPUP | t.flags, Build(t.popup, true), t.text);
    } else if (t.text.empty() && t.id == 0) {
      AppendMenu(m, MF_SEPARATOR, 0, "");
    } else {
      AppendMenu(m, MF_STRING | t.flags, static_cast<uintptr_t>(t.id), t.text);
    }
  }
  return m;
}

}  // namespace

Menu CreateMenu() {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Menu m = M().next++;
  // The indexing creates the empty entry, which is what makes the handle valid for Items.
  M().menus[m];
  return m;
}

Menu CreatePopupMenu() { return CreateMenu(); }

bool DestroyMenu(Menu m) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  std::vector<Item>* items = Items(m);
  if (!items) return false;
  // Erasing the menu frees its items, so the pop-ups are walked in a copy. Erasing before
  // descending also ends the recursion if a menu contains itself, as the second visit finds no
  // entry.
  std::vector<Item> copy = *items;
  M().menus.erase(m);
  for (const Item& it : copy) {
    if (it.flags & MF_POPUP) DestroyMenu(it.popup);
  }
  return true;
}

bool IsMenu(Menu m) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  return Items(m) != nullptr;
}

bool AppendMenu(Menu m, uint32_t flags, uintptr_t idOrPopup, std::string_view text) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  std::vector<Item>* items = Items(m);
  if (!items) return false;
  items->push_back(MakeItem(flags, idOrPopup, text));
  return true;
}

bool InsertMenu(Menu m, uint32_t item, uint32_t flags, uintptr_t idOrPopup, std::string_view text) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Menu owner = m;
  int pos = -1;
  // By command the new item goes in front of the one found, in whichever pop-up holds it.
  if (!Locate(m, item, flags, &owner, &pos)) {
    // A position past the end appends.
    if (!(flags & MF_BYPOSITION)) return false;
    owner = m;
    pos = -1;
  }
  std::vector<Item>* items = Items(owner);
  if (!items) return false;
  Item it = MakeItem(flags, idOrPopup, text);
  if (pos < 0) {
    items->push_back(it);
  } else {
    items->insert(items->begin() + pos, it);
  }
  return true;
}

// The item is replaced as a whole: a check mark or grayed state that flags does not repeat is
// lost.
bool ModifyMenu(Menu m, uint32_t item, uint32_t flags, uintptr_t idOrPopup, std::string_view text) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Item* it = Locate(m, item, flags);
  if (!it) return false;
  *it = MakeItem(flags, idOrPopup, text);
  return true;
}

bool DeleteMenu(Menu m, uint32_t item, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Menu owner = 0;
  int pos = -1;
  Item* it = Locate(m, item, flags, &owner, &pos);
  if (!it) return false;
  // Read before the erase below, which invalidates `it`.
  Menu popup = (it->flags & MF_POPUP) ? it->popup : 0;
  Items(owner)->erase(Items(owner)->begin() + pos);
  if (popup) DestroyMenu(popup);
  return true;
}

uint32_t CheckMenuItem(Menu m, uint32_t item, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Item* it = Locate(m, item, flags);
  // A value distinct from 0, which means the item exists and was unchecked.
  if (!it) return 0xFFFFFFFF;
  uint32_t old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

uint32_t EnableMenuItem(Menu m, uint32_t item, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Item* it = Locate(m, item, flags);
  if (!it) return 0xFFFFFFFF;
  uint32_t old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

uint32_t GetMenuState(Menu m, uint32_t item, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Item* it = Locate(m, item, flags);
  if (!it) return 0xFFFFFFFF;
  uint32_t state = it->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
  if (it->flags & MF_POPUP) {
    std::vector<Item>* sub = Items(it->popup);
    // The item count of a pop-up sits above the low byte: three items add 0x300.
    state |= static_cast<uint32_t>(sub ? sub->size() : 0) << 8;
  }
  return state;
}

std::string GetMenuString(Menu m, uint32_t item, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Item* it = Locate(m, item, flags);
  return it ? it->text : std::string();
}

int GetMenuItemCount(Menu m) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  std::vector<Item>* items = Items(m);
  return items ? static_cast<int>(items->size()) : -1;
}

uint32_t GetMenuItemID(Menu m, int pos) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  std::vector<Item>* items = Items(m);
  if (!items || pos < 0 || pos >= static_cast<int>(items->size())) return 0xFFFFFFFF;
  const Item& it = (*items)[pos];
  return (it.flags & MF_POPUP) ? 0xFFFFFFFF : it.id;
}

Menu GetSubMenu(Menu m, int pos) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  std::vector<Item>* items = Items(m);
  if (!items || pos < 0 || pos >= static_cast<int>(items->size())) return 0;
  const Item& it = (*items)[pos];
  return (it.flags & MF_POPUP) ? it.popup : 0;
}

Menu FindMenuItem(Menu m, uint32_t id, int* pos) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Menu owner = 0;
  // The handle returned is that of the menu directly holding the item, so it fits the position in
  // pos.
  return Locate(m, id, MF_BYCOMMAND, &owner, pos) ? owner : 0;
}

Menu LoadMenu(Module mod, int id) {
  const MenuTemplate* t = detail::FindMenuTemplate(mod, id);
  return t ? Build(t->items, false) : 0;
}

bool SetMenu(Hwnd h, Menu m) {
  {
    auto lk = detail::Lock();
    detail::Window* w = detail::Find(h);
    if (!w || (w->style & WS_CHILD)) return false;
    w->menu = m;
  }
  detail::Notify(detail::Event::kChanged, h);
  return true;
}

Menu GetMenu(Hwnd h) {
  auto lk = detail::Lock();
  detail::Window* w = detail::Find(h);
  return w ? w->menu : 0;
}

void DrawMenuBar(Hwnd h) { detail::Notify(detail::Event::kChanged, h); }

uint32_t TrackPopupMenu(Menu m, uint32_t flags, int, int, Hwnd owner) {
  // Taking the choice also clears it, so one ChoosePopupCommand serves a single call.
  uint32_t id = M().chosen.exchange(0);
  // Sent before the state is checked below, so the owner can still enable or gray items for this
  // showing.
  if (owner) Send(owner, WM_INITMENUPOPUP, m, 0);
  // A choice made beforehand (tests) stands; otherwise the menu shows on screen, if any.
  if (!id) detail::ActiveBackend().TrackPopup(m, &id);
  if (id) {
    // An item that is absent, grayed or disabled counts as no choice, also when it was chosen
    // beforehand.
    uint32_t state = GetMenuState(m, id, MF_BYCOMMAND);
    if (state == 0xFFFFFFFF || (state & (MF_GRAYED | MF_DISABLED))) id = 0;
  }
  // With TPM_RETURNCMD the caller gets the command itself and nothing is posted. Otherwise
  // WM_COMMAND is queued for the owner, and the result only tells whether something was chosen.
  if (flags & TPM_RETURNCMD) return id;
  if (id && owner) Post(owner, WM_COMMAND, id, 0);
  return id != 0;
}

void ChoosePopupCommand(uint32_t id) { M().chosen = id; }

Accel CreateAcceleratorTable(const std::vector<Accelerator>& entries) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  Accel a = M().next++;
  // The table keeps its own copy, so later changes to the caller's vector have no effect on it.
  M().accels[a] = entries;
  return a;
}

Accel LoadAccelerators(Module mod, int id) {
  const std::vector<Accelerator>* t = detail::FindAccelerators(mod, id);
  return t ? CreateAcceleratorTable(*t) : 0;
}

bool DestroyAcceleratorTable(Accel a) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  return M().accels.erase(a) > 0;
}

int16_t GetKeyState(int vk) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  // 0x8000 as a signed 16-bit value is negative, which is why callers test for less than 0. A key
  // never recorded counts as up.
  return M().keys[vk] ? static_cast<int16_t>(0x8000) : 0;
}

void SetKeyDown(int vk, bool down) {
  std::lock_guard<std::recursive_mutex> lk(M().mu);
  M().keys[vk] = down;
}

bool TranslateAccelerator(Hwnd h, Accel a, const Msg& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  uint16_t cmd = 0;
  {
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    std::lock_guard<std::recursive_mutex> lk(M().mu);
    auto it = M().accels.find(a);
    if (it == M().accels.end()) return false;
    for (const Accelerator& e : it->second) {
      // Entries without FVIRTKEY, which stand for characters, are passed over here.
      if (!(e.flags & FVIRTKEY) || e.key != m.wParam) continue;
      // Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is down too.
      if (((e.flags & FSHIFT) != 0) != shift || ((e.flags & FCONTROL) != 0) != ctrl || ((e.flags & FALT) != 0) != alt) {
        continue;
      }
      cmd = e.cmd;
      break;
    }
  }
  if (!cmd) return false;
  // Sent after the lock is released, so the handler may use menus freely. The 1 in the high word
  // marks an accelerator: command 100 arrives as 0x10064.
  Send(h, WM_COMMAND, MakeLong(cmd, 1), 0);
  return true;
}

}  // namespace plat::ui
