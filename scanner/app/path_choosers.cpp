/*
 * Lets the user name a directory or file to scan, by typing it or by picking it from a tree of
 * drives. The tree dialog puts its choice in g_chosenPath, from where the scan dialog copies it
 * into its edit box; on start that text is checked, written to g_chosenPath again, and the
 * dialog's result tells directory from file. Tree items own a heap record with their search
 * pattern, and folders are read from disk only when expanded.
 */
#include "scanner/app/path_choosers.h"

#include <cstring>
#include <string>
#include <utility>

#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/find.h"
#include "platform/fs/path.h"
#include "platform/fs/volume.h"
#include "platform/ui/shell.h"
#include "scanner/options/app_values.h"
#include "scanner/run/scan_run.h"

namespace qtx {

namespace ui = plat::ui;
namespace fs = plat::fs;
using plat::core::CopyBounded;
using plat::fw::BOOL;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::Wparam;

// Shared result of both dialogs: 259 characters (kMaxPathText) and the terminating zero.
char g_chosenPath[260];

namespace {

constexpr int kMaxPathText = 259;
// A folder with more entries than this is listed only this far.
constexpr int kMaxEntriesPerPass = 65536;

std::string LoadText(unsigned id) { return ui::LoadString(0, static_cast<int>(id)); }

bool HasWildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

// Whether the path can be made the current directory. The process's current directory, and the
// one of the path's drive, are the same afterwards as before.
bool IsDirectory(const std::string& path) {
  // A wildcard is refused before anything is tried, so a search pattern never counts as a
  // directory.
  if (path.empty() || HasWildcard(path)) return false;
  std::string before = fs::CurrentDirectory();
  char drive = path.size() >= 2 && path[1] == ':' ? path[0] : 0;
  std::string driveBefore = drive ? fs::CurrentDirectoryOf(drive) : std::string();
  bool ok = fs::SetCurrentDirectory(path);
  if (ok) {
    // The drive's directory goes back first and the process's last, because each call also changes
    // the current directory of the process. With C:\A current, D:\B on drive D and D:\X tested,
    // the sequence is D:\X, D:\B, C:\A.
    if (drive && !driveBefore.empty()) fs::SetCurrentDirectory(driveBefore);
    fs::SetCurrentDirectory(before);
  }
  return ok;
}

bool IsExistingFile(const std::string& path) {
  if (path.empty() || HasWildcard(path)) return false;
  uint32_t attributes = fs::GetAttributes(path);
  // Directories are excluded, so a folder that could not be entered is not mistaken for a file.
  return attributes != fs::kInvalidAttributes && !(attributes & fs::kAttrDirectory);
}

}  // namespace

// ---- "Scan directory or file" ----

BEGIN_MESSAGE_MAP(CScanDirFileDlg, CDialog)
  ON_COMMAND(kStartScan, OnStartScan)
  ON_BN_CLICKED(kFindDir, OnFindDir)
  ON_BN_CLICKED(kHelp, OnHelp)
END_MESSAGE_MAP()

BOOL CScanDirFileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(LoadText(kIdsScanDirTitle));
  SetDlgItemText(kPathLabel, LoadText(kIdsPathLabel));
  SetDlgItemText(kFindDir, LoadText(kIdsFindDirButton));
  SetDlgItemText(kSubdirectories, LoadText(kIdsSubdirectories));
  SetDlgItemText(kStartScan, LoadText(kIdsStartScan));
  CheckDlgButton(kSubdirectories, ui::BST_CHECKED);
  ui::SetFocus(ui::GetDlgItem(m_hWnd, kPath));
  // Zero tells the dialog manager to leave the focus where it was just set.
  return 0;
}

