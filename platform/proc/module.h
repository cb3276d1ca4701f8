#pragma once
// Modules: the suite's shared libraries (build/bin/NAME.so) and the built-in modules that the
// platform registers in code. A module names its exports in a table, declared with PLAT_EXPORTS;
// its optional attach and detach routines are declared with PLAT_MODULE_ATTACH and
// PLAT_MODULE_DETACH:
//
//   PLAT_EXPORTS({"_VTR_CheckFile@8", 0, PLAT_FN(VTR_CheckFile)},
//                {"CallReadPhysicalSector", 1, PLAT_FN(CallReadPhysicalSector)})
//   PLAT_MODULE_ATTACH(AttachEngine)   // bool AttachEngine(plat::proc::ModuleHandle self)
//   PLAT_MODULE_DETACH(DetachEngine)   // void DetachEngine(plat::proc::ModuleHandle self)
//
// Names are plain strings (decorated names included) compared exactly; ordinal 0 means "by name
// only". The .so then exports one well-known symbol, plat_module_descriptor, through which the
// loader finds the table. Addresses are untyped: callers cast them to the function type they
// expect (calling convention included). Each macro goes once into one source file of the .so
// itself, never into a static library that programs link too.
//
// A module that a program links at build time is attached by ProgramMain before the program's
// entry runs (a refusal ends the program); one that another module links is attached before
// that module and holds a reference for it.
//
// A module meant for programs outside the suite also declares, after its attach and detach:
//
//   PLAT_MODULE_ATTACH_ON_LOAD()
//
// Loading its file by any other means than LoadModule (dlopen, or a program's link) then enters
// it in the loader's table and attaches it at once, setting up what the platform needs on the
// way; it detaches when the file is unloaded (dlclose) or at exit. A refused attach cannot fail
// such a load: the module stays loaded without being attached, and its exports must say so.
// Its attach runs from the file's own initialisation, so the static libraries it carries must
// not depend on dynamic initialisers of their own (their order after it is not fixed).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/proc/last_error.h"

namespace plat::proc {

// A loaded module. Null stands for the program itself (as in GetModuleFileName of no module).
struct Module;
using ModuleHandle = Module*;

struct Export {
  const char* name;   // null: reachable by ordinal only
  uint32_t ordinal;   // 0: reachable by name only
  void* address;
};

using AttachRoutine = bool (*)(ModuleHandle self);
using DetachRoutine = void (*)(ModuleHandle self);

// What a module tells the loader about itself. The layout is shared by every .so of one build;
// the version field catches a module of another build.
struct ModuleDescriptor {
  uint32_t version;
  const Export* exports;
  size_t exportCount;
  AttachRoutine attach;   // may be null
  DetachRoutine detach;   // may be null
  ModuleHandle* self;     // where the loader stores the module's own handle; may be null
  const char* exportName; // the name its export table gives the module; may be null
};
inline constexpr uint32_t kModuleDescriptorVersion = 0x554C4D32;  // "ULM2"

// Loads a module by name ("QTXLW32", "qtxlw32.dll", "VIPXLIB.DLL", "vipxlib.so") or by DOS path
// ("C:\SUITE\QTXLW32.DLL"). A bare name is answered by a module already loaded under that name,
// then by a built-in module, then by NAME.so (any letter case) in the program's folder, the
// current directory, the system and Windows directories and the folders of $PATH. A new module's
// attach routine runs first (a false answer fails the load with 1114); every load counts a
// reference. Null on failure, with the reason in LastError(): 126 not found, 193 not a module
// of the suite, 1114 its attach (or that of a module it links) refused.
ModuleHandle LoadModule(std::string_view name);
// Drops one reference; the last runs the detach routine and unloads. False for an unknown handle.
bool FreeModule(ModuleHandle module);
// The loaded module of that name or path, without counting a reference; null when none.
ModuleHandle FindModule(std::string_view name);

// An export by name or by ordinal; null (LastError() 127) when the module has none such.
void* FindExport(ModuleHandle module, std::string_view name);
void* FindExport(ModuleHandle module, uint32_t ordinal);

// DOS path of the module's file, or of the program for null. Built-in modules answer a path in
// the system directory.
std::string ModuleFileName(ModuleHandle module);
// Host path of the module's file, or of the program for null.
std::string ModuleHostPath(ModuleHandle module);

// The name the module's export table gives it ("" when it names none).
std::string ModuleExportName(ModuleHandle module);

// Registers a built-in module under a bare name (no extension); later registrations of the same
// name replace earlier ones for later loads. The descriptor must stay valid for ever.
void RegisterBuiltinModule(std::string_view name, const ModuleDescriptor* descriptor);

// Attaches the suite's modules that the program links, dependencies first, as a process start
// does (ProgramMain calls it; tests and tools with a main of their own may). False when one
// refuses; *refused then names its file.
bool AttachLinkedModules(std::string* refused = nullptr);

// Runs the detach routine of every module still loaded, newest first (done at exit by itself).
void DetachAllModules();

namespace detail {
// The module's own parts, one per .so (hidden, so every .so has its own).
struct ThisModuleParts {
  AttachRoutine attach = nullptr;
  DetachRoutine detach = nullptr;
  ModuleHandle self = nullptr;
  const char* exportName = nullptr;
};
__attribute__((visibility("hidden"))) inline ThisModuleParts g_thisModule;
// PLAT_MODULE_ATTACH_ON_LOAD's two halves: the load and the unload of the module's file.
void AttachOnLoad(ThisModuleParts* parts);
void DetachOnUnload(ThisModuleParts* parts);
}  // namespace detail

// The handle of the module whose code calls this (null inside the program itself).
inline ModuleHandle ThisModule() { return detail::g_thisModule.self; }

}  // namespace plat::proc

