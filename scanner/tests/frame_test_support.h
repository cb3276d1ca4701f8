#pragma once
// For tests that start the whole application with its main frame: the frame's message pump.
#include "platform/ui/ui.h"
#include "scanner/app/main_frame.h"

namespace qtx::testing {

// Serves what is queued for this thread, the frame's accelerators first, and returns once
// nothing is left.
inline void Pump() {
  plat::ui::Msg m;
  while (plat::ui::PeekMessage(&m)) {
    if (g_mainFrame && g_mainFrame->PreTranslateMessage(&m)) continue;
    plat::ui::TranslateMessage(m);
    plat::ui::DispatchMessage(m);
  }
}

}  // namespace qtx::testing
