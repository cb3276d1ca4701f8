#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/ascii.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/module.h"
#include "platform/proc/program_main.h"
#include "platform/proc/search_path.h"
#include "platform/proc/shared_state.h"

namespace plat::proc {
namespace {

using detail::Loader;
using detail::LoaderDlopenDepth;

// "C:\DIR\QTXLW32.DLL" -> folder "C:\DIR\" (separator kept: "C:", "\" stay meaningful), file
// "QTXLW32.DLL".
void SplitName(std::string_view name, std::string& folder, std::string& file) {
  size_t cut = name.find_last_of("\\/:");
  if (cut == std::string_view::npos) {
    folder.clear();
    file.assign(name);
    return;
  }
  folder.assign(name.substr(0, cut + 1));
  file.assign(name.substr(cut + 1));
}

std::string StemOf(const std::string& file) {
  if (core::EndsWithNoCase(file, ".dll")) return file.substr(0, file.size() - 4);
  if (core::EndsWithNoCase(file, ".so")) return file.substr(0, file.size() - 3);
  return file;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host file of the module in one folder: NAME.so, else the name as given.
std::string FindInFolder(const std::string& hostFolder, const std::string& file) {
  std::string stem = StemOf(file);
  for (const std::string& candidate : {stem + ".so", file}) {
    std::string found = dos::FindNoCase(hostFolder, candidate);
    if (!found.empty() && IsRegularFile(found)) return found;
  }
  return {};
}

std::string RealPath(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return path;
  std::string s = r;
  free(r);
  return s;
}

bool IsLoaded(Module* m) {
  auto& l = Loader().loaded;
  return m && std::find(l.begin(), l.end(), m) != l.end();
}

Module* LoadedByPath(const std::string& hostPath) {
  for (Module* m : Loader().loaded) {
    if (!m->hostPath.empty() && m->hostPath == hostPath) return m;
  }
  return nullptr;
}

Module* LoadedByName(const std::string& upperName) {
  for (Module* m : Loader().loaded) {
    if (m->name == upperName) return m;
  }
  return nullptr;
}

const ModuleDescriptor* BuiltinNamed(const std::string& upperName) {
  const auto& b = Loader().builtins;
  for (auto it = b.rbegin(); it != b.rend(); ++it) {
    if (it->name == upperName) return it->descriptor;
  }
  return nullptr;
}

// The descriptor that the object itself defines (dlsym also looks in what it links).
const ModuleDescriptor* DescriptorOf(void* dl) {
  void* sym = dlsym(dl, "plat_module_descriptor");
  if (!sym) return nullptr;
  link_map* own = nullptr;
  link_map* holder = nullptr;
  Dl_info info;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0 ||
      !dladdr1(sym, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || holder != own) {
    return nullptr;
  }
  auto fn = reinterpret_cast<const ModuleDescriptor* (*)()>(sym);
  const ModuleDescriptor* d = fn();
  return d && d->version == kModuleDescriptorVersion ? d : nullptr;
}

void ExitHook() {
  {
    std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
    Loader().exiting = true;
  }
  DetachAllModules();
}

void Unload(Module* m);

// Drops one reference; at zero detaches, unloads and releases what it linked. A module that its
// own load entered keeps that load's reference: when only that one is left, the loader's handle
// goes, and the file is unloaded (and detached by its unload) if its loader let it go already.
void Release(Module* m) {
  if (--m->refs > 0) {
    if (m->attachedOnLoad && m->refs == 1 && m->dl) {
      void* handle = m->dl;
      m->dl = nullptr;
      dlclose(handle);  // m may be gone from here on
    }
    return;
  }
  Unload(m);
}

void Unload(Module* m) {
  auto& l = Loader().loaded;
  if (m->attached && m->descriptor->detach) m->descriptor->detach(m);
  m->attached = false;
  l.erase(std::remove(l.begin(), l.end(), m), l.end());
  if (m->descriptor->self) *m->descriptor->self = nullptr;
  if (m->dl) dlclose(m->dl);
  std::vector<Module*> deps = std::move(m->deps);
  delete m;
  for (auto it = deps.rbegin(); it != deps.rend(); ++it) {
    if (IsLoaded(*it)) Release(*it);
  }
}

// Runs the attach routine of a module just entered into the table.
bool Attach(Module* m) {
  if (m->descriptor->self) *m->descriptor->self = m;
  if (m->descriptor->attach && !m->descriptor->attach(m)) return false;
  m->attached = true;
  // Registered anew after each module's own statics were built, so that at exit the detach
  // routines run before those statics are destroyed. (The code of this hook is never unmapped:
  // an object that carries it carries the process-wide state, which keeps it loaded.)
  atexit(ExitHook);
  return true;
}

// One more reference for the loader's callers. A module that its own load entered holds no
// handle of the loader's yet: it gets one, so that the file stays while the loader uses it.
Module* TakeReference(Module* m) {
  ++m->refs;
  if (m->attachedOnLoad && !m->dl) m->dl = dlopen(m->hostPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  return m;
}

Module* Enter(std::string name, std::string hostPath, void* dl, const ModuleDescriptor* d) {
  Module* m = new Module;
  m->name = std::move(name);
  m->hostPath = std::move(hostPath);
  m->dl = dl;
  m->descriptor = d;
  m->refs = 1;
  Loader().loaded.push_back(m);
  return m;
}

std::string BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Names of the objects that one object links (its DT_NEEDED entries).
std::vector<std::string> NeededNames(const link_map* m) {
  std::vector<std::string> names;
  if (!m->l_ld) return names;
  uintptr_t strtab = 0;
  for (const ElfW(Dyn)* d = m->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strtab = d->d_un.d_ptr;
  }
  if (!strtab) return names;
  if (strtab < m->l_addr) strtab += m->l_addr;  // not relocated in place (read-only dynamic section)
  for (const ElfW(Dyn)* d = m->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_NEEDED) names.push_back(BaseName(reinterpret_cast<const char*>(strtab + d->d_un.d_val)));
  }
  return names;
}

link_map* ObjectNamed(link_map* head, const std::string& base) {
  for (link_map* m = head; m; m = m->l_next) {
    if (m->l_name && m->l_name[0] && BaseName(m->l_name) == base) return m;
  }
  return nullptr;
}

// Depth first over what start links, each object after what it links itself.
void CollectLinked(link_map* head, link_map* m, std::vector<link_map*>& seen, std::vector<link_map*>& order) {
  for (const std::string& name : NeededNames(m)) {
    link_map* dep = ObjectNamed(head, name);
    if (!dep || std::find(seen.begin(), seen.end(), dep) != seen.end()) continue;
    seen.push_back(dep);
    CollectLinked(head, dep, seen, order);
    order.push_back(dep);
  }
}

std::string NameOfHostFile(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return core::UpperCased(StemOf(hostPath.substr(slash + 1)));
}

// Takes a reference on every module of the suite that start links, directly or not (start
// null: the program), entering and attaching those not known yet, dependencies first. False when
// one refuses (*refused names its file); then nothing stays taken.
bool TakeLinkedModules(void* start, std::vector<Module*>& taken, std::string* refused) {
  void* self = dlopen(nullptr, RTLD_NOW);
  link_map* head = nullptr;
  link_map* from = nullptr;
  bool ok = self && dlinfo(self, RTLD_DI_LINKMAP, &head) == 0 && dlinfo(start ? start : self, RTLD_DI_LINKMAP, &from) == 0;
  if (self) dlclose(self);
  if (!ok) return true;
  while (head->l_prev) head = head->l_prev;
  std::vector<link_map*> seen{from};
  std::vector<link_map*> order;
  CollectLinked(head, from, seen, order);
  for (link_map* lm : order) {
    std::string real = RealPath(lm->l_name);
    if (Module* known = LoadedByPath(real)) {
      taken.push_back(TakeReference(known));
      continue;
    }
    void* dl = dlopen(lm->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!dl) continue;
    const ModuleDescriptor* d = DescriptorOf(dl);
    if (!d) {
      dlclose(dl);
      continue;
    }
    Module* m = Enter(NameOfHostFile(real), real, dl, d);
    if (!Attach(m)) {
      if (refused) *refused = real;
      Unload(m);
      for (auto it = taken.rbegin(); it != taken.rend(); ++it) Release(*it);
      taken.clear();
      return false;
    }
    taken.push_back(m);
  }
  return true;
}

ModuleHandle LoadHostFile(const std::string& hostPath) {
  if (Module* m = LoadedByPath(hostPath)) return TakeReference(m);
  ++LoaderDlopenDepth();
  void* dl = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  --LoaderDlopenDepth();
  if (!dl) {
    fs::SetLastError(kErrorModuleNotFound);
    return nullptr;
  }
  const ModuleDescriptor* d = DescriptorOf(dl);
  if (!d) {
    dlclose(dl);
    fs::SetLastError(kErrorBadExeFormat);
    return nullptr;
  }
  std::vector<Module*> deps;
  if (!TakeLinkedModules(dl, deps, nullptr)) {
    dlclose(dl);
    fs::SetLastError(kErrorDllInitFailed);
    return nullptr;
  }
  Module* m = Enter(NameOfHostFile(hostPath), hostPath, dl, d);
  m->deps = std::move(deps);
  if (!Attach(m)) {
    Unload(m);
    fs::SetLastError(kErrorDllInitFailed);
    return nullptr;
  }
  return m;
}

}  // namespace

bool AttachLinkedModules(std::string* refused) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  std::vector<Module*> entered;  // each keeps its reference until the process ends
  return TakeLinkedModules(nullptr, entered, refused);
}

ModuleHandle LoadModule(std::string_view name) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  std::string folder, file;
  SplitName(name, folder, file);
  if (file.empty()) {
    fs::SetLastError(kErrorModuleNotFound);
    return nullptr;
  }
  if (!folder.empty()) {
    std::string hostFolder = dos::ToHost(folder);
    std::string host = hostFolder.empty() ? std::string() : FindInFolder(hostFolder, file);
    if (host.empty()) {
      fs::SetLastError(kErrorModuleNotFound);
      return nullptr;
    }
    return LoadHostFile(RealPath(host));
  }
  std::string upper = core::UpperCased(StemOf(file));
  if (Module* m = LoadedByName(upper)) return TakeReference(m);
  if (const ModuleDescriptor* d = BuiltinNamed(upper)) {
    Module* m = Enter(upper, {}, nullptr, d);
    if (!Attach(m)) {
      Unload(m);
      fs::SetLastError(kErrorDllInitFailed);
      return nullptr;
    }
    return m;
  }
  for (const std::string& f : SearchFolders()) {
    std::string host = FindInFolder(f, file);
    if (!host.empty()) return LoadHostFile(RealPath(host));
  }
  fs::SetLastError(kErrorModuleNotFound);
  return nullptr;
}

