// Resources of modules: dialog templates, strings, menus, accelerators, icons and bitmaps.
#include <deque>
#include <mutex>

#include "platform/ui/model.h"

namespace plat::ui {
namespace {

struct ModuleEntry {
  std::string name;
  Resources res;                              // everything but the dialogs
  std::map<int, DialogTemplate> dialogs;      // nodes stay put, so pointers to them stay valid
};

// The mutex guards all the fields. Modules are only added, and a deque does not move its elements
// when it grows at the end, so handles and pointers to entries stay valid.
struct Registry {
  std::mutex mu;
  std::deque<ModuleEntry> modules;   // index + 1 is the handle; the main module is also handle 0
  Module main = 0;
  // Icons and bitmaps loaded: handle -> (module, id, file name).
  std::vector<std::string> images;
};

// Allocated once and never freed, so the registry can still be used while static objects are
// destroyed at exit.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

// The caller must already hold the mutex; it is not recursive, so locking here would hang. Handle
// 0 means the main module, or the first one registered if none is marked as main, and gives null
// when there are no modules. An unknown handle gives null too.
ModuleEntry* Entry(Module m) {
  Registry& r = R();
  if (m == 0) m = r.main ? r.main : (r.modules.empty() ? 0 : 1);
  if (m == 0 || m > r.modules.size()) return nullptr;
  return &r.modules[m - 1];
}

}  // namespace

// Registering a known name again, in any case, keeps its handle and merges: entries with the same
// id are replaced and the others stay.
Module RegisterResources(std::string_view moduleName, const Resources& res, bool main) {
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  Module m = 0;
  for (size_t i = 0; i < r.modules.size(); ++i) {
    if (detail::CompareNoCase(r.modules[i].name, moduleName) == 0) m = static_cast<Module>(i + 1);
  }
  if (!m) {
    r.modules.push_back(ModuleEntry{std::string(moduleName), {}, {}});
    m = static_cast<Module>(r.modules.size());
  }
  Resources& dst = r.modules[m - 1].res;
  // Assigning to an id already there reuses its map node, so a pointer handed out earlier then
  // shows the new template.
  for (const DialogTemplate& t : res.dialogs) r.modules[m - 1].dialogs[t.id] = t;
  for (const auto& [k, v] : res.strings) dst.strings[k] = v;
  for (const auto& [k, v] : res.menus) dst.menus[k] = v;
  for (const auto& [k, v] : res.accelerators) dst.accelerators[k] = v;
  for (const auto& [k, v] : res.icons) dst.icons[k] = v;
  for (const auto& [k, v] : res.bitmaps) dst.bitmaps[k] = v;
  if (main) r.main = m;
  return m;
}

Module FindModule(std::string_view moduleName) {
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  for (size_t i = 0; i < r.modules.size(); ++i) {
    if (detail::CompareNoCase(r.modules[i].name, moduleName) == 0) return static_cast<Module>(i + 1);
  }
  return 0;
}

std::string ModuleName(Module m) {
  std::lock_guard<std::mutex> lk(R().mu);
  ModuleEntry* e = Entry(m);
  return e ? e->name : std::string();
}

// The pointer is used after the lock is released. That works because neither the map nodes nor the
// module entries move and nothing is removed from them.
const DialogTemplate* FindDialogTemplate(Module m, int id) {
  std::lock_guard<std::mutex> lk(R().mu);
  ModuleEntry* e = Entry(m);
  if (!e) return nullptr;
  auto it = e->dialogs.find(id);
  return it == e->dialogs.end() ? nullptr : &it->second;
}

// The found flag tells a missing string from one that exists but is empty, as both return an empty
// string.
std::string LoadString(Module m, int id, bool* found) {
  std::lock_guard<std::mutex> lk(R().mu);
  ModuleEntry* e = Entry(m);
  if (found) *found = false;
  if (!e) return {};
  auto it = e->res.strings.find(id);
  if (it == e->res.strings.end()) return {};
  if (found) *found = true;
  return it->second;
}

namespace {

// The window system's own icons, which every module can load (the message boxes' among them).
const char* SystemIcon(int id) {
  switch (id) {
    case 32513: return "system_error.ico";
    case 32514: return "system_question.ico";
    case 32515: return "system_warning.ico";
    case 32516: return "system_information.ico";
    default: return nullptr;
  }
}

// Each successful load appends a name and returns its position, counted from 1, so loading the
// same id twice gives two handles. The list only grows. 0 means nothing was found.
uint32_t LoadImage(Module m, int id, bool icon) {
  std::lock_guard<std::mutex> lk(R().mu);
  std::string name;
  if (ModuleEntry* e = Entry(m)) {
    const auto& table = icon ? e->res.icons : e->res.bitmaps;
    auto it = table.find(id);
    if (it != table.end()) name = it->second;
  }
  // The module's own icon wins over a system icon with the same id. Bitmaps have no such fallback.
  if (name.empty() && icon && SystemIcon(id)) name = SystemIcon(id);
  if (name.empty()) return 0;
  R().images.push_back(name);
  return static_cast<uint32_t>(R().images.size());
}

}  // namespace

Icon LoadIcon(Module m, int id) { return LoadImage(m, id, true); }
Bitmap LoadBitmap(Module m, int id) { return LoadImage(m, id, false); }

// Lists the files a module has registered, icons before bitmaps, whether or not they were ever
// loaded. System icons are not among them.
std::vector<std::string> ResourceImageFiles(Module m) {
  std::lock_guard<std::mutex> lk(R().mu);
  std::vector<std::string> files;
  if (ModuleEntry* e = Entry(m)) {
    for (const auto* table : {&e->res.icons, &e->res.bitmaps})
      for (const auto& [id, file] : *table) files.push_back(file);
  }
  return files;
}

// Turns a handle from LoadImage back into its file name. Icons and bitmaps share one list, so
// their handles never collide.
std::string IconResourceName(Icon icon) {
  std::lock_guard<std::mutex> lk(R().mu);
  if (icon == 0 || icon > R().images.size()) return {};
  return R().images[icon - 1];
}

namespace detail {
// As with dialog templates, the pointer stays good after the lock is released because menu entries
// are never removed. Registering the same id again changes what it shows.
const MenuTemplate* FindMenuTemplate(Module m, int id) {
  std::lock_guard<std::mutex> lk(R().mu);
  ModuleEntry* e = Entry(m);
  if (!e) return nullptr;
  auto it = e->res.menus.find(id);
  return it == e->res.menus.end() ? nullptr : &it->second;
}
const std::vector<Accelerator>* FindAccelerators(Module m, int id) {
  std::lock_guard<std::mutex> lk(R().mu);
  ModuleEntry* e = Entry(m);
  if (!e) return nullptr;
  auto it = e->res.accelerators.find(id);
  return it == e->res.accelerators.end() ? nullptr : &it->second;
}
}  // namespace detail

}  // namespace plat::ui
