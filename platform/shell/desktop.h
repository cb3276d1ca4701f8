#pragma once
// The desktop window. The platform draws no desktop, so its handle is a fixed number that names
// no window of plat::ui; the shell's own components (the setup toolkit) accept it as an owner.
#include <cstdint>

namespace plat::shell {

inline constexpr uint32_t kDesktopWindow = 0x00010014;
inline uint32_t DesktopWindow() { return kDesktopWindow; }

}  // namespace plat::shell
