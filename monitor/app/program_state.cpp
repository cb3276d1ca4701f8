/*
 * Defines the shared program state, all zero until start-up fills it.
 */
#include "monitor/app/program_state.h"

namespace vantumx {

char g_title[100] = {};
bool g_noLogo = false;
umx::MonOpt g_monOpt = {};
umx::AlrOpt g_alrOpt = {};
plat::ui::Hwnd volatile g_mainWindow = 0;

}  // namespace vantumx
