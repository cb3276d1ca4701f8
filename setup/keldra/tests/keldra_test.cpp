// KELDRA driven as an installer drives it: a scan dialog from its resources, taken over by
// SubClassDlg, ended by the button KELDRA presses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/proc/module.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"
#include "platform/ui/ui.h"
#include "setup/keldra/keldra.h"

namespace {

namespace ui = plat::ui;
namespace automation = plat::ui::automation;
namespace proc = plat::proc;

// The standard anti-virus test string, reported as AV-Test-File in the messages below. The doubled
// backslash is C++ escaping, so a single one reaches the files.
const char kTestFile[] = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

// Binary mode keeps the bytes exactly as given. A failed ASSERT leaves only this helper, and the
// calling test carries on.
void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

using SubClassFn = ui::WndProc(PLAT_STDCALL*)(const char*, ui::Hwnd, uint32_t, ui::Wparam, ui::Lparam);

// What the installer's own dialog procedure does: hand the dialog over once it exists, end it
// with the button KELDRA presses, and ask whether a virus was found.
struct Installer {
  // These are static because a dialog procedure is a plain function pointer and carries no object;
  // RunScan sets the name and resets the result before each dialog.
  static SubClassFn subClass;
  static const char* dialogName;
  static const char* drive;
  static intptr_t infected;
  static intptr_t Proc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam) {
    if (msg == ui::WM_INITDIALOG) {
      subClass(dialogName, h, keldra::WM_SCANDLG_START, 0, reinterpret_cast<ui::Lparam>(drive));
      return 1;
    }
    if (msg == ui::WM_COMMAND) {
      // The query has to come before EndDialog, while the window can still answer it.
      infected = ui::Send(h, keldra::WM_SCANDLG_QUERY);
      // The low word of wp is the button's id. It becomes DialogBox's result and so what RunScan
      // returns.
      ui::EndDialog(h, static_cast<intptr_t>(wp & 0xFFFF));
      return 1;
    }
    return 0;
  }
};
SubClassFn Installer::subClass = nullptr;
const char* Installer::dialogName = nullptr;
const char* Installer::drive = "C:";
// -1 means the query was never made, which keeps it apart from the answers 0 and 1 that the tests
// expect.
intptr_t Installer::infected = -1;

class Keldra : public ::testing::Test {
 protected:
  // Runs once, so all tests here share one root and one loaded module. ULBREK_BIN must be set
  // beforehand to the folder holding KELDRA.so, as getenv's result goes straight into a
  // std::string.
  static void SetUpTestSuite() {
    root_ = new std::string(plat::root::MakeTestRoot());
    module_ = proc::LoadModule(plat::fs::DosFromHost(std::string(getenv("ULBREK_BIN")) + "/KELDRA.so").value_or(""));
    ASSERT_NE(module_, nullptr) << proc::LastError();
    // The cast is unchecked: SubClassFn must match the export's real signature and calling
    // convention.
    Installer::subClass = reinterpret_cast<SubClassFn>(proc::FindExport(module_, "SubClassDlg"));
    ASSERT_NE(Installer::subClass, nullptr);
  }
  std::string Root() { return *root_; }

  // Runs a scan dialog; answers each question dialog (template) with the button of the same
  // position in answers and records its message.
  intptr_t RunScan(const char* name, int templateId, int questionTemplate, std::vector<int> answers,
                   std::vector<std::string>* questions) {
    Installer::dialogName = name;
    Installer::infected = -1;
    // DialogBox blocks this thread until the scan dialog ends, so the questions have to be
    // answered from a second one.
    std::thread answerer([&] {
      for (int answer : answers) {
        ui::Hwnd q = automation::WaitForWindow({"", "", questionTemplate, 0, true, true});
        // When an expected question never appears the thread gives up, so the join below still
        // returns and the test sees too few messages.
        if (!q) return;
        // The text is read before the click, since the click closes the question.
        questions->push_back(automation::ItemText(q, keldra::kMessageText));
        automation::Click(q, answer);
        // Without this wait the next round could find the same window again and record its message
        // twice.
        automation::WaitGone(q);
      }
    });
    intptr_t ended = ui::DialogBox(ui::FindModule(keldra::kModuleName), templateId, 0, &Installer::Proc);
    // Joining makes the vector complete and free of concurrent writes before the test reads it.
    answerer.join();
    return ended;
  }

  static std::string* root_;
  static proc::ModuleHandle module_;
};
std::string* Keldra::root_ = nullptr;
proc::ModuleHandle Keldra::module_ = nullptr;

TEST_F(Keldra, ChecksOnlyProgramAndDocumentExtensions) {
  auto has = &keldra::HasScannableExtension;
  // The extension must match as a whole, whatever its case: B.exe counts, while .DO is too short,
  // .COMX too long, and a bare EXE has no dot.
  struct Case {
    const char* path;
    int expected;
  } cases[] = {{"C:\\REPORT.XLS", 1}, {"C:\\SETUP.OVL", 1}, {"C:\\A\\B.exe", 1}, {"C:\\X.DOT", 1},
               {"C:\\README.TXT", 0}, {"C:\\X.DO", 0},      {"EXE", 0},          {"C:\\ABC.COMX", 0}};
  for (const Case& c : cases) EXPECT_EQ(has(c.path), c.expected) << c.path;
}

