// qtxmsg loaded by name, its template found through the registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/callconv.h"
#include "platform/proc/dos_paths.h"
#include "platform/proc/module.h"
#include "platform/registry/registry.h"
#include "platform/root/root.h"

namespace proc = plat::proc;
namespace reg = plat::registry;

namespace {

using InitFn = int32_t(PLAT_STDCALL*)();
using ControlFn = uint32_t(PLAT_STDCALL*)(const char**, const char**);
using MessagesFn = void(PLAT_STDCALL*)(const char**, const char**, const char**, const char**, const char**,
                                         const char**, const char**);
using ExitFn = void(PLAT_STDCALL*)();
using VersionFn = uint16_t(PLAT_STDCALL*)();

// A marker for pointers the module left alone.
const char* const kUntouched = "untouched";

// Loads the module afresh for each test and calls it only through its exported names, as a host
// would. The registry key stays open for the whole test, so that a test can change the value
// between calls to init_.
class QtxmsgTest : public ::testing::Test {
 protected:
  // One root for the whole program: the module keeps its own view of the root once it has one.
  static void SetUpTestSuite() { root_ = plat::root::MakeTestRoot(); }
  void SetUp() override {
    // Needs ULBREK_BIN in the environment; the host path is converted to the DOS form before
    // loading.
    module_ = proc::LoadModule(proc::dos::FromHost(std::string(getenv("ULBREK_BIN")) + "/qtxmsg.so"));
    ASSERT_NE(module_, nullptr);
    init_ = reinterpret_cast<InitFn>(proc::FindExport(module_, "_VTR_MSG_Init@0"));
    control_ = reinterpret_cast<ControlFn>(proc::FindExport(module_, "_VTR_MSG_Control@8"));
    messages_ = reinterpret_cast<MessagesFn>(proc::FindExport(module_, "_VTR_MSG_Messages@28"));
    exit_ = reinterpret_cast<ExitFn>(proc::FindExport(module_, "_VTR_MSG_Exit@0"));
    version_ = reinterpret_cast<VersionFn>(proc::FindExport(module_, "_VTR_MSG_InterfaceVersion@0"));
    // Stops the test here, before a missing export is called through a null pointer.
    ASSERT_TRUE(init_ && control_ && messages_ && exit_ && version_);
    ASSERT_EQ(reg::CreateKey(reg::kCurrentUser, "Software\\ULBREK\\QTX", reg::kAllAccess, &key_), reg::kOk);
  }
  void TearDown() override {
    // The next test must start without the value, because one of them checks exactly that case.
    reg::DeleteValue(key_, "QTXMSG");
    reg::CloseKey(key_);
    proc::FreeModule(module_);
  }
  void WriteTemplate(const std::string& text) {
    std::filesystem::create_directories(root_ + "/c/NET");
    // Binary mode keeps CR and LF exactly as the test wrote them, and "w" replaces an earlier
    // template.
    FILE* f = fopen((root_ + "/c/NET/qtx.msg").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  // The seven texts; kUntouched where qtxmsg wrote nothing.
  std::vector<std::string> Texts() {
    const char* t[7] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    messages_(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    // Copies the texts, so the result outlives a later exit_ call.
    return std::vector<std::string>(t, t + 7);
  }

  static inline std::string root_;
  proc::ModuleHandle module_ = nullptr;
  reg::Key key_ = 0;
  InitFn init_;
  ControlFn control_;
  MessagesFn messages_;
  ExitFn exit_;
  VersionFn version_;
};

TEST_F(QtxmsgTest, NoTemplateWithoutAUsableValueOrFile) {
  EXPECT_EQ(version_(), 1);
  // The template exists from the start, so each 0 below comes from the registry value alone.
  WriteTemplate("@KEY_DEL@=NO\n");
  EXPECT_EQ(init_(), 0) << "no value";
  reg::SetDword(key_, "QTXMSG", 1);
  EXPECT_EQ(init_(), 0) << "not a string";
  reg::SetString(key_, "QTXMSG", "");
  EXPECT_EQ(init_(), 0) << "empty";
  reg::SetString(key_, "QTXMSG", "C:\\ELSEWHERE");
  EXPECT_EQ(init_(), 0) << "no file";
  // No separator, a closing backslash, and forward slashes in lower case must all lead to the same
  // file.
  for (const char* folder : {"C:\\NET", "C:\\NET\\", "c:/net/"}) {
    reg::SetString(key_, "QTXMSG", folder);
    EXPECT_EQ(init_(), 1) << folder;
    // 0x8 is kSwNoDelete, from the one line "@KEY_DEL@=NO". Null pointers are allowed when only
    // the switches are wanted.
    EXPECT_EQ(control_(nullptr, nullptr), 0x8u);
  }
}

TEST_F(QtxmsgTest, HandsOutWhatTheTemplateGaveUntilExit) {
  reg::SetString(key_, "QTXMSG", "C:\\NET");
  WriteTemplate("; forced by the administrator\r\n@REP_NAM@=C:\\LOGS\\SCAN.RPT\r\n@KEY_ABT@=NO\r\n"
                "@HIVI@Network alert\r\n#INFILE\r\nCall 555-0100\r\nat once\r\n#END\r\nGeneral text\r\n");
  // 3 is kReadValue (1) for the report name and switch, plus kReadText (2) for the title and
  // texts.
  ASSERT_EQ(init_(), 3);
  const char* report = kUntouched;
  const char* move = kUntouched;
  EXPECT_EQ(control_(&report, &move), 0x4u);
  EXPECT_STREQ(report, "C:\\LOGS\\SCAN.RPT");
  // Compares addresses, not characters: with no "@MOV_DIR@=" line the pointer itself must be
  // unchanged.
  EXPECT_EQ(move, kUntouched);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Network alert", kUntouched, kUntouched, kUntouched,
                                               "Call 555-0100\r\nat once", kUntouched, "General text"}));
  exit_();
  EXPECT_EQ(Texts(), std::vector<std::string>(7, kUntouched));
  // After exit_ the old pointer refers to a released string, so it is set again before the next
  // check.
  report = kUntouched;
  control_(&report, &move);
  EXPECT_EQ(report, kUntouched);

  // A syntax error: -1, and what was read stays held until Exit.
  WriteTemplate("#INRAM\nIn memory\n#INBS\n");
  // "#INBS" arrives while "#INRAM" is still open, which is the syntax error.
  EXPECT_EQ(init_(), -1);
  EXPECT_EQ(control_(nullptr, nullptr), 0u);
  EXPECT_EQ(Texts()[1], "In memory");
  EXPECT_EQ(Texts()[0], kUntouched);
  exit_();
  EXPECT_EQ(Texts()[1], kUntouched);
}

}  // namespace
