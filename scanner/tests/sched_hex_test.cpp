// The hex display of files and of the boot sectors of disk images made by the real tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/bounded.h"
#include "platform/core/tests/command_output.h"
#include "platform/fs/drives.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"
#include "platform/ui/gdi.h"
#include "platform/ui/shell.h"
#include "scanner/library/hex_display.h"
#include "scanner/run/scan_run.h"
#include "scanner/tests/disk_image_support.h"
#include "scanner/walk/engine_host.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;

// Checks the hex display at three levels: the formatting of a page by itself, the dialog on files,
// and the dialog on boot sectors of disk images. Files and images are made in a fresh test root,
// and global mode, path and drive letters tell the dialog what to show. The dialog runs on the
// test's thread while a second thread scrolls, clicks and reads its lines. Expected bytes come
// from outside tools where possible, so that the display is not checked against itself.
void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}
// The lines are separate controls with consecutive ids, from the first one on.
std::vector<std::string> Lines(ui::Hwnd d) {
  std::vector<std::string> lines;
  for (int i = 0; i < kHexLines; ++i) lines.push_back(at::ItemText(d, kIdcHexFirstLine + i));
  return lines;
}

class HexDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::root::MakeTestRoot();
    // Disks mapped by an earlier test would otherwise still answer; the test of a drive that does
    // not open relies on there being none.
    ResetDiskSlots();
    g_hexFileMode = 0;
  }
  // A file in the test root, with its DOS name.
  std::string File(const std::string& name, const std::string& bytes) {
    std::string host = root_ + "/c/" + name;
    WriteFile(host, bytes);
    // An empty name is returned if the host path has no DOS form.
    return plat::fs::DosFromHost(host).value_or("");
  }
  // Runs the dialog while `user` drives it.
  void Run(const std::function<void(ui::Hwnd)>& user) {
    std::thread t([&] {
      at::WindowQuery q;
      q.templateId = static_cast<int>(kIddHexDisplay);
      q.modal = true;
      ui::Hwnd d = at::WaitForWindow(q);
      ASSERT_NE(d, 0u);
      user(d);
      // The dialog is closed here for all callers, so a callback must leave it open.
      at::Click(d, ui::IDCANCEL);
    });
    CHexDisplayDlg dlg;
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    t.join();
  }
  // Packs the message as Windows does: the scroll code in the low word, the thumb position in the
  // high word. The codes are 1 line down, 2 page up, 3 page down and 4 thumb position. The message
  // is sent, not posted, so the new page can be read right after the call.
  static void Scroll(ui::Hwnd d, int code, int pos = 0) {
    ui::Send(d, ui::WM_VSCROLL, static_cast<ui::Wparam>(code | (pos << 16)),
             static_cast<ui::Lparam>(ui::GetDlgItem(d, kIdcHexScrollBar)));
  }
  std::string root_;
};

