// The infection dialogs: virus names, the virus-found texts with the administrator's
// template, the results dialog and its self-close, the memory check.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/shell.h"
#include "scanner/dialogs/infection_dialogs.h"
#include "scanner/options/alert_template.h"
#include "scanner/scheduler/scheduler.h"
#include "scanner/tests/dialogs_test_support.h"
#include "scanner/tests/scan_test_support.h"

namespace qtx::testing {
namespace {

using InfectionDialogs = DialogTest;

// Runs dlg modally here while look() reads it on another thread; look() ends it.
intptr_t RunModal(plat::fw::CDialog& dlg, int templateId, const std::function<void(ui::Hwnd)>& look) {
  // DoModal blocks its caller until the dialog ends, so the thread that will find and answer the
  // dialog has to be running first.
  std::thread driver([&] {
    ui::Hwnd d = at::WaitForWindow(ModalDialog(templateId));
    ASSERT_NE(d, 0u);
    look(d);
  });
  intptr_t r = dlg.DoModal();
  // Joined before returning, so whatever look() captured by reference outlives the thread, and
  // values it wrote can be read by the caller without a lock.
  driver.join();
  return r;
}

// Turns the icon handle into its resource name, so that a test can compare it with a file name.
std::string IconOf(ui::Hwnd dlg, int id) {
  return ui::IconResourceName(static_cast<ui::Icon>(ui::SendDlgItemMessage(dlg, id, ui::STM_GETICON)));
}

void SetAlertTexts(const char* boot, const char* file) {
  // Cleared first, so that a null argument means no text at all and not the one a previous case
  // left.
  ClearAlertTexts();
  // Entry 3 is the text for boot viruses and entry 4 the one for files; the others stay null.
  const char* texts[kAlertTextCount] = {};
  texts[3] = boot;
  texts[4] = file;
  CopyAlertMessages(texts);
}

TEST_F(InfectionDialogs, DecorateVirusName) {
  struct Case {
    const char* name;
    int moreSpecific;
    const char* shown;
  };
  // The tag in brackets picks the wording. MoreSpecificNames changes [P] from "related" to "(New
  // variant)". Whatever follows [G] is dropped, [B] replaces the name but keeps the 1 of "Boot1",
  // and an unknown tag such as [x] leaves the name untouched.
  const Case cases[] = {
      {"Abc[P]", 0, "Abc related"},
      {"Abc[P]", 1, "Abc (New variant)"},
      {"Abc[G]", 0, "Abc Possible unknown virus found"},
      {"Abc[G]tail", 0, "Abc Possible unknown virus found"},
      {"Boot1[B]", 0, "Systemvirus unknown type1"},
      {"[B]", 0, "Systemvirus unknown type"},
      {"Plain", 0, "Plain"},
      {"Abc[x]", 0, "Abc[x]"},
  };
  for (const Case& c : cases) {
    // The switch is set in the options of the current run, where the decoration looks for it, not
    // in the stored ones.
    g_scanRun.options.additional.MoreSpecificNames = c.moreSpecific;
    std::string text = c.name;
    DecorateVirusName(text);
    EXPECT_EQ(text, c.shown) << c.name << " " << c.moreSpecific;
  }
}

// A location holding a colon takes the file text, one without takes the boot text, and if the
// chosen text is null the built-in sentence is shown even though the other one is set.
TEST_F(InfectionDialogs, VirusFoundTextsFromTheTemplate) {
  const std::string longText(300, 'x');
  struct Case {
    const char* location;
    const char* bootText;
    const char* fileText;
    std::string shown;
  };
  // The location is split at its last "->" and the blanks around the arrow stay: "D:\A.EXE -> Abc"
  // gives "D:\A.EXE " and " Abc", hence the double blanks in "D:\A.EXE  found:  Abc". With two
  // arrows, "C:-> Master Boot Sector " is the place and " Boot1" the virus. Without an arrow the
  // virus part is empty. A text lacking @LOC@ is shown as it stands, with @VIR@ not replaced.
  const Case cases[] = {
      {"D:\\A.EXE -> Abc", nullptr, nullptr, "Possible virus found in: D:\\A.EXE -> Abc"},
      {"D:\\A.EXE -> Abc", nullptr, "Virus in @LOC@ found: @VIR@", "Virus in D:\\A.EXE  found:  Abc"},
      {"D:\\A.EXE -> Abc", nullptr, "@LOC@: @VIR@", "D:\\A.EXE "},
      {"D:\\A.EXE -> Abc", nullptr, "Found @VIR@!", "Found @VIR@!"},
      // A boot area of a known virus holds ":" and takes the file text.
      {"C:-> Master Boot Sector -> Boot1", "boot", "Boot @LOC@ has @VIR@", "Boot C:-> Master Boot Sector  has  Boot1"},
      {"Systemvirus unknown type1", "Boot virus @LOC@ here", "file", "Boot virus Systemvirus unknown type1 here"},
      {"Systemvirus unknown type1", "@LOC@ is @VIR@ !", nullptr, "Systemvirus unknown type1 is  !"},
      {"Systemvirus unknown type1", nullptr, "file", "Possible virus found in: Systemvirus unknown type1"},
      {"D:\\A.EXE -> Abc", nullptr, longText.c_str(), std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SetAlertTexts(c.bootText, c.fileText);
    CVirusFoundDlg dlg(c.location);
    intptr_t r = RunModal(dlg, kVirusFoundDlgTemplate, [&](ui::Hwnd d) {
      EXPECT_EQ(ui::GetWindowText(d), "Possible virus found");
      EXPECT_EQ(at::ItemText(d, kIdcVirusMessage), c.shown);
      EXPECT_EQ(IconOf(d, kIdcVirusIcon), "virus_found.ico");
      // The buttons to delete and to move the file exist in the template but must stay hidden;
      // Cancel is offered since no main window owns the dialog.
      EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcVirusDeleteFile)));
      EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcVirusMoveFile)));
      EXPECT_TRUE(ui::IsWindowVisible(ui::GetDlgItem(d, ui::IDCANCEL)));
      at::Click(d, ui::IDOK);
    });
    EXPECT_EQ(r, 1);
  }
  // The cut stays in the program's copy.
  EXPECT_EQ(std::strlen(g_alertTexts[4]), 255u);
}