#define PLAT_FN(fn) (reinterpret_cast<void*>(&(fn)))

#define PLAT_PROC_CAT2(a, b) a##b
#define PLAT_PROC_CAT(a, b) PLAT_PROC_CAT2(a, b)

#define PLAT_EXPORTS(...)                                                                          \
  extern "C" __attribute__((visibility("default"))) const ::plat::proc::ModuleDescriptor*          \
  plat_module_descriptor() {                                                                       \
    static const ::plat::proc::Export table[] = {__VA_ARGS__};                                     \
    static ::plat::proc::ModuleDescriptor descriptor;                                              \
    descriptor = {::plat::proc::kModuleDescriptorVersion, table, sizeof(table) / sizeof(table[0]), \
                  ::plat::proc::detail::g_thisModule.attach, ::plat::proc::detail::g_thisModule.detach, \
                  &::plat::proc::detail::g_thisModule.self,                                        \
                  ::plat::proc::detail::g_thisModule.exportName};                                  \
    return &descriptor;                                                                            \
  }

// The name the module's export table gives it, when that differs from its file name.
#define PLAT_MODULE_EXPORT_NAME(text)                                                   \
  [[maybe_unused]] static const bool PLAT_PROC_CAT(plat_module_name_, __LINE__) =       \
      (::plat::proc::detail::g_thisModule.exportName = (text), true);

#define PLAT_MODULE_ATTACH(fn)                                                          \
  [[maybe_unused]] static const bool PLAT_PROC_CAT(plat_module_attach_, __LINE__) =     \
      (::plat::proc::detail::g_thisModule.attach = (fn), true);

#define PLAT_MODULE_DETACH(fn)                                                          \
  [[maybe_unused]] static const bool PLAT_PROC_CAT(plat_module_detach_, __LINE__) =     \
      (::plat::proc::detail::g_thisModule.detach = (fn), true);

#define PLAT_MODULE_ATTACH_ON_LOAD()                                                               \
  [[maybe_unused]] static const bool PLAT_PROC_CAT(plat_module_on_load_, __LINE__) =               \
      (::plat::proc::detail::AttachOnLoad(&::plat::proc::detail::g_thisModule), true);          \
  __attribute__((destructor)) static void PLAT_PROC_CAT(plat_module_on_unload_, __LINE__)() {      \
    ::plat::proc::detail::DetachOnUnload(&::plat::proc::detail::g_thisModule);                   \
  }