TEST_F(HexDisplay, PageLinesOfAShortFile) {
  std::vector<uint8_t> bytes(256, 0);
  const char text[] = "AB \x09\x0A\x0D\xFF\x00Z";
  // Leaves out the closing zero of the literal but keeps the one before Z, which makes nine bytes.
  for (size_t i = 0; i < sizeof text - 1; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
  std::string lines[kHexLines];
  FormatHexLines(bytes.data(), 0, 299, lines);
  // Tab, line feed, carriage return, 0xFF and zero all become dots in the text column; the space
  // stays.
  EXPECT_EQ(lines[0], "00000: 41 42 20 09 0A 0D FF 00 - 5A 00 00 00 00 00 00 00  AB .....Z.......");
  // Row 2 of the page, which on page 1 is offset 0x100 + 0x20 = 0x120. The last offset, 299, is
  // 0x12B, so twelve of these sixteen bytes belong to the file.
  for (int i = 0; i < 16; ++i) bytes[32 + i] = static_cast<uint8_t>(0x80 + i);
  FormatHexLines(bytes.data(), 1, 299, lines);  // a 300-byte file: ".." from 0x12C on
  EXPECT_EQ(lines[2], "00120: 80 81 82 83 84 85 86 87 - 88 89 8A 8B .. .. .. ..  "
                      "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B....");
  // A row wholly past the end keeps its offset and is filled up with dots.
  EXPECT_EQ(lines[15], "001F0: .. .. .. .. .. .. .. .. - .. .. .. .. .. .. .. ..  ................");
}

TEST_F(HexDisplay, AFileScrollsByPagesAndPrintsThePageShown) {
  std::string bytes;
  // Exactly two pages. 256 is no multiple of 26, so page 1 begins with W instead of A and cannot
  // pass for page 0.
  for (int i = 0; i < 512; ++i) bytes += static_cast<char>('A' + i % 26);
  g_hexFileMode = 1;
  plat::core::CopyBounded(g_hexFilePath, File("PAGES.BIN", bytes));
  const std::string host = root_ + "/c/PAGES.BIN";
  Run([&](ui::Hwnd d) {
    EXPECT_EQ(at::Text(d), g_hexFilePath);
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcMasterBootSector)));
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, kIdcHexDriveList)));
    // Each line's bytes as the real dump tool reads them from the file.
    for (int page : {0, 1}) {
      std::vector<std::string> lines = Lines(d);
      for (int i = 0; i < kHexLines; ++i) {
        // Cuts out the two groups of eight bytes: the first is 23 characters long after the seven
        // of the offset, the second starts with the space behind the dash. The spaces are dropped
        // next.
        std::string hex = lines[i].substr(7, 23) + lines[i].substr(32, 24);
        std::string packed;
        for (char c : hex)
          if (c != ' ') packed += static_cast<char>(tolower(c));
        // The tool prints small hex digits and a line end, hence the lower case above and the
        // added line end below.
        std::string expected = plat::core::test::CommandOutput("xxd -p -s " + std::to_string(page * 256 + i * 16) + " -l 16 " + host);
        EXPECT_EQ(packed + "\n", expected) << page << " " << i;
      }
      // A line step turns a whole page. After page 0 it leads to page 1; the second one finds no
      // further page.
      Scroll(d, 1);  // line down
    }
    EXPECT_EQ(Lines(d)[15].substr(0, 7), "001F0: ");  // the last page stays
    Scroll(d, 4, 0);  // the thumb to page 0
    EXPECT_EQ(Lines(d)[0].substr(0, 7), "00000: ");
    Scroll(d, 2);  // page up at page 0 stays
    EXPECT_EQ(Lines(d)[0].substr(0, 7), "00000: ");
    // Moves to page 1, so that the printout shows whether the current page is printed or just the
    // first.
    Scroll(d, 3);
    at::Click(d, kIdcHexPrint);
    at::WaitUntil([] { return ui::PrintedPages("") == 1; });
    at::Click(d, ui::IDHELP);
    at::WaitUntil([] { return !ui::HelpCalls().empty(); });
  });
  std::vector<ui::DrawOp> printed = ui::PrintedOps("");
  std::vector<std::string> texts;
  for (const ui::DrawOp& op : printed)
    if (op.kind == ui::DrawOp::kText) texts.push_back(op.text);
  // One heading and the sixteen lines of the page.
  ASSERT_EQ(texts.size(), 17u);
  // The heading has room for 49 characters of the path, followed by the page size and the file
  // size.
  EXPECT_EQ(texts[0], std::string(g_hexFilePath).substr(0, 49) + " (256 of 512 bytes)");
  EXPECT_EQ(texts[1].substr(0, 7), "00100: ");
  EXPECT_EQ(ui::HelpCalls().back().keyword, "Display Files:");
}

TEST_F(HexDisplay, AnEmptyFileAndOneThatDoesNotOpen) {
  g_hexFileMode = 1;
  plat::core::CopyBounded(g_hexFilePath, File("EMPTY.BIN", ""));
  Run([&](ui::Hwnd d) {
    // The offset is cut off, as it differs from line to line.
    for (const std::string& line : Lines(d)) EXPECT_EQ(line.substr(7), ".. .. .. .. .. .. .. .. - .. .. .. .. .. .. .. ..  ................");
  });
  plat::core::CopyBounded(g_hexFilePath, "C:\\NOT\\THERE.BIN");
  std::thread user([] {
    at::WindowQuery q;
    // Without a template id the query takes the first modal window, which is the message box; with
    // the id set it then finds the dialog.
    q.modal = true;
    ui::Hwnd box = at::WaitForWindow(q);
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(ui::IsMessageBox(box));
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "Can't open this file, hexdump not possible!");
    at::Click(box, ui::IDOK);
    q.templateId = static_cast<int>(kIddHexDisplay);
    ui::Hwnd d = at::WaitForWindow(q);
    ASSERT_NE(d, 0u);
    // A file that did not open leaves the line blank, unlike an empty one, which shows the double
    // dots.
    EXPECT_EQ(at::ItemText(d, kIdcHexFirstLine), "");
    at::Click(d, ui::IDCANCEL);
  });
  // Opened directly, because Run's driver would wait for the dialog while the message box still
  // wants its answer.
  CHexDisplayDlg dlg;
  dlg.DoModal();
  user.join();
}

