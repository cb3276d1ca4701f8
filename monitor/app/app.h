#pragma once
// VANTUMX's application object: single instance, the monitor's start through UmxIpc32, the
// user's options handed to the driver, the alert procedure registered, then the main dialog.
#include "platform/fw/fw.h"

namespace vantumx {

using plat::fw::BOOL;
using plat::fw::FALSE;
using plat::fw::TRUE;

class CMonitorApp : public plat::fw::CWinApp {
 public:
  CMonitorApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  // The help command: the monitor's topic of the scanner's help file.
  void OnHelp();

 protected:
  DECLARE_MESSAGE_MAP()
};

// The monitor's start, steps 1 to 6 of InitInstance: true when the main dialog may run.
bool StartMonitor(const char* commandLine);

}  // namespace vantumx
