#pragma once
// The scanner's document (the drives of the machine) and its drive view: one owner-drawn button
// per present drive in four columns, the scan button, the logo, the drive-selection commands,
// the path scan, and the timers of command-line mode and of the scheduler.
#include <cstdint>

#include "platform/fw/fw.h"
#include "scanner/app/drive_button.h"
#include "scanner/app/startup_info_dlg.h"
#include "scanner/run/scan_run.h"

namespace qtx {

struct DriveRecord {
  char letter;
  uint32_t type;  // the drive type of "X:\"
  int present;    // 1 unless the type is 1 (no root directory)
};

class CQtxntDoc : public plat::fw::CDocument {
  DECLARE_DYNCREATE(CQtxntDoc)

 public:
  // Builds the drive table, once: drives that appear later are not shown.
  CQtxntDoc();
  plat::fw::BOOL OnNewDocument() override;
  // The next scan walks this directory or file (from the path chooser or the command line).
  void SetPathTarget(const char* path, bool singleFile);

  static constexpr int kDriveCount = 28;
  DriveRecord m_drives[kDriveCount] = {};
  ScanThreadParams m_scanParams;
};

// Timers of the view.
constexpr uintptr_t kTimerGreyScanButton = 4;
constexpr uintptr_t kTimerCommandLineScan = 131;
constexpr uintptr_t kTimerScheduler = 123;
constexpr int kIdLogoButton = 12;
constexpr int kFirstDriveButtonId = 100;

class CQtxntView : public plat::fw::CView {
  DECLARE_DYNCREATE(CQtxntView)

 public:
  // Starts the IPX alert client and creates the start-up information box.
  CQtxntView();
  ~CQtxntView() override;
  void OnDraw(plat::fw::CDC* dc) override;
  CQtxntDoc* GetDocument() const { return static_cast<CQtxntDoc*>(m_pDocument); }

  // The scan command (32793): one whole scan run, returning after the progress dialog closed.
  void OnScanStart();
  void SetScheduledScan(plat::fw::UINT command);  // 32795 on, 32794 off; in scheduler.cpp

  int OnCreate(plat::ui::CreateParams* cs) override;
  void OnSize(plat::fw::UINT type, int cx, int cy) override;
  void OnTimer(uintptr_t id) override;
  void OnKeyDown(plat::fw::UINT key, plat::fw::UINT repeat, plat::fw::UINT flags) override;
  // The right mouse button: scan a diskette, chosen in a small dialog.
  void OnRButtonDown(plat::fw::UINT flags, plat::ui::Point pt) override;

  // The drive-selection commands (32772 to 32775) and a click on drive button 100 to 128.
  void OnSelectDrives(plat::fw::UINT command);
  void OnDriveButton(plat::fw::UINT id);
  // 1061: the buttons follow SelectedDrives.
  void ApplySelectedDrives();
  // 32776: a directory or a file chosen with the path chooser.
  void OnScanDirectoryOrFile();

  CDriveButton* m_driveButtons[kMaxDriveButtons] = {};
  int m_driveButtonCount = 0;
  CStartupInfoDlg m_startupInfo;
  plat::fw::CBitmapButton m_scanButton;
  plat::fw::CBitmapButton m_logoButton;
  int m_clientWidth = 0, m_driveAreaHeight = 0, m_clientHeight = 0;  // the area: 5/6 of the height
  char m_knownDriveLetters[29] = {};
  int64_t m_nextScheduledTime = 0;  // seconds since 1970, 0 = none
  char m_nextScheduledStyle[32] = {};
  unsigned m_selectionCommand = 0, m_lastSelectionCommand = 32775;
  unsigned m_schedulerCommand = 32794;  // 32795 on, 32794 off

 protected:
  // The scan run, as the scan command starts it.
  void SendScanCommand();
  void OnHowToUseHelp();
  void OnToggleSaveOnExit();
  void OnUpdateSaveOnExit(plat::fw::CCmdUI* cmdUi);
  void OnUpdateNetworkSelection(plat::fw::CCmdUI* cmdUi);
  void CreateDriveButtons();
  // Timer 123: a scheduled scan that is due starts.
  void OnScheduleTick();
  void OnUpdateScheduledScanOn(plat::fw::CCmdUI* cmdUi);
  void OnUpdateScheduledScanOff(plat::fw::CCmdUI* cmdUi);
  DECLARE_MESSAGE_MAP()
};

// The one view, once it exists.
extern CQtxntView* g_view;

}  // namespace qtx