// Cancel and Esc both answer 2, which means stop; OK answers 1, which means go on.
TEST_F(InfectionDialogs, VirusFoundAnswersAndTheNoAbortSwitch) {
  CVirusFoundDlg stop("D:\\A.EXE -> Abc");
  EXPECT_EQ(RunModal(stop, kVirusFoundDlgTemplate, [](ui::Hwnd d) { at::Click(d, ui::IDCANCEL); }), 2);
  CVirusFoundDlg escape("D:\\A.EXE -> Abc");
  EXPECT_EQ(RunModal(escape, kVirusFoundDlgTemplate, [](ui::Hwnd d) { at::PressKey(d, ui::VK_ESCAPE); }), 2);

  // Set before the third dialog is built, so that only this one runs under the switch.
  g_msgSwitches = alerts::msg::kSwNoAbort;
  CVirusFoundDlg only("D:\\A.EXE -> Abc");
  EXPECT_EQ(RunModal(only, kVirusFoundDlgTemplate,
                     [](ui::Hwnd d) {
                       EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, ui::IDCANCEL)));
                       // Neither Esc, the close box nor a stray Cancel command answers "stop".
                       at::PressKey(d, ui::VK_ESCAPE);
                       at::Close(d);
                       // A disabled button cannot be clicked, so the command is posted straight to
                       // the dialog to show that its handler refuses it as well.
                       ui::Post(d, ui::WM_COMMAND, ui::IDCANCEL);
                       // The key, the close and the command are only queued so far. Without
                       // waiting for them to be handled, the window would still be there whatever
                       // the dialog did with them.
                       ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
                       EXPECT_TRUE(ui::IsWindow(d));
                       at::Click(d, ui::IDOK);
                     }),
            1);
}

TEST_F(InfectionDialogs, VirusFoundOwnedByTheMainWindowOnlyContinues) {
  ui::CreateParams p;
  p.cls = "Static";
  p.title = "Ulbrek QTX for Windows 95";
  p.style = ui::WS_POPUP | ui::WS_VISIBLE;
  ui::Hwnd main = ui::CreateWindow(p);
  ASSERT_NE(main, 0u);
  // Registering a main window is what gives the dialog an owner, and with an owner Cancel is
  // hidden and Esc does nothing, without the no-abort switch being needed.
  ui::SetMainWindow(main);
  CVirusFoundDlg dlg("D:\\A.EXE -> Abc");
  EXPECT_EQ(RunModal(dlg, kVirusFoundDlgTemplate,
                     [&](ui::Hwnd d) {
                       EXPECT_EQ(ui::GetOwner(d), main);
                       EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, ui::IDCANCEL)));
                       EXPECT_EQ(at::ItemText(d, ui::IDOK), "OK");
                       at::PressKey(d, ui::VK_ESCAPE);
                       ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
                       EXPECT_TRUE(ui::IsWindow(d));
                       at::Click(d, ui::IDOK);
                     }),
            1);
  // Unregistered before it is destroyed, so that no later dialog takes a dead window as its owner.
  ui::SetMainWindow(0);
  ui::DestroyWindow(main);
}

