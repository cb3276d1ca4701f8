/*
 * Provides the four exports of the setup toolkit and the two functions that read back what they
 * stored. FInitializeInstall raises the session count and TerminateInstall lowers it; between them
 * the two create functions work, outside a session they return 0. Groups and items are kept in the
 * ini file, not in memory, so both sides meet only through StoreFile and SectionOf.
 * RegisterSetupToolkit offers the exports to the module loader under the toolkit's name.
 */
#include "platform/shell/setup_toolkit.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/core/ascii.h"
#include "platform/ini/ini.h"
#include "platform/proc/module.h"
#include "platform/root/root.h"

namespace plat::shell {
namespace {

// A group is a section; a group without items keeps a marker key so that the section exists.
constexpr const char* kGroupMarker = "*";

// A count and not a flag, so that sessions may overlap: creating works until the last of them has
// ended. It is shared by the whole process.
std::atomic<int> g_sessions{0};

std::string StoreFile() { return root::HostPath("progman.ini"); }
std::string SectionOf(const std::string& group) { return "Group " + group; }

// Names become section names and keys, where brackets and '=' would be taken as ini syntax. Null
// is caught before strchr sees it.
bool ValidName(const char* text) { return text && *text && !strchr(text, '[') && !strchr(text, ']') && !strchr(text, '='); }

int PLAT_STDCALL FInitializeInstall(uintptr_t, uint32_t ownerWindow) {
  if (ownerWindow == 0) return 0;
  ++g_sessions;
  return 1;
}

int PLAT_STDCALL FCreateProgManGroupEx(const char* group, const char*, int) {
  if (g_sessions.load() <= 0 || !ValidName(group)) return 0;
  // A group that exists counts as success and is not written to, so its items stay.
  if (ProgramGroupExists(group)) return 1;
  return ini::WriteString(StoreFile(), SectionOf(group), kGroupMarker, "") ? 1 : 0;
}

int PLAT_STDCALL FCreateProgManItemEx(const char* group, int, const char* item, const char* commandLine, int) {
  // The command line may be empty but not null, and it is not held to ValidName, as a value may
  // well contain '='.
  if (g_sessions.load() <= 0 || !ValidName(group) || !ValidName(item) || !commandLine) return 0;
  return ini::WriteString(StoreFile(), SectionOf(group), item, commandLine) ? 1 : 0;
}

int PLAT_STDCALL TerminateInstall() {
  int open = g_sessions.load();
  // A failed exchange reloads open, so the test for zero is made again on the current count. With
  // a plain check and decrement, two threads could both see 1 and leave -1; here the second one
  // gets 0 back.
  while (open > 0 && !g_sessions.compare_exchange_weak(open, open - 1)) {
  }
  return open > 0 ? 1 : 0;
}

}  // namespace

bool ProgramGroupExists(const std::string& group) {
  // Compared without regard to case, so "Main" finds the section "Group MAIN".
  for (const std::string& s : ini::Sections(StoreFile()))
    if (core::EqualNoCase(s, SectionOf(group))) return true;
  return false;
}

std::vector<ProgramItem> ProgramGroupItems(const std::string& group) {
  std::vector<ProgramItem> items;
  // The marker is no item: a group just made gives an empty list.
  for (const std::string& key : ini::Keys(StoreFile(), SectionOf(group)))
    if (key != kGroupMarker) items.push_back({key, ini::GetString(StoreFile(), SectionOf(group), key)});
  return items;
}

void RegisterSetupToolkit() {
  static const proc::Export exports[] = {
      {"FInitializeInstall", 0, PLAT_FN(FInitializeInstall)},
      {"FCreateProgManGroupEx", 0, PLAT_FN(FCreateProgManGroupEx)},
      {"FCreateProgManItemEx", 0, PLAT_FN(FCreateProgManItemEx)},
      {"TerminateInstall", 0, PLAT_FN(TerminateInstall)},
  };
  // The registry is given a pointer to this descriptor, which points to the export table in turn;
  // both are static so that they outlive the call.
  static const proc::ModuleDescriptor descriptor = {proc::kModuleDescriptorVersion, exports,
                                                    sizeof exports / sizeof exports[0], nullptr, nullptr, nullptr, "MSINSSTF.DLL"};
  // The initializer below and explicit callers may both get here; only the first registers the
  // module.
  static std::once_flag once;
  std::call_once(once, [] { proc::RegisterBuiltinModule(kSetupToolkitName, &descriptor); });
}

namespace {
// Programs that link the shell library find the toolkit without asking for it.
[[maybe_unused]] const bool g_registered = (RegisterSetupToolkit(), true);
}  // namespace

}  // namespace plat::shell
