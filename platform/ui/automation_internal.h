#pragma once
// Automation actions run on the window's own thread (posted as kMsgAutomation).
#include "platform/ui/controls.h"
#include "platform/ui/model.h"

namespace plat::ui::detail {

enum AutomationAction : uint32_t {
  kActClick = 1,
  kActType,
  kActSetText,
  kActSelect,
  kActSelectTree,
  kActExpandTree,
  kActColumn,
  kActKey,
  kActCommand,
  kActClose,
  kActRespond,
  kActMenuSelect,
  kActMenuSelectPopup,
  kActHover,
  kActScroll,
  kActFocus,
};

Lresult RunAutomationAction(Hwnd h, Wparam action, Lparam arg);
// Called on the dialog's thread when its modal loop starts.
void ResponderModalStart(Hwnd dlg);
// Called at every change of a window (lock not held).
void ResponderOnChange(Hwnd h);

bool TreeSelectByUser(Hwnd h, TreeItem item);
bool TreeExpandByUser(Hwnd h, TreeItem item);
bool ListViewSelectByUser(Hwnd h, int index);
bool ListViewColumnClick(Hwnd h, int column);
// The user picking a tab: TCN_SELCHANGING (which may refuse), the selection, TCN_SELCHANGE.
bool SelectTabByUser(Hwnd tab, int index);

}  // namespace plat::ui::detail
