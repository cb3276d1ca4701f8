#pragma once
// Helpers the FLTK widgets of the on-screen backend share. FLTK thread only.
#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

namespace plat::ui::detail::fltk {

// Widget labels drop the mnemonic marks; FLTK shows '&' literally otherwise.
std::string Label(const std::string& s);

// Window handles ride in FLTK's user-data pointers.
inline Hwnd HandleOf(void* data) { return static_cast<Hwnd>(reinterpret_cast<uintptr_t>(data)); }
inline void* DataOf(Hwnd h) { return reinterpret_cast<void*>(static_cast<uintptr_t>(h)); }

constexpr int kMenuBarHeight = 25;

}  // namespace plat::ui::detail::fltk
