#pragma once
// State of proc that must exist once per process. Every .so that links plat_proc carries its own
// copy of the code; the state lives in function-local statics of inline functions, which the
// toolchain makes unique across the whole process, so all copies share one loader table and one
// program description.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/proc/module.h"

namespace plat::proc {

struct Module {
  std::string name;       // bare name in capitals ("QTXLW32")
  std::string hostPath;   // the .so; empty for a built-in module
  void* dl = nullptr;     // dlopen handle; null for a built-in module
  const ModuleDescriptor* descriptor = nullptr;
  int refs = 0;
  bool attached = false;
  std::vector<Module*> deps;  // modules it links, each holding one reference for it
  bool attachedOnLoad = false;  // entered by its own load (a dlopen outside the loader, or a link)
};

namespace detail {

struct Builtin {
  std::string name;  // capitals
  const ModuleDescriptor* descriptor;
};

struct LoaderState {
  std::recursive_mutex mutex;
  std::vector<Module*> loaded;  // load order
  std::vector<Builtin> builtins;
  bool exiting = false;  // the process runs its exit handlers: detach only, unload nothing
};

struct ProgramState {
  std::mutex mutex;
  bool started = false;     // ProgramMain ran
  std::string commandLine;
  std::string hostPath;     // the program's file
  std::string dosPath;
  int showCommand = -1;    // -1: the parent did not say
};

inline LoaderState& Loader() {
  static LoaderState* state = new LoaderState;  // never destroyed: detaches run at exit
  return *state;
}

// Depth of the loader's own dlopen calls on this thread: a module that attaches on load leaves
// those to the loader.
inline int& LoaderDlopenDepth() {
  static thread_local int depth = 0;
  return depth;
}

inline ProgramState& Program() {
  static ProgramState* state = new ProgramState;
  return *state;
}

}  // namespace detail
}  // namespace plat::proc