void CScanDirFileDlg::OnStartScan() {
  // The box counts even when the path is then refused.
  g_scanSubdirectories = IsDlgButtonChecked(kSubdirectories) ? 1 : 0;
  std::string path = ui::GetDlgItemText(m_hWnd, kPath);
  // Longer input is cut to what g_chosenPath can hold before it is tested, so the path tested is
  // the path stored.
  if (path.size() > kMaxPathText) path.resize(kMaxPathText);
  int result;
  if (IsDirectory(path)) {
    result = kDirectory;
  } else if (IsExistingFile(path)) {
    result = kFile;
  } else {
    // The dialog stays open after a refusal and g_chosenPath keeps its earlier content.
    ui::MessageBox(m_hWnd, LoadText(kIdsNoSuchPath), "", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  CopyBounded(g_chosenPath, path);
  EndDialog(result);
}

// Ends with the dialog's own code, so that callers can compare the result with kDirectory, kFile
// and kCancelled.
void CScanDirFileDlg::OnCancel() { EndDialog(kCancelled); }

void CScanDirFileDlg::OnFindDir() {
  CFindDirDlg chooser;
  // The chosen path only fills the edit box; it is tested in OnStartScan like typed text.
  if (chooser.DoModal() == ui::IDOK) SetDlgItemText(kPath, g_chosenPath);
}

void CScanDirFileDlg::OnHelp() {
  char keyword[40];
  CopyBounded(keyword, LoadText(kIdsScanDirHelpKey));
  ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, keyword);
}

// ---- "Find directory" ----

CFindDirDlg::~CFindDirDlg() {
  // The image list exists only if OnInitDialog ran, hence the test.
  if (m_images.m_hImageList) m_images.DeleteImageList();
}

BOOL CFindDirDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(LoadText(kIdsFindDirTitle));
  m_images.Create(16, 16, 0, 4, 0);
  const std::pair<int*, int> slots[] = {{&m_imageRemovable, kIdiTreeRemovable}, {&m_imageFixed, kIdiTreeFixed},
                                        {&m_imageCdrom, kIdiTreeCdrom},         {&m_imageNetwork, kIdiTreeNetwork},
                                        {&m_imageFolder, kIdiTreeFolder},       {&m_imageFile, kIdiTreeFile}};
  // Add returns each icon's index in the list, and the items refer to their pictures by these
  // numbers.
  for (const auto& [slot, icon] : slots) *slot = m_images.Add(ui::LoadIcon(m_module, icon));
  m_tree.Attach(ui::GetDlgItem(m_hWnd, kTree));
  // With fewer than four images loaded the tree gets neither pictures nor drives and stays empty.
  if (m_images.GetImageCount() >= 4) {
    m_tree.SetImageList(&m_images, ui::TVSIL_NORMAL);
    AddDriveItems();
  }
  return 0;
}

void CFindDirDlg::AddDriveItems() {
  ui::TreeItem last = ui::kTreeFirst;
  // Each drive goes after the last one inserted, which keeps the letters in order; a failed
  // insertion leaves that position unchanged.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char root[4] = {letter, ':', '\\', '\0'};
    int image;
    switch (fs::GetDriveType(root)) {
      case fs::DriveType::kNoRootDir:
        continue;
      case fs::DriveType::kRemovable:
        image = m_imageRemovable;
        break;
      case fs::DriveType::kRemote:
        image = m_imageNetwork;
        break;
      case fs::DriveType::kCdrom:
        image = m_imageCdrom;
        break;
      // Whatever is not removable, remote or a CD-ROM, a RAM disk for instance, is shown as a
      // fixed drive.
      default:
        image = m_imageFixed;
        break;
    }
    char name[3] = {letter, ':', '\0'};
    if (ui::TreeItem item = InsertTreeItem(ui::kTreeRoot, name, last, image, false, "")) last = item;
  }
}

// Builds the item's search pattern and ties it to the item. "C:" gives "C:\*.*"; "Temp" under that
// parent replaces everything from the star on and gives "C:\Temp\*.*". Returns 0 if the pattern is
// too long or the tree refuses the item.
ui::TreeItem CFindDirDlg::InsertTreeItem(ui::TreeItem parent, const char* name, ui::TreeItem after, int image,
                                         bool placeholder, const char* parentPattern) {
  ItemRecord* record = nullptr;
  if (!placeholder) {
    std::string pattern;
    if (name[0] && name[1] == ':') {
      pattern = std::string(name) + "\\*.*";
    } else {
      pattern = parentPattern;
      size_t star = pattern.find('*');
      if (star != std::string::npos) pattern = pattern.substr(0, star) + name + "\\*.*";
    }
    // A path nested deeper than a record holds is left out of the tree.
    if (pattern.size() >= sizeof record->pattern) return 0;
    record = new ItemRecord;
    CopyBounded(record->pattern, pattern);
  }
  ui::TreeInsert insert;
  insert.parent = parent;
  insert.after = after;
  insert.item.mask = ui::TVIF_TEXT | ui::TVIF_IMAGE | ui::TVIF_SELECTEDIMAGE | ui::TVIF_CHILDREN | ui::TVIF_PARAM;
  insert.item.text = name;
  insert.item.image = insert.item.selectedImage = image;
  // Folders and drives claim children without being read, so the expand button appears and the
  // listing can wait until it is used.
  insert.item.children = image == m_imageFile ? 0 : 1;
  // From a successful insertion on the item owns the record, and OnNotify frees it on
  // TVN_DELETEITEM.
  insert.item.param = reinterpret_cast<Lparam>(record);
  auto item = static_cast<ui::TreeItem>(m_tree.SendMessage(ui::TVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&insert)));
  // No item took the record over, so no delete notification would ever free it.
  if (!item) delete record;
  return item;
}

