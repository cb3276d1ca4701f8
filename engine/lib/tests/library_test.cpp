// The engine library through the platform's module loader, loaded with dlopen by the C and
// Python examples beside its header and by this test, and linked by a C program.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lib/qtxengnt.h"
#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/proc/module.h"
#include "platform/proc/process.h"
#include "platform/root/root.h"

namespace {

namespace proc = plat::proc;

// Plants test markers in a temporary system root and checks that the built library finds them, and
// that it attaches, refuses and detaches as its loader expects. The suite's loader is tried with
// the decorated export names and dlopen with the plain ones; the example programs and the linked C
// client run as child processes, judged by output and exit code. The tests share one root, so each
// writes the files it needs before it checks them. ULBREK_BIN and ULBREK_BUILD must name the
// build's folders.
const char kTestFile[] = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

// Returns the raw system() status, so only a comparison with 0 is meaningful. The redirection is
// appended as text and binds to the last command of an && chain.
int Shell(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()); }
// The variable must be set, since a std::string cannot be built from a null pointer.
std::string Bin() { return getenv("ULBREK_BIN"); }
std::string Dos(const std::string& host) { return plat::fs::DosFromHost(host).value_or(""); }

// A failed ASSERT returns from this helper only, not from the test that called it; the test goes
// on, marked as failed.
void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Fn has to carry QTXENGNT_API: on i386 a stdcall function removes its own arguments, and a
// pointer type without the attribute would unbalance the stack.
template <class Fn>
Fn Export(proc::ModuleHandle m, const char* name) {
  return reinterpret_cast<Fn>(proc::FindExport(m, name));
}

