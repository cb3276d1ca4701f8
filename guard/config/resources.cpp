// pelxcfg's dialogs, string table, icon and pictures.
#include "guard/config/resource_ids.h"
#include "platform/ui/ui.h"

namespace pelxcfg {
namespace {

namespace ui = plat::ui;
using Item = ui::DialogItem;

constexpr uint32_t kPopup = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
constexpr uint32_t kPage = ui::WS_CHILD;
constexpr uint32_t kCheck = ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP;
constexpr uint32_t kRadio = ui::BS_AUTORADIOBUTTON | ui::WS_TABSTOP;
constexpr uint32_t kPush = ui::BS_PUSHBUTTON | ui::WS_TABSTOP;
constexpr uint32_t kList = ui::LVS_REPORT | ui::LVS_SHOWSELALWAYS | ui::WS_BORDER | ui::WS_TABSTOP;
constexpr int kPageCx = 236;
constexpr int kPageCy = 128;

Item Button(int id, const char* text, int x, int y, int cx, int cy, uint32_t style = kPush) {
  return Item{id, ui::kButtonClass, text, x, y, cx, cy, style, 0};
}
Item Static(const char* text, int x, int y, int cx, int cy) {
  return Item{-1, ui::kStaticClass, text, x, y, cx, cy, ui::SS_LEFT, 0};
}
Item Group(const char* text, int x, int y, int cx, int cy) {
  return Item{-1, ui::kButtonClass, text, x, y, cx, cy, ui::BS_GROUPBOX, 0};
}
Item Edit(int id, int x, int y, int cx, int cy) {
  return Item{id, ui::kEditClass, "", x, y, cx, cy, ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP, 0};
}
Item ListView(int x, int y, int cx, int cy) { return Item{kIdList, ui::kListViewClass, "", x, y, cx, cy, kList, 0}; }

ui::DialogTemplate Dialog(int id, const char* title, int cx, int cy, uint32_t style, std::vector<Item> items) {
  ui::DialogTemplate t;
  t.id = id;
  t.title = title;
  t.cx = cx;
  t.cy = cy;
  t.style = style;
  t.items = std::move(items);
  return t;
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs.push_back(Dialog(kIddConfig, "Pellix Configuration", 260, 190, kPopup | ui::DS_CENTER,
                             {Item{kIdTab, ui::kTabClass, "", 6, 6, 248, 154, ui::WS_TABSTOP, 0},
                              Item{-1, ui::kStaticClass, "#" + std::to_string(kIdbLogo), 6, 166, 80, 20, ui::SS_BITMAP, 0},
                              Button(kIdOk, "OK", 92, 170, 50, 14, kPush | ui::BS_DEFPUSHBUTTON),
                              Button(kIdCancel, "Cancel", 148, 170, 50, 14),
                              Button(kIdHelp, "Help", 204, 170, 50, 14)}));
  r.dialogs.push_back(Dialog(kIddGeneral, "", kPageCx, kPageCy, kPage,
                             {Group("General", 4, 2, 228, 120),
                              Button(kIdAutostart, "Load Pellix on startup", 14, 20, 150, 10, kCheck),
                              Button(kIdTaskbarIcon, "Show icon on the taskbar", 14, 36, 150, 10, kCheck),
                              Button(kIdButton1, "&Start", 14, 96, 60, 14)}));
  r.dialogs.push_back(Dialog(kIddCertPage, "", kPageCx, kPageCy, kPage,
                             {ListView(4, 4, 228, 98),
                              Button(kIdButton1, "Add...", 4, 108, 60, 14),
                              Button(kIdDelete, "Delete", 70, 108, 60, 14, kPush | ui::WS_DISABLED),
                              Button(kIdComment, "Comment...", 136, 108, 60, 14, kPush | ui::WS_DISABLED)}));
  r.dialogs.push_back(Dialog(
      kIddBehavior, "", kPageCx, kPageCy, kPage,
      {Group("Handling of macro viruses", 4, 2, 228, 36),
       Button(kIdVirusAsk, "Ask user what to do", 14, 13, 200, 10, kRadio | ui::WS_GROUP),
       Button(kIdVirusRemove, "Remove virus from file", 14, 25, 200, 10, kRadio),
       Group("Handling of uncertified macros", 4, 40, 228, 46),
       Button(kIdMacroNothing, "Do nothing", 14, 50, 200, 10, kRadio | ui::WS_GROUP),
       Button(kIdMacroNothing + 1, "Ask user what to do", 14, 61, 200, 10, kRadio),
       Button(kIdMacroRemove, "Remove macros from file", 14, 72, 200, 10, kRadio),
       Group("Handling of files that cannot be scanned", 4, 88, 228, 36),
       Button(kIdUnscannableWarn, "Display warning", 14, 99, 200, 10, kRadio | ui::WS_GROUP),
       Button(kIdUnscannableDeny, "Display warning and deny access", 14, 110, 200, 10, kRadio)}));
  r.dialogs.push_back(Dialog(kIddLogging, "", kPageCx, kPageCy, kPage,
                             {Group("Logging", 4, 2, 228, 120),
                              Button(kIdLogFirst, "Macro viruses removed", 14, 14, 200, 10, kCheck),
                              Button(kIdLogFirst + 1, "Macro viruses not removed", 14, 26, 200, 10, kCheck),
                              Button(kIdLogFirst + 2, "Uncertified macros removed", 14, 38, 200, 10, kCheck),
                              Button(kIdLogFirst + 3, "Uncertified macros not removed", 14, 50, 200, 10, kCheck),
                              Button(kIdLogFirst + 4, "Files that could not be scanned", 14, 62, 200, 10, kCheck),
                              Button(kIdLogFirst + 5, "Lost alarms (overflow)", 14, 74, 200, 10, kCheck),
                              Static("Log file:", 14, 94, 40, 10),
                              Edit(kIdEdit, 56, 92, 168, 12)}));
  r.dialogs.push_back(Dialog(kIddAbout, "", kPageCx, kPageCy, kPage, {}));
  r.dialogs.push_back(Dialog(kIddCertify, "Certify Macros [%s]", 300, 150, kPopup,
                             {ListView(6, 6, 288, 116),
                              Button(kIdButton1, "Certify", 132, 128, 50, 14, kPush | ui::BS_DEFPUSHBUTTON),
                              Button(kIdClose, "Close", 188, 128, 50, 14),
                              Button(kIdHelp, "Help", 244, 128, 50, 14)}));
  r.dialogs.push_back(Dialog(kIddComment, "Comment [%s]", 200, 60, kPopup,
                             {Static("Comment:", 6, 8, 40, 10), Edit(kIdEdit, 48, 6, 146, 12),
                              Button(kIdOk, "OK", 32, 38, 50, 14, kPush | ui::BS_DEFPUSHBUTTON),
                              Button(kIdCancel, "Cancel", 88, 38, 50, 14),
                              Button(kIdHelp, "Help", 144, 38, 50, 14)}));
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
