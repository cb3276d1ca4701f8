// The Open and Save As dialogs: the drives in a tree, each opening into its folders and the files
// that the chosen type matches, and the file name, typed or taken from the tree.
#include <algorithm>
#include <memory>

#include "platform/fs/attrib.h"
#include "platform/fs/find.h"
#include "platform/fs/names.h"
#include "platform/fs/volume.h"
#include "platform/ui/controls.h"
#include "platform/ui/model.h"
#include "platform/ui/shell.h"

namespace plat::ui {
namespace {

// A folder with more entries than this is listed only this far.
constexpr int kMaxEntries = 20000;

// The state of one running dialog, owned by RunFileChooser and reached through the window's user
// data. Entries of paths and folders share an index and are never removed, so the parameters of
// items still in the tree stay valid after others are deleted.
struct Chooser {
  // The caller's structure; Accept writes the result into it, and Cancel leaves it as it was.
  FileDialog* dialog = nullptr;
  std::vector<std::string> patterns;  // of each type the filter offers ("*.doc;*.dot")
  std::vector<std::string> paths;     // of the tree's items, by their parameter - 1
  std::vector<bool> folders;
  std::string folder;                 // the folder last chosen in the tree, for a bare name
  std::string typedPattern;           // a name with wildcards, typed: it lists instead of the type
};

// "C:\" and "A.TXT" give "C:\A.TXT", "C:\DOCS" and "A.TXT" give "C:\DOCS\A.TXT". A name that holds
// a backslash or colon comes back unchanged, which lets full paths pass through.
std::string JoinDir(const std::string& dir, const std::string& file) {
  if (dir.empty() || file.find('\\') != std::string::npos || file.find(':') != std::string::npos) return file;
  return dir.back() == '\\' ? dir + file : dir + "\\" + file;
}

// Empty fields are kept: "a;;b" gives three parts, and an empty string gives one empty part, so
// the result has at least one element.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(sep, start);
    out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// Must not be called before RunFileChooser has set the user data, since the pointer is followed
// unchecked.
Chooser& Of(Hwnd dlg) { return *reinterpret_cast<Chooser*>(GetUserData(dlg)); }
Hwnd Tree(Hwnd dlg) { return GetDlgItem(dlg, kFileTreeId); }

// A typed pattern wins over the chosen type. The result refers to a string of the Chooser or to
// the static one, so it must be copied if it is to outlast a change there.
const std::string& Pattern(Hwnd dlg) {
  static const std::string all = "*.*";
  Chooser& c = Of(dlg);
  if (!c.typedPattern.empty()) return c.typedPattern;
  int type = static_cast<int>(Send(GetDlgItem(dlg, kFileTypeId), CB_GETCURSEL));
  return type >= 0 && type < static_cast<int>(c.patterns.size()) ? c.patterns[static_cast<size_t>(type)] : all;
}

// One matching pattern is enough: "a.dot" fails "*.doc" but passes "*.doc;*.dot". Empty patterns,
// as after a trailing semicolon, match nothing.
bool Matches(const std::string& patterns, const std::string& name) {
  for (const std::string& p : Split(patterns, ';'))
    if (!p.empty() && fs::MatchPattern(p, name)) return true;
  return false;
}

TreeItem Insert(Hwnd dlg, TreeItem parent, const std::string& text, const std::string& path, bool folder) {
  Chooser& c = Of(dlg);
  c.paths.push_back(path);
  c.folders.push_back(folder);
  TreeInsert ins;
  ins.parent = parent;
  ins.after = kTreeLast;
  ins.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
  ins.item.text = text;
  // A folder is marked as having children before they are read; List fetches them when it is
  // expanded.
  ins.item.children = folder ? 1 : 0;
  // The index plus one: the first item gets 1 for paths[0], which leaves 0 to mean no entry.
  ins.item.param = static_cast<Lparam>(c.paths.size());
  return static_cast<TreeItem>(Send(Tree(dlg), TVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&ins)));
}

void AddDrives(Hwnd dlg) {
  // Empties the tree first, because Reopen comes here with the old items still in it.
  Send(Tree(dlg), TVM_DELETEITEM, 0, static_cast<Lparam>(kTreeRoot));
  uint32_t drives = fs::LogicalDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Bit 0 stands for A, so a mask of 5 lists A: and C:.
    if (!(drives & (1u << (letter - 'A')))) continue;
    std::string name = std::string(1, letter) + ":";
    Insert(dlg, kTreeRoot, name, name + "\\", true);
  }
}

