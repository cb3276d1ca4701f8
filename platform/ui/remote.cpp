// Windows of other processes of the system root.
#include "platform/ui/remote.h"

#include "platform/ui/model.h"

namespace plat::ui::remote {

Hwnd FindWindow(std::string_view, std::string_view) { return 0; }
bool IsWindow(Hwnd) { return false; }
Lresult Send(Hwnd, uint32_t, Wparam, Lparam) { return 0; }
bool Post(Hwnd, uint32_t, Wparam, Lparam) { return false; }
std::string GetWindowText(Hwnd) { return {}; }
bool ShowWindow(Hwnd, int) { return false; }
bool SetForegroundWindow(Hwnd) { return false; }
std::vector<WindowInfo> ListWindows() { return {}; }
void StartServer() {}

}  // namespace plat::ui::remote
