/*
 * Brings the monitor up, runs the main dialog and shuts the monitor library down again.
 * InitInstance opens the dialog only if StartMonitor succeeds, and ExitInstance ends the library
 * with IpcMainExit. StartMonitor must initialise the library before it asks for options, and it
 * leaves them in g_monOpt and g_alrOpt, which the dialog's pages share.
 */
#include "monitor/app/app.h"

#include "monitor/app/command_line.h"
#include "monitor/app/monitor_dlg.h"
#include "monitor/app/program_state.h"
#include "monitor/app/resource_ids.h"
#include "monitor/app/virus_warning.h"
#include "monitor/lib/umx_ipc32.h"
#include "platform/core/bounded.h"
#include "platform/proc/program_main.h"
#include "platform/sync/wait.h"
#include "platform/ui/shell.h"

namespace vantumx {

namespace ui = plat::ui;
using plat::fw::AfxMessageBox;
using plat::fw::CWinApp;

BEGIN_MESSAGE_MAP(CMonitorApp, CWinApp)
  ON_COMMAND(kIdHelpButton, OnHelp)
END_MESSAGE_MAP()

CMonitorApp::CMonitorApp() : CWinApp(nullptr) {}

bool StartMonitor(const char* commandLine) {
  // The title is loaded first because it is the key of the window search that follows.
  plat::core::CopyBounded(g_title, ui::LoadString(0, kIdsTitle));
  // Another VANTUMX runs: end without a word and without touching the monitor.
  if (ui::FindWindow("", g_title)) return false;
  g_noLogo = HasNoLogo(commandLine);
  // The wait comes before the library is initialised: /DELAY:30 sleeps 30000 ms, and no switch
  // means no wait.
  if (uint32_t delay = StartDelayMs(commandLine)) plat::sync::Sleep(delay);
  // One retry after five seconds gives the monitor's system a second chance; a second -1 ends the
  // start.
  if (IpcMainInit(0) == -1) {
    plat::sync::Sleep(5000);
    if (IpcMainInit(0) == -1) {
      AfxMessageBox("Fatal error:Error while init Internal System", ui::MB_OK);
      IpcMainExit(0);
      return false;
    }
  }
  // Saved options that cannot be read give way to the factory defaults, with a word to the
  // user; only when those cannot be read either does the program not start.
  if (IpcGetMonOpt(&g_monOpt) == -1) {
    if (IpcDefMonOpt(&g_monOpt) == -1) {
      AfxMessageBox("Critical error: Unable to retrieve monitor options", ui::MB_OK);
      return false;
    }
    AfxMessageBox("Warning: Unable to retrieve monitor options, the defaults are used", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  // Saved options and defaults take the same path from here, so the driver receives whichever set
  // g_monOpt now holds.
  IpcSetMonOpt(&g_monOpt);
  if (IpcGetAlrOpt(&g_alrOpt) == -1) {
    if (IpcDefAlrOpt(&g_alrOpt) == -1) {
      AfxMessageBox("Critical error: Unable to retrieve alert options", ui::MB_OK);
      return false;
    }
    AfxMessageBox("Warning: Unable to retrieve alert options, the defaults are used", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  IpcSetAlrOpt(&g_alrOpt);
  // Registered last, once the alert options are loaded and handed over, so OnMonitorAlert is not
  // registered before g_alrOpt is filled.
  if (IpcApcRegs(&OnMonitorAlert) == -1) {
    ui::MessageBox(0, "Unable to register alert proc!", ui::LoadString(0, kIdsPageCaption), ui::MB_OK);
    return false;
  }
  return true;
}

BOOL CMonitorApp::InitInstance() {
  if (!StartMonitor(m_lpCmdLine.c_str())) return FALSE;
  CMonitorDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // The dialog lives on this stack frame, so the pointer is cleared before it dies; OnHelp tests
  // it for null.
  m_pMainWnd = nullptr;
  return TRUE;
}

int CMonitorApp::ExitInstance() {
  IpcMainExit(0);
  return CWinApp::ExitInstance();
}

void CMonitorApp::OnHelp() {
  char keyword[40];
  plat::core::CopyBounded(keyword, ui::LoadString(0, kIdsHelpKeyword));
  ui::WinHelp(m_pMainWnd ? m_pMainWnd->m_hWnd : 0, "QTX95.HLP", ui::HELP_KEY, 0, keyword);
}

}  // namespace vantumx
