/*
 * Drives the module loader with real modules from the tests folder and with a built-in one
 * registered here. The file modules log their attach and detach, and TakeLog hands over the events
 * since it was last called, so each check covers just the steps before it. The built-in module
 * counts its calls instead. Loaded modules belong to the whole process, so a test gives back every
 * reference it took, or later tests would find the module still attached.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/proc/dos_paths.h"
#include "platform/proc/module.h"
#include "platform/proc/tests/test_support.h"

namespace proc = plat::proc;
using Strings = std::vector<std::string>;

#if defined(__i386__)
using AddFn = int(__attribute__((stdcall)) *)(int, int);
#else
using AddFn = int (*)(int, int);
#endif
using IntFn = int (*)();
using BinaryFn = int (*)(int, int);
using PathFn = int (*)(char*, int);

class ModuleTest : public ProcTest {};

TEST_F(ModuleTest, NamesOfOneModuleShareOneReferenceCountedLoad) {
  std::string dosFolder = proc::dos::FromHost(TestsFolder());
  ASSERT_FALSE(dosFolder.empty());
  // Letter case, the ending (.dll, .so or none) and a DOS folder in front make no difference: all
  // six names lead to CountMod.so.
  const Strings names = {"COUNTMOD", "countmod.dll", "CountMod.so", "COUNTMOD.DLL", dosFolder + "\\countmod.dll",
                         dosFolder + "\\COUNTMOD"};
  std::vector<proc::ModuleHandle> handles;
  for (const std::string& name : names) {
    proc::ModuleHandle h = proc::LoadModule(name);
    ASSERT_NE(h, nullptr) << name << " error " << proc::LastError();
    handles.push_back(h);
    EXPECT_EQ(h, handles[0]) << name;
  }
  // Six loads, one attach: the other five only raised the reference count.
  EXPECT_EQ(TakeLog(), Strings{"attach"});
  EXPECT_EQ(proc::FindModule("countmod"), handles[0]);

  // Five frees take the count from six to one, so nothing may detach yet; the free of handles[0]
  // below drops the last reference.
  for (size_t i = 1; i < handles.size(); ++i) EXPECT_TRUE(proc::FreeModule(handles[i]));
  EXPECT_EQ(TakeLog(), Strings{});
  EXPECT_TRUE(proc::FreeModule(handles[0]));
  EXPECT_EQ(TakeLog(), Strings{"detach"});
  // The handle is stale by now. The loader has to refuse it, not count below zero or detach twice.
  EXPECT_FALSE(proc::FreeModule(handles[0]));
  EXPECT_EQ(proc::FindModule("COUNTMOD"), nullptr);

  // A second load after the last free attaches again.
  proc::ModuleHandle again = proc::LoadModule("COUNTMOD");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(proc::FreeModule(again));
  EXPECT_EQ(TakeLog(), (Strings{"attach", "detach"}));
}

TEST_F(ModuleTest, ExportsByDecoratedNameAndByOrdinal) {
  proc::ModuleHandle h = proc::LoadModule("COUNTMOD.DLL");
  ASSERT_NE(h, nullptr);
  // The 8 in the name is the size of the arguments, two ints of 4 bytes. On i386 the function is
  // stdcall and clears the stack itself, so the pointer type must say so or the call would upset
  // the stack.
  auto add = reinterpret_cast<AddFn>(proc::FindExport(h, "_Add@8"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  // The u suffix makes the argument an ordinal; a string asks for a name. Both ways must reach the
  // same function.
  auto byOrdinal = reinterpret_cast<BinaryFn>(proc::FindExport(h, 7u));
  auto byName = reinterpret_cast<BinaryFn>(proc::FindExport(h, "Multiply"));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal, byName);
  EXPECT_EQ(byOrdinal(6, 7), 42);
  auto secret = reinterpret_cast<IntFn>(proc::FindExport(h, 3u));
  ASSERT_NE(secret, nullptr);
  EXPECT_EQ(secret(), 4711);

  // Names are exact strings; an unknown name or ordinal is error 127.
  for (const char* missing : {"Add", "_add@8", "_Add@4", "multiply", ""}) {
    // Unlike module names, export names keep their case, and the decoration is part of the name:
    // "Add" and "_Add@4" both miss "_Add@8".
    EXPECT_EQ(proc::FindExport(h, missing), nullptr) << missing;
    EXPECT_EQ(proc::LastError(), proc::kErrorProcNotFound);
  }
  // Ordinal 1 is unknown although 3 and 7 exist, so an ordinal is a number stored with the export
  // and no position in the table.
  for (uint32_t ordinal : {0u, 1u, 8u}) {
    EXPECT_EQ(proc::FindExport(h, ordinal), nullptr) << ordinal;
    EXPECT_EQ(proc::LastError(), proc::kErrorProcNotFound);
  }
  EXPECT_TRUE(proc::FreeModule(h));
  EXPECT_EQ(proc::FindExport(h, "_Add@8"), nullptr);  // a freed handle has nothing
}

TEST_F(ModuleTest, FileNamesAreDosPathsOfTheRealFiles) {
  proc::ModuleHandle h = proc::LoadModule("countmod");
  ASSERT_NE(h, nullptr);
  std::string dos = proc::ModuleFileName(h);
  ASSERT_GT(dos.size(), 3u);
  EXPECT_EQ(dos[1], ':');
  // The spelling is that of the file on disk, not the "countmod" the load asked for.
  EXPECT_EQ(dos.substr(dos.rfind('\\') + 1), "CountMod.so");
  EXPECT_EQ(proc::dos::ToHost(dos), TestsFolder() + "/CountMod.so");

  // The module finds itself through its own handle.
  auto ownPath = reinterpret_cast<PathFn>(proc::FindExport(h, "OwnPath"));
  ASSERT_NE(ownPath, nullptr);
  char buffer[260];
  ownPath(buffer, sizeof buffer);
  EXPECT_EQ(buffer, dos);
  char tiny[8];
  // Seven characters leave the last of the 8 bytes for the terminating zero, which the result does
  // not count.
  EXPECT_EQ(ownPath(tiny, sizeof tiny), 7);  // cut to the buffer

  // No module: the program itself.
  EXPECT_EQ(proc::dos::ToHost(proc::ModuleFileName(nullptr)), ReadLink("/proc/self/exe"));
  EXPECT_TRUE(proc::FreeModule(h));
  EXPECT_EQ(proc::ModuleFileName(h), "");
  EXPECT_EQ(proc::LastError(), proc::kErrorModuleNotFound);
}

TEST_F(ModuleTest, FailedLoadsGiveWindowsErrors) {
  struct Case {
    const char* name;
    uint32_t error;
    Strings log;
  };
  // A name with a folder is looked for in that folder alone: C:\COUNTMOD.DLL fails although plain
  // COUNTMOD would be found. FAILMOD is the one case that gets as far as its attach, hence the
  // only log entry.
  const Case cases[] = {
      {"FAILMOD.DLL", proc::kErrorDllInitFailed, {"fail-attach"}},
      {"NOSUCHMOD", proc::kErrorModuleNotFound, {}},
      {"Z:\\NOWHERE\\COUNTMOD.DLL", proc::kErrorModuleNotFound, {}},
      {"C:\\COUNTMOD.DLL", proc::kErrorModuleNotFound, {}},
      {"PLAIN.DLL", proc::kErrorBadExeFormat, {}},
      {"", proc::kErrorModuleNotFound, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proc::LoadModule(c.name), nullptr) << c.name;
    EXPECT_EQ(proc::LastError(), c.error) << c.name;
    EXPECT_EQ(TakeLog(), c.log) << c.name;
  }
  EXPECT_EQ(proc::FindModule("FAILMOD"), nullptr);
}

TEST_F(ModuleTest, LinkedModulesAttachFirstAndDetachLast) {
  proc::ModuleHandle user = proc::LoadModule("USERMOD.DLL");
  ASSERT_NE(user, nullptr) << proc::LastError();
  // The linked module comes first, so it is ready when the attach of its user runs.
  EXPECT_EQ(TakeLog(), (Strings{"base-attach", "user-attach"}));
  proc::ModuleHandle base = proc::FindModule("BASEMOD");
  ASSERT_NE(base, nullptr);
  // A load of the linked module by name only counts a reference.
  EXPECT_EQ(proc::LoadModule("BaseMod"), base);
  // BASEMOD had two references, one held by USERMOD and one from the load above. This gives back
  // the second, so the call through USERMOD below still works.
  EXPECT_TRUE(proc::FreeModule(base));
  auto value = reinterpret_cast<IntFn>(proc::FindExport(user, 1u));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 42);
  // Freeing USERMOD also drops its reference to BASEMOD. That was the last one, so BASEMOD
  // detaches after its user.
  EXPECT_TRUE(proc::FreeModule(user));
  EXPECT_EQ(TakeLog(), (Strings{"user-detach", "base-detach"}));
  EXPECT_EQ(proc::FindModule("BASEMOD"), nullptr);

  // Loaded first by itself, the linked module stays while the module that links it lives.
  base = proc::LoadModule("BASEMOD");
  user = proc::LoadModule("USERMOD");
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(proc::FreeModule(base));
  EXPECT_EQ(TakeLog(), (Strings{"base-attach", "user-attach"}));
  EXPECT_TRUE(proc::FreeModule(user));
  EXPECT_EQ(TakeLog(), (Strings{"user-detach", "base-detach"}));

  // A linked module that refuses fails the load of the module that links it.
  setenv("TESTMOD_FAIL_BASE", "1", 1);
  EXPECT_EQ(proc::LoadModule("USERMOD"), nullptr);
  EXPECT_EQ(proc::LastError(), proc::kErrorDllInitFailed);
  // No "user-attach" here: USERMOD is never entered once the module it links has refused.
  EXPECT_EQ(TakeLog(), Strings{"base-attach"});
  EXPECT_EQ(proc::FindModule("USERMOD"), nullptr);
  EXPECT_EQ(proc::FindModule("BASEMOD"), nullptr);
}

namespace builtin {

int g_attaches = 0;
int g_detaches = 0;
// Makes Attach refuse; the call is counted all the same.
bool g_refuse = false;
int Open() { return 11; }
int Send() { return 22; }
bool Attach(proc::ModuleHandle) {
  ++g_attaches;
  return !g_refuse;
}
void Detach(proc::ModuleHandle) { ++g_detaches; }

// Open has no name and can be found only by its ordinal, 1; Send answers to both "IpxSend" and 9.
const proc::Export kExports[] = {{nullptr, 1, PLAT_FN(Open)}, {"IpxSend", 9, PLAT_FN(Send)}};
// The 2 is the number of entries in kExports and must change with it. The loader keeps a pointer
// to a registered descriptor, so this has to outlive every load.
const proc::ModuleDescriptor kModule = {proc::kModuleDescriptorVersion, kExports, 2, &Attach, &Detach, nullptr, nullptr};

}  // namespace builtin

TEST_F(ModuleTest, BuiltinModulesAnswerFromTheirRegisteredTable) {
  proc::RegisterBuiltinModule("NWSIPX32", &builtin::kModule);
  proc::ModuleHandle h = proc::LoadModule("NWSIPX32.DLL");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(proc::LoadModule("nwsipx32"), h);
  EXPECT_EQ(builtin::g_attaches, 1);
  EXPECT_EQ(reinterpret_cast<IntFn>(proc::FindExport(h, 1u))(), 11);
  EXPECT_EQ(reinterpret_cast<IntFn>(proc::FindExport(h, 9u))(), 22);
  EXPECT_EQ(reinterpret_cast<IntFn>(proc::FindExport(h, "IpxSend"))(), 22);
  // A built-in module has no file of its own, yet it reports a path in the system folder under its
  // bare name.
  EXPECT_EQ(proc::ModuleFileName(h), "C:\\WINDOWS\\SYSTEM\\NWSIPX32.DLL");
  EXPECT_TRUE(proc::FreeModule(h));
  // Two loads took two references, so the first free must not detach.
  EXPECT_EQ(builtin::g_detaches, 0);
  EXPECT_TRUE(proc::FreeModule(h));
  EXPECT_EQ(builtin::g_detaches, 1);

  // The registration outlives the last free: the name is still known, and the load fails only
  // because Attach now refuses.
  builtin::g_refuse = true;
  EXPECT_EQ(proc::LoadModule("NWSIPX32"), nullptr);
  EXPECT_EQ(proc::LastError(), proc::kErrorDllInitFailed);
  builtin::g_refuse = false;
}
