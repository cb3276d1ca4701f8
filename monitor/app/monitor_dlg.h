/*
 * Declares the main dialog and the two small ones it uses. The main dialog holds the splash as a
 * member, so the splash object lives exactly as long as the dialog does, while the About box is
 * made afresh for each modal run. The overrides receive what the framework dispatches by itself;
 * the other handlers are reached only through the message map, so a new one needs an entry there
 * as well.
 */
#pragma once
// The main window of VANTUMX: a dialog that is hidden most of the time, reached through its
// tray icon, holding the settings pages; and its splash and About box.
#include "platform/fw/fw.h"

namespace vantumx {

using plat::fw::BOOL;
using plat::fw::FALSE;
using plat::fw::TRUE;
using plat::fw::UINT;

class CMonitorSplashDlg : public plat::fw::CDialog {
 public:
  CMonitorSplashDlg();
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnTimer(uintptr_t id) override;
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, UINT type) override;
  void OnPicture();
  plat::fw::CBitmapButton m_picture;
  DECLARE_MESSAGE_MAP()
};

class CMonitorAboutDlg : public plat::fw::CDialog {
 public:
  CMonitorAboutDlg();
  BOOL OnInitDialog() override;
};

class CMonitorDlg : public plat::fw::CDialog {
 public:
  CMonitorDlg();
  ~CMonitorDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Empty because no member mirrors a control: GatherSettings reads the pages directly.
  void DoDataExchange(plat::fw::CDataExchange*) override {}
  plat::ui::Menu TrayMenu() const { return m_trayMenu; }

 protected:
  void OnSysCommand(UINT id, plat::ui::Lparam lp) override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnTimer(uintptr_t id) override;
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, UINT type) override;
  plat::ui::Lresult OnQueryDragIcon(plat::ui::Wparam, plat::ui::Lparam);
  plat::ui::Lresult OnEndSession(plat::ui::Wparam wp, plat::ui::Lparam);
  plat::ui::Lresult OnTrayNotify(plat::ui::Wparam, plat::ui::Lparam lp);
  plat::ui::Lresult OnParentNotify(plat::ui::Wparam, plat::ui::Lparam);
  plat::ui::Lresult OnShowPage(plat::ui::Wparam, plat::ui::Lparam);
  plat::ui::Lresult OnPageSwitchMsg(plat::ui::Wparam, plat::ui::Lparam);
  plat::ui::Lresult OnProtectionOffMsg(plat::ui::Wparam, plat::ui::Lparam);
  plat::ui::Lresult OnProtectionRestoreMsg(plat::ui::Wparam, plat::ui::Lparam);
  void OnTabChanged(plat::ui::NotifyHeader*, plat::ui::Lresult*);
  void OnConfigure();
  void OnStartScanner();
  void OnUnloadMonitor();
  // Takes commands that need no action, such as Close Menu, where choosing the item has already
  // closed the menu.
  void OnNothing() {}
  void OnApply();
  void OnResetAll();
  void OnHelp();

  plat::fw::CBitmapButton m_picture;
  CMonitorSplashDlg m_splash;
  plat::ui::Icon m_hIcon = 0;
  // Valid from OnInitDialog to OnDestroy and 0 outside that time, which TrayMenu() then returns.
  plat::ui::Menu m_trayMenu = 0;
  DECLARE_MESSAGE_MAP()
};

}  // namespace vantumx
