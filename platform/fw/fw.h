#pragma once
// The application framework: application, frame, document and view under a single-document
// template, dialogs with data exchange, property sheets, tool and status bars, command routing
// through message maps. Built on plat::ui.
#include "platform/fw/app.h"
#include "platform/fw/msgmap.h"
#include "platform/fw/wnd.h"