template <class Fn>
Fn Symbol(void* library, const char* name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

struct Output {
  std::string text;
  // Stays -1 when the command could not be started, and is -1 again when a signal ended it, so
  // neither case looks like an exit code.
  int code = -1;
};
// Reads to the end of the output before pclose waits, so a child with more output than the pipe
// holds cannot block.
Output RunCommand(const std::string& command) {
  Output o;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return o;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.text.append(buf, n);
  int status = pclose(p);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// The C example and the ctypes example over the same library and files.
std::vector<Output> RunExamples(const std::string& library, const std::string& files) {
  // The files string goes into a shell command as it is, so the caller quotes the names. The
  // library comes first on both command lines.
  std::string c = getenv("ULBREK_BUILD") + std::string("/tests/qtxengnt_example ");
  std::string python = ULBREK_PYTHON_FOR_LIBRARY;
  EXPECT_NE(python, "") << "no Python for the library's architecture: scripts/setup installs libpython3.11:i386";
  return {RunCommand(c + library + " " + files + " 2>&1"),
          // The interpreter keeps its own memory at exit: no leak report of a sanitizer build.
          RunCommand("ASAN_OPTIONS=detect_leaks=0 " + python + " " + ULBREK_CTYPES_EXAMPLE + " " + library + " " +
                     files + " 2>&1")};
}

using InitInfoFn = int(QTXENGNT_API*)(QtxEngineInfo*);
using CheckFileFn = uint16_t(QTXENGNT_API*)(QtxFileCheckRecord*, QtxVirusResult*);
using CheckDriveFn = uint16_t(QTXENGNT_API*)(QtxDriveCheckRecord*, QtxDriveAreaList*, QtxVirusResult*);
using CheckMemoryFn = int(QTXENGNT_API*)(uint32_t, uint32_t, QtxMemoryAreaList*, QtxVirusResult*);
using VirusInfoFn = int(QTXENGNT_API*)(QtxVirusResult*);

// The root is made once for the suite, so files, drives.ini entries and dosmem.bin written by one
// test are still there for the next.
class EngineLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { root_ = new std::string(plat::root::MakeTestRoot()); }
  std::string Root() { return *root_; }
  static std::string* root_;
};
std::string* EngineLibrary::root_ = nullptr;

TEST_F(EngineLibrary, ExportsCheckFilesDrivesMemoryAndListRecords) {
  // A hard disk with the boot test marker, and conventional memory with the resident one.
  std::string hd = Root() + "/disks/hd.img";
  ASSERT_EQ(Shell("truncate -s 8M " + hd + " && echo 'start=63, type=6, bootable' | sfdisk " + hd), 0);
  FILE* f = fopen(hd.c_str(), "r+b");
  // The partition starts at sector 63, so its boot sector is at byte 63 * 512 = 32256 and the
  // marker at 32336, which is byte 80 of that sector.
  fseek(f, 63 * 512 + 80, SEEK_SET);
  fputs("ULBREK-BOOT-TEST", f);
  fclose(f);
  std::string ini = plat::root::HostPath("drives.ini");
  plat::ini::WriteString(ini, "C", "Bios", "0x80");
  plat::ini::WriteString(ini, "C", "Image", "hd.img");
  // The map is reloaded after both entries are written, so that C: also stands for BIOS disk 0x80
  // backed by the image.
  plat::fs::ReloadDrives();
  std::vector<char> memory(0xA0000, 0);
  // The marker lies 700 bytes into the area at 0x18000, the second in the library's table, hence
  // the infected index 1 expected below. The 20 bytes leave out the terminating zero.
  memcpy(&memory[0x18000 + 700], "ULBREK-TEST-RESIDENT", 20);
  WriteFile(Root() + "/dosmem.bin", std::string(memory.begin(), memory.end()));

  proc::ModuleHandle m = proc::LoadModule(Dos(Bin() + "/qtxengnt.so"));
  ASSERT_NE(m, nullptr) << proc::LastError();
  EXPECT_EQ(proc::ModuleExportName(m), "qtxeng95.dll");

  QtxEngineInfo info{};
  ASSERT_EQ(Export<InitInfoFn>(m, "_VTR_InitInfo@4")(&info), 1);
  // The unary plus makes a temporary value: the records are packed, and the reference parameters
  // of EXPECT_EQ cannot bind to a packed field.
  EXPECT_EQ(+info.engineVersion, 0x0423);
  EXPECT_EQ(+info.optionWord, 0x0080);
  EXPECT_EQ(+info.status, 0);
  EXPECT_GT(+info.variantCount, 0);

  WriteFile(Root() + "/c/EICAR.COM", kTestFile);
  WriteFile(Root() + "/c/CLEAN.COM", std::string(200, '\x90'));
  auto checkFile = Export<CheckFileFn>(m, "_VTR_CheckFile@8");
  QtxFileCheckRecord request{};
  QtxVirusResult result{};
  request.path = "C:\\EICAR.COM";
  request.requestOptions = 1;
  EXPECT_EQ(checkFile(&request, &result), 10);
  EXPECT_STREQ(result.name, "AV-Test-File");
  // A new record drops the size and status of the previous check; a size left over would be taken
  // as given instead of being measured.
  request = QtxFileCheckRecord{};
  request.path = "C:\\CLEAN.COM";
  EXPECT_EQ(checkFile(&request, &result), 0);
  request.path = "C:\\MISSING.COM";
  EXPECT_EQ(checkFile(&request, &result), 9);

  auto checkDrive = Export<CheckDriveFn>(m, "_VTR_CheckDrive@12");
  QtxDriveCheckRecord drive{"C:", 0};
  QtxDriveAreaList areas{};
  EXPECT_EQ(checkDrive(&drive, &areas, &result), 10);
  EXPECT_EQ(+areas.infectedIndex, 1);  // the boot sector at head 1, sector 1
  EXPECT_STREQ(result.name, "Ulbrek-Test-Boot");
  // The 0x55 is a sentinel: a drive without a disk answers 0 and leaves the status field
  // unwritten.
  QtxDriveCheckRecord noDisk{"B:", 0x55};
  EXPECT_EQ(checkDrive(&noDisk, &areas, &result), 0);
  EXPECT_EQ(+noDisk.status, 0x55);

  auto checkMemory = Export<CheckMemoryFn>(m, "_VTR_CheckMemory@16");
  QtxMemoryAreaList memList{};
  // With window 0 the progress callback sends nothing, so this runs without a window.
  EXPECT_EQ(checkMemory(0, 0, &memList, &result), 1);
  EXPECT_EQ(+memList.count, 5);
  EXPECT_EQ(+memList.infectedIndex, 1);
  EXPECT_EQ(+memList.status, 10);
  EXPECT_STREQ(result.name, "Ulbrek-Test-Resident");

  std::vector<std::string> forward, backward;
  auto first = Export<VirusInfoFn>(m, "_VTR_FirstVirusInfo@4");
  auto next = Export<VirusInfoFn>(m, "_VTR_NextVirusInfo@4");
  auto last = Export<VirusInfoFn>(m, "_VTR_LastVirusInfo@4");
  auto previous = Export<VirusInfoFn>(m, "_VTR_PreviousVirusInfo@4");
  for (int ok = first(&result); ok; ok = next(&result)) forward.push_back(result.name);
  // Each name goes in at the front, which turns the backward walk into file order, so both lists
  // must be equal.
  for (int ok = last(&result); ok; ok = previous(&result)) backward.insert(backward.begin(), result.name);
  EXPECT_EQ(forward, backward);
  EXPECT_GE(forward.size(), 4u);
  EXPECT_EQ(forward.front(), "AV-Test-File");
  EXPECT_TRUE(proc::FreeModule(m));
}

TEST_F(EngineLibrary, AttachFailsWithoutValidDatabases) {
  std::string dir = Root() + "/c/LIB";
  ASSERT_EQ(Shell("mkdir -p " + dir + " && cp " + Bin() + "/qtxengnt.so " + dir), 0);
  EXPECT_EQ(proc::LoadModule("C:\\LIB\\QTXENGNT.DLL"), nullptr);
  // This error shows that the DLL name led to the copied qtxengnt.so and that the attach itself
  // was refused, not the search for the file.
  EXPECT_EQ(proc::LastError(), proc::kErrorDllInitFailed);
  ASSERT_EQ(Shell("cp " + Bin() + "/QTXBIN.DEF " + Bin() + "/QTXMACRO.DEF " + dir), 0);
  FILE* f = fopen((dir + "/QTXBIN.DEF").c_str(), "r+b");
  fseek(f, -40, SEEK_END);
  int c = fgetc(f);
  // Seeks back because fgetc moved on by one byte, and because C requires a positioning call
  // between reading and writing an update stream. The XOR with a nonzero value is sure to change
  // the byte.
  fseek(f, -40, SEEK_END);
  fputc(c ^ 0x5A, f);
  fclose(f);
  EXPECT_EQ(proc::LoadModule("C:\\LIB\\QTXENGNT.DLL"), nullptr);  // damaged
}

TEST_F(EngineLibrary, ExamplesLoadTheLibraryAndCheckByDosAndByHostPath) {
  WriteFile(Root() + "/c/EICAR.COM", kTestFile);
  WriteFile(Root() + "/c/CLEAN.COM", std::string(200, '\x90'));
  // The same two files are named twice, by DOS path and by host path. The single quotes keep the
  // shell from eating the backslashes.
  std::string files = "'C:\\EICAR.COM' 'C:\\CLEAN.COM' '" + Root() + "/c/EICAR.COM' '" + Root() + "/c/CLEAN.COM'";
  for (const Output& o : RunExamples(Bin() + "/qtxengnt.so", files)) {
    // The code is 1 although two of the lines report a virus, so the examples do not count
    // findings as the C client does.
    EXPECT_EQ(o.code, 1) << o.text;
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = o.text.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(o.text.substr(at, nl - at));
    // One version line, four file results and one record count.
    ASSERT_EQ(lines.size(), 6u) << o.text;
    EXPECT_EQ(lines[0].rfind("engine 4.35 database ", 0), 0u) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
              (std::vector<std::string>{"10 AV-Test-File", "0 -", "10 AV-Test-File", "0 -"}));
    EXPECT_GE(atoi(lines[5].c_str() + strlen("records ")), 4) << lines[5];
  }
}