TreeItem Child(Hwnd tree, TreeItem item) { return static_cast<TreeItem>(Send(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<Lparam>(item))); }
TreeItem Next(Hwnd tree, TreeItem item) { return static_cast<TreeItem>(Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, static_cast<Lparam>(item))); }

// The folder's folders, then its files of the chosen type, each in the order the search gives.
void List(Hwnd dlg, TreeItem item, const std::string& folder) {
  Hwnd tree = Tree(dlg);
  for (TreeItem child = Child(tree, item); child;) {
    // The sibling is fetched before the deletion, as a deleted item can no longer lead to it.
    TreeItem next = Next(tree, child);
    Send(tree, TVM_DELETEITEM, 0, static_cast<Lparam>(child));
    child = next;
  }
  std::string patterns = Pattern(dlg);
  // The same search runs twice, once for folders and once for files, to put all folders first
  // without sorting.
  for (int pass = 0; pass < 2; ++pass) {
    fs::FindData e;
    fs::FindHandle h = fs::FindFirst(JoinDir(folder, "*.*"), fs::kFindAll, &e);
    if (h == fs::kInvalidFind) continue;
    int seen = 0;
    do {
      bool dir = (e.attributes & fs::kAttrDirectory) != 0;
      // In a do-while loop, continue goes to the condition, so these entries count towards the
      // limit too and the search still moves on.
      if (e.name == "." || e.name == "..") continue;
      if (pass == 0 && dir) Insert(dlg, item, e.name, JoinDir(folder, e.name), true);
      if (pass == 1 && !dir && Matches(patterns, e.name)) Insert(dlg, item, e.name, JoinDir(folder, e.name), false);
    } while (++seen < kMaxEntries && fs::FindNext(h, &e));
    fs::FindClose(h);
  }
}

// Opens the tree down to a folder ("C:\DOCS\OLD") and selects it; false when it is not there.
bool OpenTo(Hwnd dlg, const std::string& folder) {
  Hwnd tree = Tree(dlg);
  std::vector<std::string> parts = Split(folder, '\\');
  // The path must start with a drive such as "C:"; relative and network paths are refused.
  if (parts.empty() || parts[0].size() != 2 || parts[0][1] != ':') return false;
  TreeItem at = kTreeRoot, found = 0;
  for (const std::string& part : parts) {
    // "C:\" splits into "C:" and an empty part, which names no level.
    if (part.empty()) continue;
    found = 0;
    // The top level is walked as the children of 0, although items are inserted there under
    // kTreeRoot.
    for (TreeItem i = Child(tree, at == kTreeRoot ? 0 : at); i; i = Next(tree, i)) {
      TreeItemData d;
      d.mask = TVIF_TEXT;
      d.item = i;
      Send(tree, TVM_GETITEM, 0, reinterpret_cast<Lparam>(&d));
      if (detail::CompareNoCase(d.text, part) == 0) found = i;
    }
    if (!found) return false;
    // Must come before the next part is sought: the expansion is what makes Notified list this
    // folder's children. If a later part is missing, the levels opened so far stay open and the
    // selection is not moved.
    Send(tree, TVM_EXPAND, TVE_EXPAND, static_cast<Lparam>(found));
    at = found;
  }
  Send(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<Lparam>(found));
  return true;
}

bool IsFolder(const std::string& path) {
  uint32_t a = fs::GetAttributes(path);
  // A failed lookup counts as no folder, so its value is ruled out before the directory bit is
  // tested.
  return a != fs::kInvalidAttributes && (a & fs::kAttrDirectory);
}