void CFindDirDlg::ListDirectory(ui::TreeItem item, const char* pattern) {
  // Folders first, then files, each in the order the search returns them.
  for (int pass = 0; pass < 2; ++pass) {
    fs::FindData entry;
    fs::FindHandle search = fs::FindFirst(pattern, fs::kFindAll, &entry);
    if (search == fs::kInvalidFind) return;
    int seen = 0;
    do {
      // Folder names starting with a dot are passed over in the first pass; this keeps "." and
      // ".." from nesting the tree endlessly.
      bool directory = (entry.attributes & fs::kAttrDirectory) != 0;
      if (pass == 0 && directory && entry.name[0] != '.')
        InsertTreeItem(item, entry.name.c_str(), ui::kTreeLast, m_imageFolder, false, pattern);
      else if (pass == 1 && !directory)
        InsertTreeItem(item, entry.name.c_str(), ui::kTreeLast, m_imageFile, false, pattern);
    } while (++seen < kMaxEntriesPerPass && fs::FindNext(search, &entry));
    fs::FindClose(search);
  }
}

void CFindDirDlg::RemoveChildItems(ui::TreeItem item, bool placeholderWanted) {
  for (ui::TreeItem child = m_tree.GetChildItem(item); child;) {
    // The sibling is fetched first because a deleted item can no longer be asked for it.
    ui::TreeItem next = m_tree.GetNextSiblingItem(child);
    if (!m_tree.DeleteItem(child)) break;
    child = next;
  }
  if (!placeholderWanted) return;
  ui::TreeInsert insert;
  insert.parent = item;
  insert.after = ui::kTreeFirst;
  insert.item.mask = ui::TVIF_TEXT | ui::TVIF_IMAGE | ui::TVIF_SELECTEDIMAGE | ui::TVIF_CHILDREN | ui::TVIF_PARAM;
  insert.item.text = "dummy";
  insert.item.image = insert.item.selectedImage = m_imageRemovable;
  insert.item.children = 1;
  m_tree.SendMessage(ui::TVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&insert));
}

BOOL CFindDirDlg::OnNotify(Wparam wp, Lparam lp, Lresult* result) {
  auto* note = reinterpret_cast<ui::TreeNotify*>(lp);
  if (note) {
    switch (note->hdr.code) {
      case ui::TVN_SELCHANGED:
        if (auto* record = reinterpret_cast<ItemRecord*>(note->itemNew.param)) {
          // The part before the last backslash is shown: "C:\Temp\*.*" becomes "C:\Temp". File
          // items carry the same kind of pattern, so selecting one shows the file's full path.
          std::string path = record->pattern;
          size_t cut = path.rfind('\\');
          SetDlgItemText(kDirName, cut == std::string::npos ? path : path.substr(0, cut));
        }
        break;
      case ui::TVN_DELETEITEM:
        // Every deletion of an item passes here, including those made by RemoveChildItems, so
        // records must not be freed elsewhere once inserted.
        delete reinterpret_cast<ItemRecord*>(note->itemOld.param);
        break;
      case ui::TVN_ITEMEXPANDING:
        if (note->action == ui::TVE_EXPAND) {
          // Old children, placeholder included, go first; otherwise each expansion would list the
          // entries again beside them. Relisting also picks up changes on the disk.
          RemoveChildItems(note->itemNew.item, false);
          if (auto* record = reinterpret_cast<ItemRecord*>(note->itemNew.param)) {
            char pattern[sizeof record->pattern];
            CopyBounded(pattern, record->pattern);
            ListDirectory(note->itemNew.item, pattern);
          }
        } else if (note->action == ui::TVE_COLLAPSE) {
          RemoveChildItems(note->itemNew.item, true);
        }
        break;
      default:
        break;
    }
  }
  // The base class gets the notification in every case, after the records have been dealt with.
  return CDialog::OnNotify(wp, lp, result);
}

void CFindDirDlg::OnOK() {
  // The edit text is taken, not the tree selection, so a path typed or altered by hand counts. It
  // has to be stored before the base OnOK closes the dialog, since the caller reads g_chosenPath
  // next.
  std::string text = ui::GetDlgItemText(m_hWnd, kDirName);
  if (text.size() > kMaxPathText) text.resize(kMaxPathText);
  CopyBounded(g_chosenPath, text);
  CDialog::OnOK();
}

}  // namespace qtx