TEST_F(HexDisplay, TheBootSectorsOfAHardDiskAndADiskette) {
  const std::string hd = root_ + "/disks/hd.img", a = root_ + "/disks/a.img";
  ASSERT_EQ(Shell("truncate -s 20M " + hd), 0);
  ASSERT_EQ(Shell("echo 'start=63, type=6, bootable' | sfdisk " + hd), 0);
  // The file system starts at sector 63, where the partition entry points, so the partition has a
  // boot sector of its own.
  ASSERT_EQ(Shell("mkfs.fat -F 16 --offset 63 " + hd + " 9000"), 0);
  ASSERT_EQ(Shell("mformat -C -f 1440 -i " + a + " ::"), 0);
  Patch(hd, 63 * 512 + 0x40, "ULBREK-HEXTEST!!");
  Patch(a, 0x50, "DISKETTE BOOT\x09\x0A\xFF");
  MapDisk('A', "c", "a.img", 0, "removable");
  MapDisk('C', "c", "hd.img", 0x80, "fixed");
  plat::core::CopyBounded(g_knownDriveLetters, "ACD");
  ASSERT_TRUE(ReadDriveSector("A:", 0));
  ASSERT_TRUE(ReadDriveSector("C:", 0));  // the frame's first read: the master boot record
  Run([&](ui::Hwnd d) {
    EXPECT_EQ(at::Text(d), "Display Master Boot Sector");
    EXPECT_EQ(at::CheckState(ui::GetDlgItem(d, kIdcMasterBootSector)), ui::BST_CHECKED);
    EXPECT_FALSE(at::Enabled(ui::GetDlgItem(d, kIdcHexDriveList)));
    EXPECT_EQ(at::Items(ui::GetDlgItem(d, kIdcHexDriveList)), (std::vector<std::string>{"A:", "C:", "D:"}));
    // The partition table starts at 0x1BE, in the second half of the sector, so it needs page 1.
    Scroll(d, 1);
    // The partition table's entry as sfdisk wrote it: active, type 6, from sector 63.
    EXPECT_EQ(Lines(d)[12].substr(0, 16), "001C0: 01 00 06 ");
    // The boot signature 55 AA fills the last two bytes of the sector.
    EXPECT_EQ(Lines(d)[15], "001F0: 00 00 00 00 00 00 00 00 - 00 00 00 00 00 00 55 AA  ..............U\xAA");

    const std::string partition = "00040: 55 4C 42 52 45 4B 2D 48 - 45 58 54 45 53 54 21 21  ULBREK-HEXTEST!!";
    at::Click(d, kIdcSystemBootSector);
    // The sector is read from the disk after the click, so the line is awaited, for five seconds
    // at most.
    EXPECT_TRUE(at::WaitUntil([&] { return Lines(d)[4] == partition; }, 5000)) << Lines(d)[4];
    EXPECT_EQ(at::Text(d), "Display System Boot Sector C:");
    EXPECT_TRUE(at::Enabled(ui::GetDlgItem(d, kIdcHexDriveList)));
    // Index 1 is C:, the hard disk, and not the first drive of the list.
    EXPECT_EQ(at::Selection(ui::GetDlgItem(d, kIdcHexDriveList)), 1);

    EXPECT_TRUE(at::Select(ui::GetDlgItem(d, kIdcHexDriveList), 0));  // A:, head 0
    const std::string diskette = "00050: 44 49 53 4B 45 54 54 45 - 20 42 4F 4F 54 09 0A FF  DISKETTE BOOT...";
    EXPECT_TRUE(at::WaitUntil([&] { return Lines(d)[5] == diskette; }, 5000)) << Lines(d)[5];
    EXPECT_EQ(at::Text(d), "Display System Boot Sector A:");
  });
}

TEST_F(HexDisplay, ADriveThatDoesNotOpen) {
  // The letters are known but no disk is mapped behind them, so the read fails.
  plat::core::CopyBounded(g_knownDriveLetters, "CD");
  Run([&](ui::Hwnd d) {
    at::Click(d, kIdcMasterBootSector);
    at::WindowQuery q;
    q.modal = true;
    ui::Hwnd box = 0;
    ASSERT_TRUE(at::WaitUntil([&] {
      // The hex dialog is modal as well, so the message box has to be picked out.
      for (ui::Hwnd w : at::Windows(q))
        if (ui::IsMessageBox(w)) box = w;
      return box != 0;
    }));
    EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "Master Boot Record not available, hexdump not possible!");
    at::Click(box, ui::IDOK);
    // Run clicks Cancel next, and the dialog can take that only once the box has gone.
    ASSERT_TRUE(at::WaitGone(box));
  });
}

}  // namespace
}  // namespace qtx::testing
