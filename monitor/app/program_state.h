#pragma once
// The program-wide state of VANTUMX, one instance each: read at start-up, used by the main
// dialog, the settings pages and the alert procedure (which runs on the monitor library's
// alert thread and takes no lock, as the main thread does not either).
#include <cstdint>

#include "monitor/lib/records.h"
#include "platform/ui/ui.h"

namespace vantumx {

extern char g_title[100];  // string 102
extern bool g_noLogo;      // "/NOLOGO" was given
extern umx::MonOpt g_monOpt;
extern umx::AlrOpt g_alrOpt;
extern plat::ui::Hwnd volatile g_mainWindow;

}  // namespace vantumx