// A load cannot be refused here: without databases the library loads unattached, and every
// export says so.
TEST_F(EngineLibrary, WithoutDatabasesTheLoadSucceedsAndEveryExportAnswersFailure) {
  std::string dir = Root() + "/nodb";
  ASSERT_EQ(Shell("mkdir -p " + dir + " && cp " + Bin() + "/qtxengnt.so " + dir), 0);
  WriteFile(Root() + "/c/EICAR.COM", kTestFile);
  for (const Output& o : RunExamples(dir + "/qtxengnt.so", "'C:\\EICAR.COM'")) {
    EXPECT_EQ(o.code, 3);
    EXPECT_EQ(o.text, "not attached: status 2\n");
  }

  void* library = dlopen((dir + "/qtxengnt.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  QtxEngineInfo info{};
  EXPECT_EQ(Symbol<InitInfoFn>(library, "VTR_InitInfo")(&info), 0);
  EXPECT_EQ(+info.status, 2);  // QTXBIN.DEF is missing
  QtxFileCheckRecord request{};
  QtxVirusResult result{};
  request.path = "C:\\EICAR.COM";
  EXPECT_EQ(Symbol<CheckFileFn>(library, "VTR_CheckFile")(&request, &result), 6);
  QtxDriveCheckRecord drive{"C:", 0};
  QtxDriveAreaList areas{};
  EXPECT_EQ(Symbol<CheckDriveFn>(library, "VTR_CheckDrive")(&drive, &areas, &result), 6);
  QtxMemoryAreaList memory{};
  // The return value 0 is the same as for clean memory; only the status in the list tells the two
  // apart.
  EXPECT_EQ(Symbol<CheckMemoryFn>(library, "VTR_CheckMemory")(0, 0, &memory, &result), 0);
  EXPECT_EQ(+memory.status, 6);
  for (const char* name : {"VTR_FirstVirusInfo", "VTR_LastVirusInfo", "VTR_NextVirusInfo", "VTR_PreviousVirusInfo"}) {
    // Cleared on each pass, so a status 6 must come from this call and not from the one before.
    result = QtxVirusResult{};
    EXPECT_EQ(Symbol<VirusInfoFn>(library, name)(&result), 0) << name;
    EXPECT_EQ(+result.status, 6) << name;
  }
  // The refused library is not in the loader's table, though the dlopen handle is still valid and
  // its exports still answer.
  EXPECT_EQ(proc::FindModule("QTXENGNT"), nullptr);
  dlclose(library);
}

// dlopen enters the library in the loader's table and attaches it; dlclose detaches and
// unloads it. While the loader holds it too, dlclose leaves it to the loader.
TEST_F(EngineLibrary, DlopenAttachesAndDlcloseDetaches) {
  std::string path = Bin() + "/qtxengnt.so";
  // The second round shows that a detach leaves nothing behind that would stop a new attach.
  for (int round = 0; round < 2; ++round) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    proc::ModuleHandle m = proc::FindModule("QTXENGNT");
    ASSERT_NE(m, nullptr) << round;
    EXPECT_EQ(proc::ModuleExportName(m), "qtxeng95.dll");
    QtxEngineInfo info{};
    EXPECT_EQ(Symbol<InitInfoFn>(library, "VTR_InitInfo")(&info), 1);
    EXPECT_EQ(+info.status, 0);
    dlclose(library);
    EXPECT_EQ(proc::FindModule("QTXENGNT"), nullptr) << round;
    // RTLD_NOLOAD gives a handle only for a library still in memory, so null proves that dlclose
    // unloaded it.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
  }

  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  // Loaded before the dlclose, so the loader already has its own hold when the dlopen handle goes.
  proc::ModuleHandle m = proc::LoadModule(Dos(path));
  ASSERT_EQ(m, proc::FindModule("QTXENGNT"));
  dlclose(library);
  auto initInfo = Export<InitInfoFn>(m, "_VTR_InitInfo@4");
  ASSERT_NE(initInfo, nullptr);
  QtxEngineInfo info{};
  EXPECT_EQ(initInfo(&info), 1) << "still attached for the loader";
  EXPECT_TRUE(proc::FreeModule(m));
  EXPECT_EQ(proc::FindModule("QTXENGNT"), nullptr);
}

TEST_F(EngineLibrary, ACProgramLinksTheLibrary) {
  WriteFile(Root() + "/c/EICAR.COM", kTestFile);
  WriteFile(Root() + "/c/CLEAN.COM", std::string(100, 'A'));
  std::string client = getenv("ULBREK_BUILD") + std::string("/tests/qtxengnt_c_client");
  std::string out = Root() + "/client.txt";
  int rc = system((client + " 'C:\\EICAR.COM' 'C:\\CLEAN.COM' > " + out).c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  // One infected file gives 1; the client would exit with 101 if the library had not attached and
  // listed no records.
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  FILE* f = fopen(out.c_str(), "r");
  // Zeroed and read one byte short, so the text is terminated whatever its length.
  char text[256] = {};
  fread(text, 1, sizeof text - 1, f);
  fclose(f);
  EXPECT_STREQ(text, "10 AV-Test-File\n0 -\n");
}

}  // namespace
