// Choice of the backend.
#include "platform/ui/backend.h"

#include <cstdlib>
#include <string>

#include "platform/ui/automation_internal.h"

namespace plat::ui::detail {

Backend* MakeHeadlessBackend();
#ifdef ULBREK_HAVE_FLTK
Backend* MakeFltkBackend();
#endif

namespace {

std::string Mode() {
  const char* v = std::getenv("ULBREK_UI");
  if (v && *v) return v;
  const char* d = std::getenv("DISPLAY");
  return (d && *d) ? "fltk" : "headless";
}

}  // namespace

Backend& ActiveBackend() {
  static Backend* b = []() -> Backend* {
#ifdef ULBREK_HAVE_FLTK
    const char* d = std::getenv("DISPLAY");
    // Without a display there is nothing to show on: the model runs alone.
    if (Mode() == "fltk" && d && *d)
      if (Backend* screen = MakeFltkBackend()) return screen;
#endif
    return MakeHeadlessBackend();
  }();
  return *b;
}

bool ResponderOn() { return Mode() == "auto"; }

void Notify(Event e, Hwnd h) {
  if (e == Event::kChanged) ResponderOnChange(h);
  ActiveBackend().OnEvent(e, h);
}

}  // namespace plat::ui::detail