TEST_F(Keldra, DriveScanAsksAtEachInfectionAndEndsWithOk) {
  std::string c = Root() + "/drive_c";
  ASSERT_EQ(system(("mkdir -p '" + c + "/SUB' '" + c + "/.HIDDEN'").c_str()), 0);
  // A program by its extension but without a test string, so it must raise no question.
  WriteFile(c + "/CLEAN.EXE", std::string("MZ") + std::string(600, '\x90'));
  WriteFile(c + "/README.TXT", kTestFile);  // not a program: never checked
  WriteFile(c + "/SUB/TEST.COM", kTestFile);
  WriteFile(c + "/SUB/Long Program Name.exe", kTestFile);
  WriteFile(c + "/.HIDDEN/EVIL.COM", kTestFile);  // a directory starting with '.' is not entered
  // The drive's disk carries the boot test marker in its boot sector.
  std::string hd = Root() + "/disks/hd.img";
  ASSERT_EQ(system(("mkdir -p " + Root() + "/disks && truncate -s 8M " + hd +
                    " && echo 'start=63, type=6, bootable' | sfdisk " + hd + " >/dev/null 2>&1")
                       .c_str()),
            0);
  FILE* f = fopen(hd.c_str(), "r+b");
  // The partition starts at sector 63, so this is 63 * 512 + 80 = 32336, byte 80 of its first
  // sector. Opening with "r+b" keeps the partition table just written.
  fseek(f, 63 * 512 + 80, SEEK_SET);
  fputs("ULBREK-BOOT-TEST", f);
  fclose(f);
  ASSERT_TRUE(plat::fs::MapDrive('C', c));
  std::string ini = plat::root::HostPath("drives.ini");
  // These entries tie drive C to BIOS disk 0x80 and the image made above; the drives are reloaded
  // afterwards so that the scan sees them.
  plat::ini::WriteString(ini, "C", "Bios", "0x80");
  plat::ini::WriteString(ini, "C", "Image", "hd.img");
  plat::fs::ReloadDrives();

  std::vector<std::string> questions;
  // One OK for each expected infection: the boot sector and the two files in SUB. OK is the answer
  // that resumes the scan.
  intptr_t ended = RunScan("my_scandrive", keldra::kScanDriveTemplate, keldra::kResumeOrCancelTemplate,
                           {keldra::kButtonOk, keldra::kButtonOk, keldra::kButtonOk}, &questions);
  EXPECT_EQ(ended, keldra::kButtonOk);
  EXPECT_EQ(Installer::infected, 1);
  const std::string resume =
      "\n\nClick Resume to continue scanning and then install QTX.\nClick Cancel to skip the rest of the scan and "
      "install QTX immediately.";
  // An ASSERT, because the lines below index three elements.
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0], "The system area of drive C: is possibly infected by Ulbrek-Test-Boot." + resume);
  // The message gives the 8.3 alias of "Long Program Name.exe", and this file comes before
  // TEST.COM.
  EXPECT_EQ(questions[1], "The file C:\\SUB\\LONGPR~1.EXE is possibly infected by AV-Test-File." + resume);
  EXPECT_EQ(questions[2], "The file C:\\SUB\\TEST.COM is possibly infected by AV-Test-File." + resume);

  // Cancel at the first question skips the rest of the scan.
  questions.clear();
  // The upper-case name must work like the lower-case one used above.
  ended = RunScan("MY_SCANDRIVE", keldra::kScanDriveTemplate, keldra::kResumeOrCancelTemplate,
                  {keldra::kButtonCancel}, &questions);
  EXPECT_EQ(ended, keldra::kButtonCancel);
  // RunScan had reset this to -1, so the 1 shows that a cancelled scan still reports what it had
  // found.
  EXPECT_EQ(Installer::infected, 1);
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(Keldra, MemoryInfectionEndsWithAbortAndCleanMemoryWithOk) {
  // 0xA0000 bytes are 640 KB, the size of DOS conventional memory.
  std::vector<char> memory(0xA0000, 0);
  WriteFile(Root() + "/dosmem.bin", std::string(memory.begin(), memory.end()));
  std::vector<std::string> questions;
  // With no answers given, a question here would be left standing; clean memory has to end the
  // dialog by itself.
  EXPECT_EQ(RunScan("MY_SCANMEMORY", keldra::kScanMemoryTemplate, keldra::kExitTemplate, {}, &questions),
            keldra::kButtonOk);
  EXPECT_EQ(Installer::infected, 0);

  // Copies the 20 characters without the terminating zero to offset 99004. The image file must
  // then be written again, as the scan does not see this vector.
  memcpy(&memory[0x18000 + 700], "ULBREK-TEST-RESIDENT", 20);
  WriteFile(Root() + "/dosmem.bin", std::string(memory.begin(), memory.end()));
  EXPECT_EQ(RunScan("MY_SCANMEMORY", keldra::kScanMemoryTemplate, keldra::kExitTemplate, {keldra::kButtonAbort},
                    &questions),
            keldra::kButtonAbort);
  EXPECT_EQ(Installer::infected, 1);
  // The clean run added nothing to the vector, so the single entry belongs to the second run.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "Memory is possibly infected by Ulbrek-Test-Resident and Ulbrek QTX can therefore not be installed.");
}

TEST_F(Keldra, OtherDialogsAreLeftAlone) {
  ui::Hwnd h = ui::CreateDialog(ui::FindModule(keldra::kModuleName), keldra::kExitTemplate, 0, &Installer::Proc);
  ASSERT_NE(h, 0u);
  // Taken after creation, so the comparison covers the MY_OTHER call alone.
  ui::WndProc before = ui::GetWindowProc(h);
  // Even for a name it does not handle, the export must return a procedure.
  EXPECT_NE(Installer::subClass("MY_OTHER", h, keldra::WM_SCANDLG_START, 0, 0), nullptr);
  EXPECT_EQ(ui::GetWindowProc(h), before);
  ui::DestroyWindow(h);
}

}  // namespace
