#pragma once
// The scanner's application object: platform test, window class, single instance, the
// process-wide paths and texts, the engine's start and the document template.
#include "platform/fw/fw.h"

namespace qtx {

using plat::fw::BOOL;
using plat::fw::FALSE;
using plat::fw::TRUE;

class CQtxntApp : public plat::fw::CWinApp {
 public:
  CQtxntApp();
  BOOL InitApplication() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  // 1 when no other instance runs; 0 when one was brought to the front.
  static int ActivatePreviousInstance();

 protected:
  // The About box (about_dlg.cpp).
  void OnAppAbout();
  void OnAppExit();
  DECLARE_MESSAGE_MAP()
};

// The application's image list: constructed empty; the dialogs that show it make its images
// when they open.
extern plat::fw::CImageList g_sharedImageList;

// Start-up steps that need no window, in their order (the version text, the command line,
// the program folder, the month names, the disk slots, the engine).
void PrepareProcessValues(const char* commandLine, const char* programDirectory);

}  // namespace qtx
