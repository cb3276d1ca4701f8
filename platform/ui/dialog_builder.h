#pragma once
// Builders of dialog templates for the programs' resource tables: one function for each kind
// of control, each given its id, text, place and size in dialog units and, where the kind has
// variants, its style. A template reads as a list of its controls.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/messages.h"
#include "platform/ui/ui.h"

namespace plat::ui::build {

// The styles most templates use.
constexpr uint32_t kPushButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr uint32_t kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr uint32_t kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
// The first radio button of a group also starts the group and takes the tab stop.
constexpr uint32_t kRadioButton = BS_AUTORADIOBUTTON;
constexpr uint32_t kFirstRadioButton = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr uint32_t kEditField = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr uint32_t kModalDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Any control of a window class.
DialogItem Control(int id, const char* windowClass, std::string text, int x, int y, int cx, int cy, uint32_t style);

DialogItem Button(int id, std::string text, int x, int y, int cx, int cy, uint32_t style = kPushButton);
DialogItem Check(int id, std::string text, int x, int y, int cx, int cy, uint32_t style = kCheckBox);
DialogItem Radio(int id, std::string text, int x, int y, int cx, int cy, uint32_t style = kRadioButton);
DialogItem Group(int id, std::string text, int x, int y, int cx, int cy);
DialogItem Label(int id, std::string text, int x, int y, int cx, int cy, uint32_t style = SS_LEFT);
DialogItem Edit(int id, int x, int y, int cx, int cy, uint32_t style = kEditField);
DialogItem ListBox(int id, int x, int y, int cx, int cy, uint32_t style);
DialogItem ComboBox(int id, int x, int y, int cx, int cy, uint32_t style);
DialogItem ListView(int id, int x, int y, int cx, int cy, uint32_t style);
DialogItem Progress(int id, int x, int y, int cx, int cy, uint32_t style = WS_BORDER);

// A template at the default place.
DialogTemplate Dialog(int id, std::string title, int cx, int cy, uint32_t style, std::vector<DialogItem> items);
// The same at x, y.
DialogTemplate DialogAt(int id, std::string title, int x, int y, int cx, int cy, uint32_t style,
                        std::vector<DialogItem> items);

}  // namespace plat::ui::build
