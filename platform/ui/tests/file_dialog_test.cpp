// The Open dialog as a user browses it: drives, folders opened in the tree, the files of the type
// chosen, a file taken from the tree, a folder or a pattern typed.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/shell.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

namespace at = automation;

class FileDialogTest : public UiTest {
 protected:
  void SetUp() override {
    fs::InitCurrentDirectory();
    std::string c = plat::root::HostPath("c");
    for (const char* d : {"/DOCS", "/DOCS/SUB"}) mkdir((c + d).c_str(), 0700);
    for (const char* f : {"/DOCS/A.TXT", "/DOCS/B.DOC", "/DOCS/SUB/C.DOC"}) std::ofstream(c + f) << "x";
  }
};

// The children of a tree item, by their text.
std::vector<std::string> Children(Hwnd tree, const std::string& path) {
  std::vector<at::TreeLine> lines = at::Tree(tree);
  std::vector<std::string> out;
  std::vector<std::string> at(16);  // the texts of the line's item and its parents
  for (const at::TreeLine& l : lines) {
    if (l.depth >= 16) continue;
    at[static_cast<size_t>(l.depth)] = l.text;
    std::string full;
    for (int i = 0; i < l.depth; ++i) full += (i ? "\\" : "") + at[static_cast<size_t>(i)];
    if (l.depth > 0 && full == path) out.push_back(l.text);
  }
  return out;
}

TreeItemData ItemByText(Hwnd tree, const std::string& text) {
  for (const at::TreeLine& l : at::Tree(tree))
    if (l.text == text) {
      TreeItemData d;
      d.item = l.item;
      return d;
    }
  return {};
}

TEST_F(FileDialogTest, BrowsesDrivesFoldersAndTheFilesOfTheTypeChosen) {
  FileDialog d;
  d.filter = "Documents (*.doc)|*.doc|All files (*.*)|*.*";
  d.file = "";
  std::thread user([] {
    Hwnd dlg = at::WaitForWindow({.templateId = kFileDialogId, .modal = true});
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(GetWindowText(dlg), "Open");
    Hwnd tree = GetDlgItem(dlg, kFileTreeId);
    std::vector<std::string> drives;
    for (const at::TreeLine& l : at::Tree(tree)) drives.push_back(l.text);
    EXPECT_EQ(drives, (std::vector<std::string>{"C:", "D:"}));
    // Open C: and DOCS: its folder, then only the documents.
    ASSERT_TRUE(at::ExpandTree(tree, ItemByText(tree, "C:").item));
    ASSERT_TRUE(at::WaitUntil([&] { return !Children(tree, "C:").empty(); }));
    ASSERT_TRUE(at::ExpandTree(tree, ItemByText(tree, "DOCS").item));
    ASSERT_TRUE(at::WaitUntil([&] { return Children(tree, "C:\\DOCS") == std::vector<std::string>{"SUB", "B.DOC"}; }))
        << ::testing::PrintToString(Children(tree, "C:\\DOCS"));
    // Another type lists every file, in the folder chosen.
    ASSERT_TRUE(at::SelectTree(tree, ItemByText(tree, "DOCS").item));
    ASSERT_TRUE(at::Select(GetDlgItem(dlg, kFileTypeId), 1));
    ASSERT_TRUE(at::WaitUntil(
        [&] { return Children(tree, "C:\\DOCS") == std::vector<std::string>{"SUB", "A.TXT", "B.DOC"}; }))
        << ::testing::PrintToString(Children(tree, "C:\\DOCS"));
    // A folder typed opens in the tree; a pattern lists by it; OK on them does not end.
    ASSERT_TRUE(at::SetText(GetDlgItem(dlg, kFileNameId), "SUB"));
    ASSERT_TRUE(at::Click(dlg, IDOK));
    ASSERT_TRUE(at::WaitUntil([&] { return Children(tree, "C:\\DOCS\\SUB") == std::vector<std::string>{"C.DOC"}; }));
    ASSERT_TRUE(at::SetText(GetDlgItem(dlg, kFileNameId), "*.TXT"));
    ASSERT_TRUE(at::Click(dlg, IDOK));
    ASSERT_TRUE(at::WaitUntil([&] { return Children(tree, "C:\\DOCS\\SUB").empty() && IsWindow(dlg); }));
    // A file selected in the tree is the name; OK takes it.
    ASSERT_TRUE(at::SelectTree(tree, ItemByText(tree, "DOCS").item));
    ASSERT_TRUE(at::WaitUntil([&] { return Children(tree, "C:\\DOCS") == std::vector<std::string>{"SUB", "A.TXT"}; }));
    ASSERT_TRUE(at::SelectTree(tree, ItemByText(tree, "A.TXT").item));
    ASSERT_TRUE(at::WaitUntil([&] { return at::ItemText(dlg, kFileNameId) == "C:\\DOCS\\A.TXT"; }));
    ASSERT_TRUE(at::Click(dlg, IDOK));
  });
  EXPECT_TRUE(GetOpenFileName(d));
  user.join();
  EXPECT_EQ(d.file, "C:\\DOCS\\A.TXT");
  EXPECT_EQ(d.filterIndex, 2);
}

TEST_F(FileDialogTest, ABareNameLiesInTheFolderChosenLast) {
  FileDialog d;
  d.initialDir = "C:\\DOCS";
  std::thread user([] {
    Hwnd dlg = at::WaitForWindow({.templateId = kFileDialogId, .modal = true});
    ASSERT_NE(dlg, 0u);
    Hwnd tree = GetDlgItem(dlg, kFileTreeId);
    // It opens at the initial folder.
    ASSERT_TRUE(at::WaitUntil([&] { return !Children(tree, "C:\\DOCS").empty(); }));
    ASSERT_TRUE(at::ExpandTree(tree, ItemByText(tree, "SUB").item));
    ASSERT_TRUE(at::SelectTree(tree, ItemByText(tree, "SUB").item));
    ASSERT_TRUE(at::SetText(GetDlgItem(dlg, kFileNameId), "NEW.DOC"));
    ASSERT_TRUE(at::Click(dlg, IDOK));
  });
  EXPECT_TRUE(GetSaveFileName(d));
  user.join();
  EXPECT_EQ(d.file, "C:\\DOCS\\SUB\\NEW.DOC");
}

}  // namespace
}  // namespace plat::ui::test
