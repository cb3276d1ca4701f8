// QTX95's menus, accelerators, images and string table.
#include "platform/ui/ui.h"
#include "platform/ui/messages.h"
#include "scanner/resources/resource_ids.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using Item = ui::MenuItemTemplate;

// Builds the main window's menus, command prompts, accelerator, icon and toolbar bitmap, and
// registers them under "QTX95" before main runs. Cmd and Separator make single menu items,
// MainMenu nests them into a menu bar, and Make gathers the finished tables into one Resources
// value for the registrar. A command id does double duty: it identifies the menu item and is also
// the key of its prompt in the string table, as kCmdFixedDrives shows. The sibling resource
// sources register under the same name, in an order that C++ leaves open between source files, so
// no set may rely on another being there first.
Item Cmd(const char* text, unsigned id, uint32_t flags = 0) { return Item{text, static_cast<int>(id), flags, {}}; }
// Menu headings also carry id 0, so a separator is recognizable by its empty text together with
// its empty child list, not by the id.
Item Separator() { return Item{"", 0, 0, {}}; }

ui::MenuTemplate MainMenu(bool companion) {
  // Held in its own vector because the list may still grow below, before it is copied into the
  // template.
  std::vector<Item> options = {Cmd("Scanning &options", kCmdScanOptions),
                               Cmd("S&ave as  style...", kCmdSaveAsStyle),
                               Cmd("Sa&ve on exit", kCmdSaveOnExit, ui::MF_CHECKED),
                               Cmd("&Scheduler options", kCmdSchedulerOptions),
                               Cmd("S&cheduled scan on", kCmdScheduledScanOn),
                               Cmd("Scheduled scan o&ff", kCmdScheduledScanOff),
                               Cmd("St&yles...", kCmdEditStyles)};
  // Without the companion the Options menu has 7 entries; with it 9, the separator at index 7 and
  // the start command at index 8.
  if (companion) {
    options.push_back(Separator());
    options.push_back(Cmd("Start KPB", kCmdStartCompanion));
  }
  return ui::MenuTemplate{{
      Item{"&File", 0, 0, {Cmd("&Display File...", kCmdDisplayFile), Cmd("D&isplay System Area...", kCmdDisplaySystemArea),
                           Cmd("E&xit", kCmdAppExit)}},
      Item{"S&elect area", 0, 0, {Cmd("&Fixed drives", kCmdFixedDrives), Cmd("&All local drives", kCmdLocalDrives),
                                  Cmd("&Network drives", kCmdNetworkDrives), Cmd("D&eselect drives", kCmdDeselectDrives),
                                  Cmd("&Directories/files", kCmdDirectoriesFiles)}},
      Item{"&View", 0, 0, {Cmd("&Report", kCmdViewReport), Cmd("&Virus Library", kCmdVirusLibrary),
                           Cmd("&Ozrek", kCmdVirusBook), Cmd("&Floating option bar", kCmdFloatingOptionBar, ui::MF_CHECKED),
                           Cmd("&Tooltips", kCmdTooltips, ui::MF_CHECKED)}},
      Item{"&Options", 0, 0, options},
      Item{"&Help", 0, 0, {Cmd("Help &topics", kCmdHelpTopics), Cmd("&Search for topic", kCmdHelpSearch),
                           Cmd("&How to use Help", kCmdHowToUseHelp), Cmd("&About Ulbrek QTX", kCmdAbout)}},
  }};
}

ui::Resources Make() {
  ui::Resources r;
  // Month names are found by adding a zero-based month to kIdsFirstMonth, so April is +3 and
  // December +11. The twelve ids must stay consecutive and unused by other strings.
  r.strings = {
      {kIdrMainFrame, "Ulbrek QTX for Windows 95"},
      {kIdsAppTitle, "Ulbrek QTX for Windows 95"},
      {kIdsFirstMonth + 0, "January"}, {kIdsFirstMonth + 1, "February"}, {kIdsFirstMonth + 2, "Mars"},
      {kIdsFirstMonth + 3, "April"},   {kIdsFirstMonth + 4, "May"},      {kIdsFirstMonth + 5, "June"},
      {kIdsFirstMonth + 6, "July"},    {kIdsFirstMonth + 7, "August"},   {kIdsFirstMonth + 8, "September"},
      {kIdsFirstMonth + 9, "October"}, {kIdsFirstMonth + 10, "November"}, {kIdsFirstMonth + 11, "December"},
      // Fly-by prompt, line break, tooltip.
      {kCmdFixedDrives, "Select all fixed drives\nFixed drives"},
      {kCmdLocalDrives, "Select all local drives\nLocal drives"},
      {kCmdNetworkDrives, "Select the network drives\nNetwork drives"},
      {kCmdDeselectDrives, "Deselect all drives\nDeselect drives"},
      {kCmdDirectoriesFiles, "Choose directories or files to scan\nDirectories/Files"},
      {kCmdScanOptions, "Change the scanning options\nConfiguration"},
      {kCmdSchedulerOptions, "Plan scheduled scans\nScheduled scan"},
      {kCmdScheduledScanOn, "Switch scheduled scanning on\nSched. scan on"},
      {kCmdVirusLibrary, "Show the virus library\nVirus library"},
      {kCmdHelpTopics, "Show the help contents\nHelp Contents"},
      {kCmdExitProgram, "Exit Program\nExit"},
      {0xE001, " "},  // the idle message
  };
  r.menus = {{kIdrMainFrame, MainMenu(false)}, {kIdrCompanionMenu, MainMenu(true)}};
  // Alt+S starts the scan. No heading on the menu bar has S as its mnemonic, so the two do not
  // compete; keep S free when adding a menu.
  r.accelerators = {{kIdrAccelerators, {{ui::FALT, 's', static_cast<uint16_t>(kCmdScanStart)}}}};
  r.icons = {{kIdiProgram, "qtx95.ico"}};
  r.bitmaps = {{kIdrMainFrame, "qtx95_toolbar.bmp"}};
  return r;
}

// Make runs while this object is constructed, during static initialization, so it may use
// constants but not objects that another source file initializes at run time. This set passes true
// as the last argument, where the sibling sets pass false.
const ui::ResourceRegistrar kResources("QTX95", Make(), true);

}  // namespace
}  // namespace qtx