bool FreeModule(ModuleHandle module) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  if (!IsLoaded(module)) {
    fs::SetLastError(kErrorModuleNotFound);
    return false;
  }
  Release(module);
  return true;
}

ModuleHandle FindModule(std::string_view name) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  std::string folder, file;
  SplitName(name, folder, file);
  Module* m = nullptr;
  if (folder.empty()) {
    m = LoadedByName(core::UpperCased(StemOf(file)));
  } else if (std::string hostFolder = dos::ToHost(folder); !hostFolder.empty()) {
    std::string host = FindInFolder(hostFolder, file);
    if (!host.empty()) m = LoadedByPath(RealPath(host));
  }
  if (!m) fs::SetLastError(kErrorModuleNotFound);
  return m;
}

void* FindExport(ModuleHandle module, std::string_view name) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  if (IsLoaded(module)) {
    const ModuleDescriptor* d = module->descriptor;
    for (size_t i = 0; i < d->exportCount; ++i) {
      if (d->exports[i].name && name == d->exports[i].name) return d->exports[i].address;
    }
  }
  fs::SetLastError(kErrorProcNotFound);
  return nullptr;
}

void* FindExport(ModuleHandle module, uint32_t ordinal) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  if (IsLoaded(module) && ordinal != 0) {
    const ModuleDescriptor* d = module->descriptor;
    for (size_t i = 0; i < d->exportCount; ++i) {
      if (d->exports[i].ordinal == ordinal) return d->exports[i].address;
    }
  }
  fs::SetLastError(kErrorProcNotFound);
  return nullptr;
}

