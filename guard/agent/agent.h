#pragma once
// PELX95, the resident agent of the macro-virus guard: its start, its hidden main window and
// its splash window.
#include "platform/ui/ui.h"

namespace pelx {

// The program entry: the exit code.
int AgentWinMain(const char* commandLine);
bool RegisterAgentClasses();
// True when the agent goes on running (main window created).
bool InitAgentInstance(const char* commandLine);
plat::ui::Lresult AgentWndProc(plat::ui::Hwnd, uint32_t msg, plat::ui::Wparam, plat::ui::Lparam);
plat::ui::Lresult SplashWndProc(plat::ui::Hwnd, uint32_t msg, plat::ui::Wparam, plat::ui::Lparam);
void ShowTrayIcon();
void HideTrayIcon();
// The splash window, living lifetimeMs (1000 to 5000) or until clicked.
plat::ui::Hwnd CreateSplash(uint32_t lifetimeMs);

}  // namespace pelx
