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

class CScanDirFileDlg : public plat::fw::CDialog {
 public:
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
