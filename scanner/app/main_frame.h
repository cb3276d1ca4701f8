#pragma once
// The scanner's main window: menu, tool bar, status bar. Its constructor settles the options
// in force for the run; its destructor saves them.
#include <string>

#include "platform/fw/fw.h"
#include "scanner/options/option_bar.h"
#include "scanner/options/settings_store.h"

namespace qtx {

using plat::fw::BOOL;
using plat::fw::FALSE;
using plat::fw::TRUE;

inline constexpr const char* kFrameClassName = "QtxntClass";

class CMainFrame : public plat::fw::CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;
  BOOL PreCreateWindow(plat::ui::CreateParams& cs) override;
  BOOL PreTranslateMessage(plat::ui::Msg* m) override;
  int OnCreate(plat::ui::CreateParams* cs) override;
  void RecalcLayout(BOOL notify = TRUE) override;
  // Every option-bar button ends pressed exactly when its option is on.
  void SyncOptionBar();

  COptionBar m_wndOptionBar;
  OptionCellTable m_optionCells;
  plat::fw::CStatusBar m_wndStatusBar;
  plat::fw::CToolBar m_wndToolBar;
  unsigned m_lastOptionCommand = 0;
  SettingsStore m_store;
  std::string m_title;
  plat::ui::Accel m_accelerators = 0;

 protected:
  void OnScanOptions();
  void OnEditStyles();
  void OnSaveAsStyle();
  void OnOptionToggle(UINT id);
  void OnUpdateOptionToggle(plat::fw::CCmdUI* cmdUi);
  // The title with the style the styles dialogs name ("" for none).
  void SetTitleStyle(const std::string& style);
  std::string TitleStyle() const;
  void OnExitProgram();
  void OnViewReport();
  void OnUpdateViewReport(plat::fw::CCmdUI* cmdUi);
  void OnFloatingOptionBar();
  void OnTooltips();
  void OnHelpTopics();
  void OnHelpSearch();
  void OnVirusBook();
  void OnStartCompanion();
  // The hex display, the virus library and the scheduler options (sched_commands.cpp).
  void OnDisplayFile();
  void OnDisplaySystemArea();
  void OnVirusLibrary();
  void OnSchedulerOptions();
  plat::fw::Lresult OnKeyDownMessage(plat::fw::Wparam wp, plat::fw::Lparam lp);
  plat::fw::Lresult OnNcRButtonDown(plat::fw::Wparam wp, plat::fw::Lparam lp);
  DECLARE_MESSAGE_MAP()
};

// The one frame, set at the end of its constructor.
extern CMainFrame* g_mainFrame;

}  // namespace qtx
