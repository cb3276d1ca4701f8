// PELX95's resources: the caption, the icon, the bitmaps and the alarm dialogs.
#include <string>
#include <vector>

#include "guard/agent/resource_ids.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/ui.h"

namespace pelx {
namespace {

namespace ui = plat::ui;

// Builds the alarm dialogs, the caption string, the icon and the bitmaps in memory and registers
// them under the name PELX95 before main runs. A table in MakeResources pairs each alarm code with
// its wording, and Make turns a row into a dialog template, stacking the controls downwards and
// adding those its code calls for. The controls carry the ids of resource_ids.h, through which the
// rest of the agent reaches them.
constexpr uint32_t DS_SETFOREGROUND = 0x200;
constexpr const char kSafe[] = "It is safe to proceed.";
constexpr const char kDenied[] = "It is safe to proceed, but access to this file is denied.";
constexpr const char kRisk[] = "You proceed at your own risk.";
constexpr const char kWarnOther[] =
    "If you received this file from another computer, please warn its user about the infection.";

// The code must lie within 1 to 14, since Make uses it unchecked as the index into kAlarmDialogs.
// The text gets the id kIdAlarmText; the lines follow below it with no id of their own.
struct AlarmDialog {
  int code;
  const char* text;
  std::vector<std::string> lines;
};

// The alarm dialogs' push buttons, all of one size.
ui::DialogItem AlarmButton(int id, const char* text, int x, int y, bool isDefault) {
  return ui::build::Button(id, text, x, y, 50, 14, isDefault ? ui::build::kDefaultButton : ui::build::kPushButton);
}

// A running y places each control and grows by its height plus a gap, so optional parts leave no
// hole. Code 3, for example: the Virus row starts at 54, its three lines at 66, 86 and 106, the
// buttons at 130, and the height is 152. The labels end at x 228 of 280, which keeps the right
// edge clear for the strip and logo.
ui::DialogTemplate Make(const AlarmDialog& d) {
  // Only the questions get a Remove button, which then takes the default from Close.
  bool question = d.code == 3 || d.code == 7;
  bool virus = d.code >= 1 && d.code <= 4;
  bool checkBox = d.code == 1 || d.code == 5;
  ui::DialogTemplate t;
  t.id = kAlarmDialogs[d.code];
  t.style = ui::WS_POPUP | ui::WS_CAPTION | ui::DS_MODALFRAME | ui::DS_SYSMODAL | ui::DS_CENTER | DS_SETFOREGROUND;
  t.cx = 280;
  int y = 8;
  t.items.push_back(ui::build::Label(kIdAlarmText, d.text, 8, y, 220, 24));
  y += 28;
  t.items.push_back(ui::build::Label(-1, "File:", 8, y, 30, 8));
  t.items.push_back(ui::build::Label(kIdAlarmFile, "", 40, y, 188, 16));
  y += 18;
  if (virus) {
    t.items.push_back(ui::build::Label(-1, "Virus:", 8, y, 30, 8));
    // Empty until an alarm is shown; dialogs 5 to 14 lack this control altogether.
    t.items.push_back(ui::build::Label(kIdAlarmVirus, "", 40, y, 188, 8));
    y += 12;
  }
  for (const std::string& line : d.lines) {
    t.items.push_back(ui::build::Label(-1, line, 8, y, 220, 16));
    y += 20;
  }
  if (checkBox) {
    t.items.push_back(ui::build::Check(kIdAlarmDontShow, "Don't show this message again today.", 8, y, 220, 10));
    y += 14;
  }
  y += 4;
  int x = 8;
  if (question) {
    t.items.push_back(AlarmButton(kIdAlarmRemove, "&Remove", x, y, true));
    x += 56;
  }
  t.items.push_back(AlarmButton(kIdAlarmClose, "Close", x, y, !question));
  t.items.push_back(AlarmButton(kIdAlarmHelp, "&Help", x + 56, y, false));
  // The button height of 14 plus a bottom margin of 8.
  t.cy = y + 22;
  return t;
}

ui::Resources MakeResources() {
  const char* removeVirus = "You can attempt to remove the virus by clicking on Remove.";
  const char* removeMacros = "You can attempt to remove the uncertified macros by clicking on Remove.";
  const char* password =
      "Pellix detected a password protected file and is therefore unable to check it for viruses and uncertified "
      "macros.";
  const char* damaged =
      "Pellix detected a damaged file and is therefore unable to check it for viruses and uncertified macros.";
  const char* internal =
      "Pellix encountered an internal error in Pellix or Windows 95 and is therefore unable to check a file for "
      "viruses and uncertified macros.";
  // Codes 9 to 14 come in pairs sharing one text: the odd code warns of the risk, the even one
  // says access is denied.
  const AlarmDialog dialogs[] = {
      {1, "Pellix detected a macro virus and removed it.", {kSafe, kWarnOther}},
      {2, "Pellix detected a macro virus but cannot not remove it.", {kDenied, kWarnOther}},
      {3, "Pellix detected a macro virus but did not remove it because automatic cleaning has not been enabled.",
       {kDenied, removeVirus, kWarnOther}},
      {4, "Pellix detected a macro virus but does not know how to remove it.", {kDenied, kWarnOther}},
      {5, "Pellix detected uncertified macros and removed them.", {kSafe}},
      {6, "Pellix detected uncertified macros but cannot not remove them.", {kDenied}},
      {7, "Pellix detected uncertified macros but did not remove them because automatic cleaning has not been enabled.",
       {kDenied, removeMacros}},
      {8, "Pellix detected uncertified macros but does not know how to remove them.", {kDenied}},
      {9, password, {kRisk}},
      {10, password, {kDenied}},
      {11, damaged, {kRisk}},
      {12, damaged, {kDenied}},
      {13, internal, {kRisk}},
      {14, internal, {kDenied}},
  };
  ui::Resources r;
  for (const AlarmDialog& d : dialogs) r.dialogs.push_back(Make(d));
  r.strings = {{kIdsCaption, "Pellix v%s"}};
  r.icons = {{kIdiAgent, "pellix.ico"}};
  r.bitmaps = {{kIdbSplash, "pellix_splash.bmp"}, {kIdbAlarmStrip, "pellix_strip.bmp"}, {kIdbAlarmLogo, "pellix_logo.bmp"}};
  return r;
}

// Nothing refers to this object by name; its constructor does the registering during static
// initialization.
const ui::ResourceRegistrar kResources("PELX95", MakeResources(), true);

}  // namespace
}  // namespace pelx