// The tree anew (after another type or pattern), open at the folder it showed.
void Reopen(Hwnd dlg) {
  // A copy, since selection changes while the tree is rebuilt can overwrite the stored folder.
  std::string folder = Of(dlg).folder;
  AddDrives(dlg);
  // "C:\DOCS\" loses its last backslash, while the three characters of "C:\" are kept.
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (!folder.empty()) OpenTo(dlg, folder);
}

void Notified(Hwnd dlg, const TreeNotify& n) {
  Chooser& c = Of(dlg);
  // Undoes the plus one of Insert. A parameter of 0 wraps round to a huge index, but the next test
  // returns before it is used.
  size_t index = static_cast<size_t>(n.itemNew.param) - 1;
  if (n.itemNew.param <= 0 || index >= c.paths.size()) return;
  // Copies: listing the folder adds items, and so moves the vectors.
  const std::string path = c.paths[index];
  const bool folder = c.folders[index];
  // Each expansion lists the folder afresh, with the pattern then in force.
  if (n.hdr.code == TVN_ITEMEXPANDING && n.action == TVE_EXPAND) List(dlg, n.itemNew.item, path);
  if (n.hdr.code == TVN_SELCHANGED) {
    // A folder only becomes the base for bare names; a file puts its full path in the name field,
    // which JoinDir later leaves alone.
    if (folder) c.folder = path;
    else SetDlgItemText(dlg, kFileNameId, path);
  }
}

void Accept(Hwnd dlg) {
  Chooser& c = Of(dlg);
  FileDialog& d = *c.dialog;
  std::string name = GetDlgItemText(dlg, kFileNameId);
  if (name.empty()) return;
  if (fs::HasWildcards(name)) {
    // A name with wildcards filters the tree and keeps the dialog open; the pattern holds until
    // another is typed or a type is chosen.
    c.typedPattern = name;
    Reopen(dlg);
    return;
  }
  std::string full = JoinDir(c.folder.empty() ? d.initialDir : c.folder, name);
  // A folder typed or chosen opens in the tree instead.
  if (IsFolder(full)) {
    std::string folder = full.back() == '\\' && full.size() > 3 ? full.substr(0, full.size() - 1) : full;
    // The name is cleared only if the folder could be opened; otherwise the text stays to be
    // corrected.
    if (OpenTo(dlg, folder)) SetDlgItemText(dlg, kFileNameId, "");
    return;
  }
  size_t cut = full.find_last_of("\\:");
  // The dot is sought in the last part only: with "doc" as extension, "C:\DOCS.OLD\LETTER" becomes
  // "C:\DOCS.OLD\LETTER.doc", although its folder has a dot.
  std::string last = cut == std::string::npos ? full : full.substr(cut + 1);
  if (!d.defExt.empty() && last.find('.') == std::string::npos) full += "." + d.defExt;
  d.file = full;
  // The combo box counts from 0 and filterIndex from 1, so the first type is stored as 1.
  d.filterIndex = static_cast<int>(Send(GetDlgItem(dlg, kFileTypeId), CB_GETCURSEL)) + 1;
  EndDialog(dlg, IDOK);
}

