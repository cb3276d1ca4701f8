/*
 * Brings the program up in stages: platform test and window class, then a search for a running
 * instance, then the process-wide texts and paths, the engine, and last the document, frame and
 * view. A stage that fails returns FALSE, which ends the start. The window class name registered
 * here is also the key by which a second start finds the first, so both places must use
 * kFrameClassName.
 */
#include "scanner/app/app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/bounded.h"
#include "platform/proc/os_version.h"
#include "platform/proc/program_main.h"
#include "platform/ui/ui.h"
#include "scanner/app/doc_view.h"
#include "scanner/app/engine_startup.h"
#include "scanner/app/main_frame.h"
#include "scanner/archive/archive_workdir.h"
#include "scanner/options/app_values.h"
#include "scanner/resources/resource_ids.h"
#include "scanner/walk/engine_host.h"

namespace qtx {

namespace ui = plat::ui;
using plat::core::CopyBounded;
using plat::fw::CWinApp;

plat::fw::CImageList g_sharedImageList;

BEGIN_MESSAGE_MAP(CQtxntApp, CWinApp)
  ON_COMMAND(kCmdAbout, OnAppAbout)
  ON_COMMAND(kCmdAppExit, OnAppExit)
END_MESSAGE_MAP()

CQtxntApp::CQtxntApp() : CWinApp(nullptr) {}

BOOL CQtxntApp::InitApplication() {
  if (plat::proc::GetOsVersion().platform != plat::proc::kPlatformWindows) {
    ui::MessageBox(0, "This program runs only on Windows 95", "", ui::MB_OK);
    return FALSE;
  }
  CWinApp::InitApplication();
  // The framework's frame class, renamed and with the program's icon, so a second start finds
  // the first one by it.
  ui::WindowClass cls;
  ui::CreateParams probe;
  // A temporary frame only supplies the name of the framework's class; that class is copied and
  // registered again under the program's own name.
  plat::fw::CFrameWnd().PreCreateWindow(probe);
  if (!ui::GetClassInfo(probe.cls, &cls)) return FALSE;
  cls.name = kFrameClassName;
  cls.icon = static_cast<int>(kIdiProgram);
  return ui::RegisterClass(cls) ? TRUE : FALSE;
}

int CQtxntApp::ActivatePreviousInstance() {
  ui::Hwnd previous = ui::FindWindow(kFrameClassName, "");
  if (!previous) return 1;
  // Without a screen nobody sees the first window come forward: this start says why it ends.
  std::fputs("QTX95: QTX95 is already running in this system root; this start gives way to it.\n", stderr);
  // The popup is looked up before the frame is activated and raised after it, so an open dialog
  // ends up in front. With no popup the call returns the frame itself, hence the comparison below.
  ui::Hwnd popup = ui::GetLastActivePopup(previous);
  ui::SetForegroundWindow(previous);
  if (ui::IsIconic(previous)) ui::ShowWindow(previous, ui::SW_RESTORE);
  if (popup && popup != previous) ui::SetForegroundWindow(popup);
  return 0;
}

void PrepareProcessValues(const char* commandLine, const char* programDirectory) {
  // A null or empty command line leaves g_commandLine and the version text as they are.
  if (commandLine && *commandLine) {
    if (std::strstr(commandLine, "/HXR-")) plat::core::AppendBounded(g_versionText, "(No HXR)");
    CopyBounded(g_commandLine, commandLine);
  }
  CopyBounded(g_programDirectory, programDirectory);
  for (int m = 0; m < 12; ++m) CopyBounded(g_monthNames[m], ui::LoadString(0, static_cast<int>(kIdsFirstMonth) + m));
  ResetDiskSlots();
  EngineStartup();
}

BOOL CQtxntApp::InitInstance() {
  if (!ActivatePreviousInstance()) return FALSE;
  // This must follow the instance test, or a second start could remove the directory a running
  // scan is using.
  RemoveStaleWorkDirectory();  // a scan that was killed left it
  PrepareProcessValues(plat::proc::ArgumentsOf(plat::proc::CommandLine()).c_str(), plat::proc::ProgramFolder().c_str());
  AddDocTemplate(new plat::fw::CSingleDocTemplate(kIdrMainFrame, RUNTIME_CLASS(CQtxntDoc), RUNTIME_CLASS(CMainFrame),
                                                  RUNTIME_CLASS(CQtxntView)));
  OnFileNew();
  CopyBounded(g_helpFilePath, std::string(g_programDirectory) + "\\QTX95.HLP");
  CopyBounded(g_virusBookPath, std::string(g_programDirectory) + "\\QTXBOOK.HLP");
  // No main window means that the template could not build its frame, and the start is given up.
  return m_pMainWnd ? TRUE : FALSE;
}

// Closing the application: the framework leaves this command to the program.
void CQtxntApp::OnAppExit() {
  // Going through WM_CLOSE lets the frame's own close handling run, as when the user closes the
  // window.
  if (m_pMainWnd) m_pMainWnd->SendMessage(ui::WM_CLOSE);
}

int CQtxntApp::ExitInstance() { return CWinApp::ExitInstance(); }

}  // namespace qtx