std::string ModuleHostPath(ModuleHandle module) {
  if (!module) return ProgramHostPath();
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  if (!IsLoaded(module)) {
    fs::SetLastError(kErrorModuleNotFound);
    return {};
  }
  if (module->hostPath.empty()) return dos::SystemHostDirectory() + "/" + module->name + ".DLL";
  return module->hostPath;
}

std::string ModuleExportName(ModuleHandle module) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  if (!module || !IsLoaded(module) || !module->descriptor->exportName) return {};
  return module->descriptor->exportName;
}

std::string ModuleFileName(ModuleHandle module) {
  std::string host;
  {
    std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
    if (module && !IsLoaded(module)) {
      fs::SetLastError(kErrorModuleNotFound);
      return {};
    }
    if (module && module->hostPath.empty()) {
      std::string system = dos::FromHost(dos::SystemHostDirectory());
      return (system.empty() ? std::string("C:\\WINDOWS\\SYSTEM") : system) + "\\" + module->name + ".DLL";
    }
  }
  return dos::FromHost(ModuleHostPath(module));
}

void RegisterBuiltinModule(std::string_view name, const ModuleDescriptor* descriptor) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  Loader().builtins.push_back({core::UpperCased(StemOf(std::string(name))), descriptor});
}

namespace detail {

void AttachOnLoad(ThisModuleParts* parts) {
  if (LoaderDlopenDepth() > 0) return;  // the loader enters and attaches what it loads
  Dl_info info{};
  if (!dladdr(parts, &info) || !info.dli_fname || !info.dli_fname[0]) return;
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  std::string real = RealPath(info.dli_fname);
  if (LoadedByPath(real)) return;
  // The file is in the process already (its initialisation runs): this handle only finds its
  // descriptor and what it links, and is given back at once.
  void* dl = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!dl) return;
  const ModuleDescriptor* d = DescriptorOf(dl);
  std::vector<Module*> deps;
  bool linkedAttached = d && TakeLinkedModules(dl, deps, nullptr);
  dlclose(dl);
  if (!linkedAttached) return;
  Module* m = Enter(NameOfHostFile(real), real, nullptr, d);
  m->attachedOnLoad = true;
  m->deps = std::move(deps);
  if (!Attach(m)) Unload(m);
}

void DetachOnUnload(ThisModuleParts* parts) {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  Module* m = parts->self;
  if (!IsLoaded(m)) return;
  if (m->dl || Loader().exiting) {
    // The end of the process (the loader's handle keeps the file otherwise): detach only.
    if (m->attached && m->descriptor->detach) m->descriptor->detach(m);
    m->attached = false;
    return;
  }
  Unload(m);
}

}  // namespace detail

void DetachAllModules() {
  std::lock_guard<std::recursive_mutex> lock(Loader().mutex);
  auto& l = Loader().loaded;
  // Only the routines run: unloading code at exit gains nothing and races other threads.
  for (auto it = l.rbegin(); it != l.rend(); ++it) {
    Module* m = *it;
    if (m->attached && m->descriptor->detach) m->descriptor->detach(m);
    m->attached = false;
  }
}

}  // namespace plat::proc