TEST_F(InfectionDialogs, ResultsByRunResult) {
  struct Case {
    ScanResult runResult;
    const char* title;  // alert title text, if any
    const char* general;
    const char* icon;
    const char* shownTitle;
    const char* shown;
  };
  // The administrator's title and general text replace the standard ones only when a virus was
  // found: the stopped run has "T" and "G" set and still shows the standard wording. A failed run
  // carries the virus icon too.
  const Case cases[] = {
      {ScanResult::kFailed, nullptr, nullptr, "virus_found.ico", "Scanning results",
       "An error occured during the scan!"},
      {ScanResult::kStopped, "T", "G", "no_virus_found.ico", "Scanning results",
       "No viruses were found in the scanned areas"},
      {ScanResult::kDone, nullptr, nullptr, "no_virus_found.ico", "Scanning results",
       "No viruses were found in the scanned areas"},
      {ScanResult::kInfected, nullptr, nullptr, "virus_found.ico", "Scanning results",
       "Possible virus found! Press 'Help' for tips on virus repair."},
      {ScanResult::kInfected, "Virus alert", "Call the help desk.", "virus_found.ico", "Virus alert",
       "Call the help desk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ClearAlertTexts();
    // The title is entry 0 and the general text entry 6 of the alert texts.
    const char* texts[kAlertTextCount] = {c.title, nullptr, nullptr, nullptr, nullptr, nullptr, c.general};
    CopyAlertMessages(texts);
    g_scanRun.runResult = c.runResult;
    CScanResultsDlg dlg;
    RunModal(dlg, kScanResultsDlgTemplate, [&](ui::Hwnd d) {
      EXPECT_EQ(ui::GetWindowText(d), c.shownTitle);
      EXPECT_EQ(at::ItemText(d, kIdcResultsMessage), c.shown);
      EXPECT_EQ(IconOf(d, kIdcResultsIcon), c.icon);
      EXPECT_EQ(at::ItemText(d, kIdcResultsHelp), "&Help");
      at::Click(d, ui::IDOK);
    });
  }
  CScanResultsDlg help;
  RunModal(help, kScanResultsDlgTemplate, [&](ui::Hwnd d) {
    // Help must leave the dialog open: the OK click after it is what ends the modal loop.
    at::Click(d, kIdcResultsHelp);
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    at::Click(d, ui::IDOK);
  });
  ASSERT_FALSE(ui::HelpCalls().empty());
  EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_KEY);
  EXPECT_EQ(ui::HelpCalls().back().keyword, "Virus detected by scanner, what to do:");
}

TEST_F(InfectionDialogs, ResultsCloseThemselvesBeforeAScheduledScan) {
  g_scanRun.runResult = ScanResult::kDone;
  // The clock counts milliseconds, the time of the next scheduled scan is in seconds.
  const int64_t now = plat::sync::Clock::NowMs() / 1000;
  struct Case {
    int scheduled;
    int64_t nextIn;
    bool closes;
  };
  // A scan due in 20 seconds or already 100 seconds overdue closes the dialog; one an hour away
  // does not, nor does a near one while scheduling is off. The clock moves on by only 5 or 10
  // seconds per case, so the hour stays far off.
  for (Case c : {Case{1, 20, true}, Case{1, -100, true}, Case{1, 3600, false}, Case{0, 20, false}}) {
    // Gives each case a number of its own in the trace: 10020, 9900, 13600 and 20.
    SCOPED_TRACE(c.scheduled * 10000 + c.nextIn);
    g_scheduledScanOn = c.scheduled;
    g_scanRun.nextScheduledScan = now + c.nextIn;
    CScanResultsDlg dlg;
    intptr_t r = RunModal(dlg, kScanResultsDlgTemplate, [&](ui::Hwnd d) {
      // The dialog must have finished setting up before the clock moves, or the five seconds could
      // pass before its timer is running.
      ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
      plat::sync::Clock::Advance(5000);
      if (c.closes) {
        EXPECT_TRUE(at::WaitGone(d));
        // The window is gone, so the checks and the click below must not touch it.
        return;
      }
      ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
      plat::sync::Clock::Advance(5000);
      ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
      EXPECT_TRUE(ui::IsWindow(d));
      at::Click(d, ui::IDOK);
    });
    // A dialog that closed itself answers like Cancel, which tells it apart from one the user
    // confirmed.
    EXPECT_EQ(r, c.closes ? ui::IDCANCEL : ui::IDOK);
  }
  g_scheduledScanOn = 0;
}

