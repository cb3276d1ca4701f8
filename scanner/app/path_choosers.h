#pragma once
// The two path choosers: "Scan directory or file" (a typed or picked path, tested to exist) and
// the directory tree "Find directory". Both are used the same way: construct one on the stack,
// run DoModal(), then read g_chosenPath (and, after CScanDirFileDlg, g_scanSubdirectories of
// scan_run.h). Either may be opened on any thread; the move dialog opens CFindDirDlg on the
// scan's worker thread.
#include <cstdint>

#include "platform/fw/fw.h"

namespace qtx {

// The path the last chooser ended with: written by CScanDirFileDlg on "&Start scan" and by
// CFindDirDlg on OK, left alone on Cancel.
extern char g_chosenPath[260];

constexpr unsigned kIddScanDirFile = 161;
constexpr unsigned kIddFindDir = 163;
constexpr int kIdsNoSuchPath = 1026;

// Texts both dialogs take from the string table.
enum PathChooserString : unsigned {
  kIdsScanDirTitle = 57417,
  kIdsPathLabel = 57418,
  kIdsSubdirectories = 57419,
  kIdsStartScan = 57420,
  kIdsFindDirButton = 57422,
  kIdsFindDirTitle = 57423,
  kIdsScanDirHelpKey = 57563,
};
// The tree's icons.
enum PathChooserIcon : int {
  kIdiTreeRemovable = 1184,
  kIdiTreeFixed = 1185,
  kIdiTreeCdrom = 1186,
  kIdiTreeNetwork = 1187,
  kIdiTreeFolder = 1188,
  kIdiTreeFile = 1189,
};

class CScanDirFileDlg : public plat::fw::CDialog {
 public:
  enum Control : int {
    kStartScan = 1,  // the default button
    kFindDir = 53,
    kHelp = 1036,
    kPathLabel = 1090,
    kPath = 32776,
    kSubdirectories = 1089,
  };
  // Results of DoModal.
  enum Result { kCancelled = 0, kDirectory = 1, kFile = 2 };
  CScanDirFileDlg() : CDialog(kIddScanDirFile) {}
  plat::fw::BOOL OnInitDialog() override;
  void OnCancel() override;

 protected:
  void OnStartScan();
  void OnFindDir();
  void OnHelp();
  DECLARE_MESSAGE_MAP()
};

class CFindDirDlg : public plat::fw::CDialog {
 public:
  enum Control : int { kNameLabel = 1090, kTree = 1094, kDirName = 1097 };
  CFindDirDlg() : CDialog(kIddFindDir) {}
  ~CFindDirDlg() override;
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;

  // The tree, filled one level at a time.
  void AddDriveItems();
  // Inserts one item; 0 when it could not be (also when its pattern would not fit its record).
  plat::ui::TreeItem InsertTreeItem(plat::ui::TreeItem parent, const char* name, plat::ui::TreeItem after, int image,
                                    bool placeholder, const char* parentPattern);
  void ListDirectory(plat::ui::TreeItem item, const char* pattern);
  void RemoveChildItems(plat::ui::TreeItem item, bool placeholderWanted);

  // Each drive, folder and file item owns one of these through its parameter.
  struct ItemRecord {
    char pattern[256];  // the item's full path followed by "\*.*"
  };

 protected:
  plat::fw::BOOL OnNotify(plat::fw::Wparam wp, plat::fw::Lparam lp, plat::fw::Lresult* result) override;
  plat::fw::CTreeCtrl m_tree;
  plat::fw::CImageList m_images;
  int m_imageRemovable = -1, m_imageFixed = -1, m_imageNetwork = -1, m_imageCdrom = -1, m_imageFolder = -1,
      m_imageFile = -1;
};

}  // namespace qtx
