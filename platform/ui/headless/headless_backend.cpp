// The headless backend: the model alone, nothing shown. Tests and unattended runs use it.
#include "platform/ui/backend.h"

namespace plat::ui::detail {
namespace {

class Headless : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  void OnEvent(Event, Hwnd) override {}
};

}  // namespace

Backend* MakeHeadlessBackend() { return new Headless; }

}  // namespace plat::ui::detail
