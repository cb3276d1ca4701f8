#pragma once
// The seam between the model and what shows it. The model is the truth; a backend mirrors it
// and turns clicks and keys into the messages the model expects. Callbacks come without the
// model's lock held, on any thread.
#include "platform/ui/model.h"
#include "platform/ui/shell.h"

namespace plat::ui::detail {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual void OnEvent(Event e, Hwnd h) = 0;
  // Shows a pop-up menu at the pointer and waits (running this thread's messages) for the
  // command chosen, 0 when dismissed. False when the backend shows no menus.
  virtual bool TrackPopup(Menu, uint32_t* chosen) {
    (void)chosen;
    return false;
  }
};

// The backend chosen by $ULBREK_UI ("headless", "auto", "fltk"; fltk is the default when
// $DISPLAY is set and the fltk backend is built in).
Backend& ActiveBackend();
// True when modal dialogs and message boxes are answered by the unattended responder.
bool ResponderOn();

}  // namespace plat::ui::detail