class MemoryCheck : public ScanTest {
 protected:
  // Writes a 640 KB image of zeros (0xA0000 bytes), with text at offset at unless it is null. It
  // has to be called before the dialog runs, and the text must fit between at and the end of the
  // image, as the copy is not checked.
  void WriteDosMemory(uint32_t at, const char* text) {
    std::vector<uint8_t> image(0xA0000, 0);
    if (text) std::memcpy(&image[at], text, std::strlen(text));
    FILE* f = std::fopen((root_ + "/dosmem.bin").c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
};

TEST_F(MemoryCheck, CleanMemoryEndsAtTheTimersFirstTick) {
  WriteDosMemory(0, nullptr);
  CMemCheckDlg dlg;
  intptr_t r = RunModal(dlg, kMemCheckDlgTemplate, [](ui::Hwnd d) {
    EXPECT_EQ(ui::GetWindowText(d), "Checking DOS memory...");
    EXPECT_EQ(g_memCheckWindow, d);
    EXPECT_EQ(at::Progress(ui::GetDlgItem(d, kIdcMemCheckProgress)).max, 100);
    // The check ran in the posted first tick; the dialog waits for the timer and Esc does not end it.
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    // The check is done by now, but the dialog is still waiting for its timer, so this is the
    // moment when Esc could wrongly end it.
    at::PressKey(d, ui::VK_ESCAPE);
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    EXPECT_TRUE(ui::IsWindow(d));
    EXPECT_EQ(at::Progress(ui::GetDlgItem(d, kIdcMemCheckProgress)).pos, 100);
    // Lets the timer fall due; its tick is what closes the dialog.
    plat::sync::Clock::Advance(1500);
    EXPECT_TRUE(at::WaitGone(d));
  });
  // 0 means that nothing was found and the start may go on. The global window handle must be
  // cleared together with the dialog.
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g_memCheckWindow, 0u);
}

TEST_F(MemoryCheck, AFastPropagatorInMemoryStopsTheStart) {
  WriteDosMemory(0x10000 + 40, "ULBREK-TEST-RESIDENT");
  CMemCheckDlg dlg;
  std::vector<std::string> boxes;
  intptr_t r = RunModal(dlg, kMemCheckDlgTemplate, [&](ui::Hwnd d) {
    // Four boxes: where and what, then the warnings.
    for (int i = 0; i < 4; ++i) {
      // The boxes come up one after another from inside the check, so the dialog's own handler has
      // not returned while they are open.
      ui::Hwnd box = WaitMessageBox();
      ASSERT_NE(box, 0u);
      boxes.push_back(at::ItemText(box, ui::kMessageBoxTextId));
      // A tick of the dialog's timer arrives while the check's first box is open: it is taken
      // from the queue before the click on the box, so the box's own loop hands it to the dialog,
      // which must not end before the check's verdict.
      if (i == 0) ASSERT_TRUE(ui::Post(d, ui::WM_TIMER, kMemCheckTimerId, 0));
      at::Click(box, ui::IDOK);
      // Waits until this box is gone; otherwise the next round could find the same box again and
      // record its text twice.
      ASSERT_TRUE(at::WaitGone(box));
      EXPECT_EQ(g_memCheckWindow, d) << "the dialog is still up";
    }
    // The check moved the bar until it stopped at the infected area.
    EXPECT_GT(at::Progress(ui::GetDlgItem(d, kIdcMemCheckProgress)).pos, 0);
    ASSERT_TRUE(at::WaitIdle(ui::GetWindowThread(d)));
    // After the last box the dialog still needs a tick of its timer to close, just as with clean
    // memory.
    plat::sync::Clock::Advance(1500);
    EXPECT_TRUE(at::WaitGone(d));
  });
  // 1 is the verdict that stops the start. The box texts can be compared here because RunModal has
  // already joined the thread that collected them.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Low Memory -> Ulbrek-Test-Resident", "This virus is DANGEROUS!",
                                              "Exit Windows immediately, and boot with a clean DOS diskette!",
                                              "Then run QTXLEAN C:"}));
}

}  // namespace
}  // namespace qtx::testing