intptr_t ChooserProc(Hwnd dlg, uint32_t msg, Wparam wp, Lparam lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Arrives during creation, before the Chooser is attached, so nothing here may call Of.
      return 1;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NotifyHeader*>(lp);
      // The sender is checked before the cast, because only the tree's notifications are known to
      // be a TreeNotify.
      if (hdr && hdr->idFrom == static_cast<uintptr_t>(kFileTreeId)) Notified(dlg, *reinterpret_cast<TreeNotify*>(lp));
      return 0;
    }
    case WM_COMMAND:
      if (LoWord(wp) == IDOK) Accept(dlg);
      if (LoWord(wp) == IDCANCEL) EndDialog(dlg, IDCANCEL);
      if (LoWord(wp) == kFileTypeId && HiWord(wp) == CBN_SELCHANGE) {
        // Without this the typed pattern would go on hiding the type just chosen.
        Of(dlg).typedPattern.clear();
        Reopen(dlg);
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace

namespace {

bool RunFileChooser(FileDialog& d, bool save) {
  DialogTemplate t;
  t.id = kFileDialogId;
  t.title = d.title.empty() ? (save ? "Save As" : "Open") : d.title;
  t.cx = 260;
  t.cy = 190;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.items = {{0xFFFF, kStaticClass, "&Look in:", 7, 5, 60, 8, 0, 0},
             {kFileTreeId, kTreeViewClass, "", 7, 15, 246, 120, WS_TABSTOP | WS_BORDER, 0},
             {0xFFFF, kStaticClass, "File &name:", 7, 143, 54, 8, 0, 0},
             {kFileNameId, kEditClass, d.file, 62, 141, 136, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
             {0xFFFF, kStaticClass, "Files of &type:", 7, 161, 54, 8, 0, 0},
             {kFileTypeId, kComboBoxClass, "", 62, 159, 136, 60, WS_TABSTOP | CBS_DROPDOWNLIST, 0},
             {IDOK, kButtonClass, save ? "&Save" : "&Open", 204, 140, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
             {IDCANCEL, kButtonClass, "Cancel", 204, 158, 50, 14, WS_TABSTOP, 0}};
  // Lives until this function returns; RunModalLoop destroys the window before that, so the
  // window's pointer does not outlast it.
  auto chooser = std::make_unique<Chooser>();
  chooser->dialog = &d;
  // The style lacks WS_VISIBLE, so the dialog is filled while hidden and RunModalLoop shows it.
  Hwnd dlg = CreateDialogIndirect(t, 0, d.owner, ChooserProc, 0);
  if (!dlg) return false;
  // Has to precede the filling below, since AddDrives and OpenTo reach the Chooser through the
  // window.
  SetUserData(dlg, reinterpret_cast<uintptr_t>(chooser.get()));
  // The filter's types: "Documents (*.doc)|*.doc|All files (*.*)|*.*"; none: every file.
  Hwnd types = GetDlgItem(dlg, kFileTypeId);
  std::vector<std::string> parts = Split(d.filter, '|');
  // Takes the parts in pairs of description and pattern. A last part without a partner is dropped,
  // and an empty filter gives no pair.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    Send(types, CB_ADDSTRING, 0, reinterpret_cast<Lparam>(parts[i].c_str()));
    chooser->patterns.push_back(parts[i + 1]);
  }
  if (chooser->patterns.empty()) {
    Send(types, CB_ADDSTRING, 0, reinterpret_cast<Lparam>("All files (*.*)"));
    chooser->patterns.push_back("*.*");
  }
  // With two types, 0 gives the first and 9 the second. The fallback above ensures at least one
  // type, which the clamp's range needs.
  int type = std::clamp(d.filterIndex, 1, static_cast<int>(chooser->patterns.size())) - 1;
  Send(types, CB_SETCURSEL, static_cast<Wparam>(type));
  AddDrives(dlg);
  // Comes after the type is selected, because opening the folder already lists its files by that
  // type.
  if (!d.initialDir.empty() && OpenTo(dlg, d.initialDir)) chooser->folder = d.initialDir;
  if (fs::HasWildcards(d.file)) {
    chooser->typedPattern = d.file;
    Reopen(dlg);
  }
  // The name field has the keyboard with its text selected: what the user types replaces it.
  SetFocus(GetDlgItem(dlg, kFileNameId));
  Send(GetDlgItem(dlg, kFileNameId), EM_SETSEL, 0, -1);
  // On IDOK, Accept has already stored the path and the type in d.
  return RunModalLoop(dlg) == IDOK;
}

}  // namespace

// Open and Save As differ only in the default title and the caption of the IDOK button.
bool GetOpenFileName(FileDialog& d) { return RunFileChooser(d, false); }
bool GetSaveFileName(FileDialog& d) { return RunFileChooser(d, true); }

}  // namespace plat::ui
