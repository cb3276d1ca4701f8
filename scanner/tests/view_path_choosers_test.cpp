// The path choosers: "Scan directory or file" tests the typed path and says directory or file;
// "Find directory" shows the drives and reads each folder from the disk when it is opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/fs/path.h"
#include "platform/root/root.h"
#include "platform/ui/automation.h"
#include "platform/ui/shell.h"
#include "scanner/app/path_choosers.h"
#include "scanner/run/scan_run.h"
#include "scanner/tests/view_test_support.h"

namespace qtx::testing {
namespace {

namespace ui = plat::ui;
namespace at = plat::ui::automation;
namespace fs = plat::fs;

constexpr int kPathField = 32776, kSubdirectories = 1089, kFindDirButton = 53, kTree = 1094, kDirName = 1097;

class PathChoosers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::root::MakeTestRoot();
    MapViewDrives();
    std::filesystem::create_directories(plat::root::HostPath("c/DATA/SUB"));
    std::filesystem::create_directories(plat::root::HostPath("c/DATA/ALPHA"));
    for (const char* f : {"c/DATA/A.COM", "c/DATA/.PROFILE", "c/DATA/B.EXE", "d/X.TXT"}) std::ofstream(plat::root::HostPath(f)) << "x";
  }
  void SetUp() override {
    ASSERT_TRUE(fs::SetCurrentDirectory("D:\\"));
    ASSERT_TRUE(fs::SetCurrentDirectory("C:\\WINDOWS"));
    g_chosenPath[0] = '\0';
  }
};

struct PathCase {
  const char* path;
  bool uncheck;  // clear "Scan subdirectories" first
  int result;    // -1: refused with the message
};

