// pelxcfg's dialogs, string table, icon and pictures.
#include "guard/config/resource_ids.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/ui.h"

namespace pelxcfg {
namespace {

namespace ui = plat::ui;
using namespace ui::build;

// Builds the dialog templates, strings, icon and bitmaps as one value and registers it through a
// namespace-scope object, so this happens during static initialisation and no call from the
// program is needed. The window procedures find everything by the numbers in resource_ids.h, so a
// control's number and the code that handles it must change together. The pages are captionless
// child templates of one common size, shown inside the tab control of the configuration dialog;
// the configuration, certify and comment dialogs are modal windows of their own.
constexpr uint32_t kPage = ui::WS_CHILD;
constexpr uint32_t kList = ui::LVS_REPORT | ui::LVS_SHOWSELALWAYS | ui::WS_BORDER | ui::WS_TABSTOP;
// The tab control is 248 by 154 units, so a page of 236 by 128 leaves 12 units across and 26 down
// for the borders and the row of tabs. A larger page has to be matched by a larger tab control.
constexpr int kPageCx = 236;
constexpr int kPageCy = 128;

ui::Resources Make() {
  ui::Resources r;
  // The logo label's text becomes "#101", the Windows notation for a resource named by number, so
  // it follows kIdbLogo if that changes. Controls numbered -1 are never looked up by number.
  r.dialogs.push_back(Dialog(kIddConfig, "Pellix Configuration", 260, 190, kModalDialog | ui::DS_CENTER,
                             {Control(kIdTab, ui::kTabClass, "", 6, 6, 248, 154, ui::WS_TABSTOP),
                              Label(-1, "#" + std::to_string(kIdbLogo), 6, 166, 80, 20, ui::SS_BITMAP),
                              Button(kIdOk, "OK", 92, 170, 50, 14, kDefaultButton),
                              Button(kIdCancel, "Cancel", 148, 170, 50, 14),
                              Button(kIdHelp, "Help", 204, 170, 50, 14)}));
  // The caption "&Start" is only a placeholder: GeneralPageProc replaces it with the Start or Stop
  // string while the page initialises.
  r.dialogs.push_back(Dialog(kIddGeneral, "", kPageCx, kPageCy, kPage,
                             {Group(-1, "General", 4, 2, 228, 120),
                              Check(kIdAutostart, "Load Pellix on startup", 14, 20, 150, 10),
                              Check(kIdTaskbarIcon, "Show icon on the taskbar", 14, 36, 150, 10),
                              Button(kIdButton1, "&Start", 14, 96, 60, 14)}));
  // Comment starts disabled and becomes available once a row of the list is selected; Delete
  // starts disabled as well.
  r.dialogs.push_back(Dialog(kIddCertPage, "", kPageCx, kPageCy, kPage,
                             {ListView(kIdList, 4, 4, 228, 98, kList),
                              Button(kIdButton1, "Add...", 4, 108, 60, 14),
                              Button(kIdDelete, "Delete", 70, 108, 60, 14, kPushButton | ui::WS_DISABLED),
                              Button(kIdComment, "Comment...", 136, 108, 60, 14, kPushButton | ui::WS_DISABLED)}));
  // Each group starts with a kFirstRadioButton and its numbers run without a gap, because the page
  // stores a choice as the distance from the group's first number. The middle macro choice has no
  // constant of its own: it is kIdMacroNothing + 1, that is 1016, between 1015 and 1017.
  r.dialogs.push_back(Dialog(
      kIddBehavior, "", kPageCx, kPageCy, kPage,
      {Group(-1, "Handling of macro viruses", 4, 2, 228, 36),
       Radio(kIdVirusAsk, "Ask user what to do", 14, 13, 200, 10, kFirstRadioButton),
       Radio(kIdVirusRemove, "Remove virus from file", 14, 25, 200, 10, kRadioButton | ui::WS_TABSTOP),
       Group(-1, "Handling of uncertified macros", 4, 40, 228, 46),
       Radio(kIdMacroNothing, "Do nothing", 14, 50, 200, 10, kFirstRadioButton),
       Radio(kIdMacroNothing + 1, "Ask user what to do", 14, 61, 200, 10, kRadioButton | ui::WS_TABSTOP),
       Radio(kIdMacroRemove, "Remove macros from file", 14, 72, 200, 10, kRadioButton | ui::WS_TABSTOP),
       Group(-1, "Handling of files that cannot be scanned", 4, 88, 228, 36),
       Radio(kIdUnscannableWarn, "Display warning", 14, 99, 200, 10, kFirstRadioButton),
       Radio(kIdUnscannableDeny, "Display warning and deny access", 14, 110, 200, 10, kRadioButton | ui::WS_TABSTOP)}));
  // The order of these boxes is part of the stored format: box kIdLogFirst + n stands for bit n of
  // the "Alarm log options" value, so "Lost alarms (overflow)" is bit 5, or 0x20. Swapping labels
  // would change what saved settings mean.
  r.dialogs.push_back(Dialog(kIddLogging, "", kPageCx, kPageCy, kPage,
                             {Group(-1, "Logging", 4, 2, 228, 120),
                              Check(kIdLogFirst, "Macro viruses removed", 14, 14, 200, 10),
                              Check(kIdLogFirst + 1, "Macro viruses not removed", 14, 26, 200, 10),
                              Check(kIdLogFirst + 2, "Uncertified macros removed", 14, 38, 200, 10),
                              Check(kIdLogFirst + 3, "Uncertified macros not removed", 14, 50, 200, 10),
                              Check(kIdLogFirst + 4, "Files that could not be scanned", 14, 62, 200, 10),
                              Check(kIdLogFirst + 5, "Lost alarms (overflow)", 14, 74, 200, 10),
                              Label(-1, "Log file:", 14, 94, 40, 10),
                              Edit(kIdEdit, 56, 92, 168, 12)}));
  // Has no controls because AboutPageProc paints the whole page itself.
  r.dialogs.push_back(Dialog(kIddAbout, "", kPageCx, kPageCy, kPage, {}));
  // The %s in the caption is a placeholder for the path of the chosen document.
  r.dialogs.push_back(Dialog(kIddCertify, "Certify Macros [%s]", 300, 150, kModalDialog,
                             {ListView(kIdList, 6, 6, 288, 116, kList),
                              Button(kIdButton1, "Certify", 132, 128, 50, 14, kDefaultButton),
                              Button(kIdClose, "Close", 188, 128, 50, 14),
                              Button(kIdHelp, "Help", 244, 128, 50, 14)}));
  r.dialogs.push_back(Dialog(kIddComment, "Comment [%s]", 200, 60, kModalDialog,
                             {Label(-1, "Comment:", 6, 8, 40, 10), Edit(kIdEdit, 48, 6, 146, 12),
                              Button(kIdOk, "OK", 32, 38, 50, 14, kDefaultButton),
                              Button(kIdCancel, "Cancel", 88, 38, 50, 14),
                              Button(kIdHelp, "Help", 144, 38, 50, 14)}));
  // Lists are packed into one string with '|' between the fields and read by position, so in
  // kIdsMonths field 0 is January and field 11 is December. Strings with % signs are formats:
  // their placeholders must keep the number, order and types of the arguments the callers pass,
  // and %02d shows a minor version of 5 as 05.
  r.strings = {
      {kIdsAboutInfo,
       "Virus variants: %ld\nSignature version: %d.%02d\nSignature date: %d. %s %d\nEngine version: %d.%02d"},
      {kIdsAboutNotice, "Pellix guards your documents against macro viruses.\nUlbrek anti-virus suite."},
      {kIdsMonths, "January|February|March|April|May|June|July|August|September|October|November|December"},
      {kIdsStart, "Start"},
      {kIdsStop, "Stop"},
      {kIdsTabs, "General|Certified Macros|Behavior|Logging|About"},
      {kIdsOpenFilter,
       "Word Document (*.doc)|*.doc|Word Template (*.dot)|*.dot|Excel Files (*.xl*)|*.xl*|All Files (*.*)|*.*|"},
      {kIdsCertColumns, "Name|Type|CRC32|Length|Comment"},
      {kIdsDocColumns, "Name|Type|CRC32|Length|Status"},
      {kIdsUnknown, "<unknown>"},
      {kIdsViral, "Viral"},
      {kIdsCertified, "Certified"},
      {kIdsTitle, "Pellix v%s Configuration"},
      {kIdsCertUnreadable,
       "The list of certified macros in %s could not be read.\n\nSave the list shown in its place? The file that "
       "could not be read is kept as %s."},
  };
  r.icons = {{kIdiProgram, "pelxcfg.ico"}};
  r.bitmaps = {{kIdbLogo, "pelxcfg_logo.bmp"}, {kIdbAboutPicture, "pellix_about.bmp"}, {kIdbAboutEdge, "pellix_edge.bmp"}};
  return r;
}

const ui::ResourceRegistrar kResources("pelxcfg", Make(), true);

}  // namespace
}  // namespace pelxcfg
