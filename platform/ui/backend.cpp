// Choice of the backend, and the headless backend (the model alone).
#include "platform/ui/backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/ui/automation_internal.h"

namespace plat::ui::detail {
namespace {

class Headless : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  void OnEvent(Event, Hwnd) override {}
};

std::string Mode() {
  const char* v = std::getenv("ULBREK_UI");
  if (v && *v) return v;
  const char* d = std::getenv("DISPLAY");
  return (d && *d) ? "fltk" : "headless";
}

}  // namespace

// Set by the fltk backend's unit when it is linked in.
Backend* (*g_makeFltkBackend)() = nullptr;

Backend& ActiveBackend() {
  static Backend* b = [] () -> Backend* {
    if (Mode() == "fltk" && g_makeFltkBackend) return g_makeFltkBackend();
    return new Headless;
  }();
  return *b;
}

bool ResponderOn() { return Mode() == "auto"; }

void Notify(Event e, Hwnd h) {
  if (e == Event::kChanged) ResponderOnChange(h);
  ActiveBackend().OnEvent(e, h);
}

}  // namespace plat::ui::detail