TEST_F(PathChoosers, TheTypedPathIsADirectoryAFileOrRefused) {
  const PathCase cases[] = {
      {"C:\\DATA", false, 1},         {"C:\\DATA\\", true, 1},   {"C:", false, 1},
      {"d:\\", false, 1},             {"C:\\DATA\\A.COM", true, 2}, {"C:\\DATA\\.PROFILE", false, 2},
      {"", false, -1},                {"C:\\DATA\\*.*", true, -1}, {"C:\\DATA\\A.C?M", false, -1},
      {"C:\\NOWHERE", false, -1},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    g_chosenPath[0] = '\0';
    g_scanSubdirectories = 7;
    bool refused = false;
    CScanDirFileDlg dlg;
    intptr_t result = RunModal(dlg, [&] {
      ui::Hwnd d = at::WaitForWindow({.templateId = 161, .modal = true});
      ASSERT_NE(d, 0u);
      // Every opening starts with the box checked and an empty field.
      EXPECT_EQ(ui::GetWindowText(d), "Scan directory or file");
      EXPECT_EQ(at::ItemText(d, kFindDirButton), "Find &dir...");
      EXPECT_EQ(at::CheckState(ui::GetDlgItem(d, kSubdirectories)), ui::BST_CHECKED);
      EXPECT_EQ(at::ItemText(d, kPathField), "");
      if (c.uncheck) at::Click(d, kSubdirectories);
      at::SetText(ui::GetDlgItem(d, kPathField), c.path);
      at::Click(d, ui::IDOK);
      if (c.result < 0) {
        ui::Hwnd box = 0;
        ASSERT_TRUE(at::WaitUntil([&] {
          box = at::Find({.modal = true});
          return box && ui::IsMessageBox(box);
        }));
        EXPECT_EQ(at::ItemText(box, ui::kMessageBoxTextId), "This file or directory does not exist!");
        EXPECT_EQ(at::ItemText(box, ui::kMessageBoxIconId), "#32515");  // the exclamation icon
        at::Click(box, ui::IDOK);
        at::WaitGone(box);
        // The dialog stays open with the text as typed.
        refused = ui::IsWindow(d);
        EXPECT_EQ(at::ItemText(d, kPathField), c.path);
        at::Click(d, ui::IDCANCEL);
      }
    });
    EXPECT_EQ(result, c.result < 0 ? 0 : c.result);
    EXPECT_EQ(refused, c.result < 0);
    EXPECT_STREQ(g_chosenPath, c.result < 0 ? "" : c.path);
    // The box counts on every "Start scan", also a refused one.
    EXPECT_EQ(g_scanSubdirectories.load(), c.uncheck ? 0 : 1);
    // The test of the path leaves the current directories as they were.
    EXPECT_EQ(fs::CurrentDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(fs::CurrentDirectoryOf('D'), "D:\\");
  }
}

// Image name of a tree item.
std::string ImageOf(ui::Hwnd tree, ui::TreeItem item) {
  ui::TreeItemData d;
  d.mask = ui::TVIF_IMAGE | ui::TVIF_CHILDREN;
  d.item = item;
  ui::Send(tree, ui::TVM_GETITEM, 0, reinterpret_cast<ui::Lparam>(&d));
  auto list = static_cast<ui::ImageList>(ui::Send(tree, ui::TVM_GETIMAGELIST, ui::TVSIL_NORMAL));
  return ui::ImageListImage(list, d.image);
}

ui::TreeItem ItemNamed(ui::Hwnd tree, const std::string& text) {
  for (const auto& line : at::Tree(tree))
    if (line.text == text) return line.item;
  return 0;
}

std::vector<std::string> Lines(ui::Hwnd tree) {
  std::vector<std::string> out;
  for (const auto& line : at::Tree(tree)) out.push_back(std::string(static_cast<size_t>(line.depth) * 2, ' ') + line.text);
  return out;
}

// The chooser runs here on a thread of its own, as the move dialog runs it on the scan's worker.
TEST_F(PathChoosers, TheTreeShowsDrivesAndReadsFoldersWhenOpened) {
  intptr_t result = -5;
  std::thread worker([&] {
    CFindDirDlg chooser;
    result = chooser.DoModal();
  });
  ui::Hwnd d = at::WaitForWindow({.templateId = 163, .modal = true});
  ASSERT_NE(d, 0u);
  ui::Hwnd tree = ui::GetDlgItem(d, kTree);
  EXPECT_EQ(ui::GetWindowText(d), "Find directory");
  EXPECT_EQ(Lines(tree), (std::vector<std::string>{"A:", "C:", "D:", "E:", "F:"}));
  EXPECT_EQ(ImageOf(tree, ItemNamed(tree, "A:")), "drive_removable.ico");
  EXPECT_EQ(ImageOf(tree, ItemNamed(tree, "C:")), "drive_fixed.ico");
  EXPECT_EQ(ImageOf(tree, ItemNamed(tree, "E:")), "drive_network.ico");
  EXPECT_EQ(ImageOf(tree, ItemNamed(tree, "F:")), "drive_cdrom.ico");

  // Opening C: and DATA: folders (not "." or "..") before files; a dot file is listed.
  ASSERT_TRUE(at::ExpandTree(tree, ItemNamed(tree, "C:")));
  ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, "DATA") != 0; }));
  ASSERT_TRUE(at::ExpandTree(tree, ItemNamed(tree, "DATA")));
  ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, "B.EXE") != 0; }));
  std::vector<std::string> lines = Lines(tree);
  auto at_ = std::find(lines.begin(), lines.end(), "    ALPHA");
  ASSERT_NE(at_, lines.end());
  EXPECT_EQ(std::vector<std::string>(at_, at_ + 5),
            (std::vector<std::string>{"    ALPHA", "    SUB", "    .PROFILE", "    A.COM", "    B.EXE"}));
  EXPECT_EQ(ImageOf(tree, ItemNamed(tree, "SUB")), "folder.ico");
  EXPECT_EQ(ImageOf(tree, ItemNamed(tree, "B.EXE")), "file.ico");

  // The selection shows the full path, without a closing backslash; a drive as letter and colon.
  at::SelectTree(tree, ItemNamed(tree, "B.EXE"));
  EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kDirName) == "C:\\DATA\\B.EXE"; }));
  at::SelectTree(tree, ItemNamed(tree, "D:"));
  EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kDirName) == "D:"; }));
  at::SelectTree(tree, ItemNamed(tree, "SUB"));
  EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kDirName) == "C:\\DATA\\SUB"; }));

  // Closing and opening again reads the disk afresh.
  ui::TreeItem data = ItemNamed(tree, "DATA");
  ASSERT_TRUE(at::ExpandTree(tree, data));  // toggles: closes
  ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, "A.COM") == 0; }));
  std::ofstream(plat::root::HostPath("c/DATA/NEW.TXT")) << "new";
  std::filesystem::remove(plat::root::HostPath("c/DATA/B.EXE"));
  ASSERT_TRUE(at::ExpandTree(tree, data));
  ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, "NEW.TXT") != 0; }));
  EXPECT_EQ(ItemNamed(tree, "B.EXE"), 0u);
  EXPECT_EQ(ItemNamed(tree, "dummy"), 0u);

  at::SelectTree(tree, ItemNamed(tree, "NEW.TXT"));
  ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kDirName) == "C:\\DATA\\NEW.TXT"; }));
  at::Click(d, ui::IDOK);
  worker.join();
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_STREQ(g_chosenPath, "C:\\DATA\\NEW.TXT");
}

TEST_F(PathChoosers, FindDirFillsThePathFieldOnOkOnly) {
  std::strcpy(g_chosenPath, "C:\\KEPT");
  CScanDirFileDlg dlg;
  intptr_t result = RunModal(dlg, [&] {
    ui::Hwnd d = at::WaitForWindow({.templateId = 161, .modal = true});
    at::SetText(ui::GetDlgItem(d, kPathField), "C:\\TYPED");
    // Cancelled: the field keeps its text.
    at::Click(d, kFindDirButton);
    ui::Hwnd chooser = at::WaitForWindow({.templateId = 163, .modal = true});
    at::Click(chooser, ui::IDCANCEL);
    at::WaitGone(chooser);
    EXPECT_EQ(at::ItemText(d, kPathField), "C:\\TYPED");
    EXPECT_STREQ(g_chosenPath, "C:\\KEPT");
    // OK with a drive chosen: the field gets the drive.
    at::Click(d, kFindDirButton);
    chooser = at::WaitForWindow({.templateId = 163, .modal = true});
    ui::Hwnd tree = ui::GetDlgItem(chooser, kTree);
    at::SelectTree(tree, ItemNamed(tree, "D:"));
    at::Click(chooser, ui::IDOK);
    at::WaitGone(chooser);
    EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kPathField) == "D:"; }));
    // OK with nothing chosen empties the field.
    at::Click(d, kFindDirButton);
    chooser = at::WaitForWindow({.templateId = 163, .modal = true});
    at::Click(chooser, ui::IDOK);
    at::WaitGone(chooser);
    EXPECT_TRUE(at::WaitUntil([&] { return at::ItemText(d, kPathField).empty(); }));
    // Help asks for the keyword of the box.
    at::Click(d, 1036);
    EXPECT_TRUE(at::WaitUntil([] { return !ui::HelpCalls().empty(); }));
    EXPECT_EQ(ui::HelpCalls().back().command, ui::HELP_KEY);
    EXPECT_EQ(ui::HelpCalls().back().keyword, "Scan subdirectories:");
    at::Close(d);
  });
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(g_chosenPath, "");
}

// A folder whose path would not fit an item's record is left out rather than cut.
TEST_F(PathChoosers, AFolderTooDeepForItsRecordIsLeftOut) {
  std::string deep = "c/DEEP";
  std::string name(125, 'N');
  std::filesystem::create_directories(plat::root::HostPath(deep + "/" + name + "/" + name));
  std::ofstream(plat::root::HostPath(deep + "/" + name + "/SHORT.TXT")) << "x";
  CFindDirDlg chooser;
  intptr_t result = RunModal(chooser, [&] {
    ui::Hwnd d = at::WaitForWindow({.templateId = 163, .modal = true});
    ui::Hwnd tree = ui::GetDlgItem(d, kTree);
    at::ExpandTree(tree, ItemNamed(tree, "C:"));
    ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, "DEEP") != 0; }));
    at::ExpandTree(tree, ItemNamed(tree, "DEEP"));
    ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, name) != 0; }));
    at::ExpandTree(tree, ItemNamed(tree, name));
    ASSERT_TRUE(at::WaitUntil([&] { return ItemNamed(tree, "SHORT.TXT") != 0; }));
    // "C:\DEEP\N..N\N..N\*.*" needs more than 255 bytes; "C:\DEEP\N..N\SHORT.TXT\*.*" does not.
    auto lines = at::Tree(tree);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const at::TreeLine& l) { return l.text == name; }), 1);
    at::Click(d, ui::IDCANCEL);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_STREQ(g_chosenPath, "");
}

}  // namespace
}  // namespace qtx::testing
