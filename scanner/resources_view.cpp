// The resources of the drive view, the start-up information and About boxes and the path
// choosers: dialog templates, strings, bitmaps and icons.
#include "platform/ui/dialog_builder.h"
#include "platform/ui/gdi.h"
#include "platform/ui/ui.h"
#include "scanner/about_dlg.h"
#include "scanner/drive_button.h"
#include "scanner/path_choosers.h"
#include "scanner/startup_info_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using ui::DialogTemplate;

using namespace ui::build;

// Help carries the id 1036 here, not IDHELP as in the scheduler and style dialogs, so a handler
// for IDHELP alone does not see it.
DialogTemplate ScanDirFileTemplate() {
  return DialogAt(kIddScanDirFile, "Scan directory or file", 30, 30, 281, 77, kModalDialog,
                  {Button(ui::IDOK, "&Start scan", 5, 60, 50, 14, kDefaultButton),
                   Button(53, "&Find...", 60, 60, 50, 14),
                   Button(ui::IDCANCEL, "Cancel", 115, 60, 50, 14),
                   Button(1036, "&Help", 170, 60, 50, 14),
                   Label(1090, "Directory or filename:", 10, 11, 85, 15),
                   Edit(32776, 100, 10, 173, 14),
                   Check(1089, "Scan subdirectories", 100, 30, 102, 13)});
}

// The path field is read-only, so a directory cannot be typed here. ES_AUTOHSCROLL lets it hold a
// path longer than its 185 units.
DialogTemplate FindDirTemplate() {
  return DialogAt(kIddFindDir, "Find directory", 30, 30, 252, 161, kModalDialog,
                  {Button(ui::IDOK, "OK", 195, 5, 50, 14, kDefaultButton),
                   Button(ui::IDCANCEL, "Cancel", 195, 25, 50, 14),
                   Label(1090, "Directory name:", 5, 130, 60, 8),
                   Edit(1097, 5, 140, 185, 15, ui::ES_READONLY | ui::ES_AUTOHSCROLL | ui::WS_BORDER),
                   // Expand buttons, lines, lines at the root.
                   Control(1094, ui::kTreeViewClass, "", 5, 5, 185, 115, 0x0001 | 0x0002 | 0x0004 | ui::WS_BORDER | ui::WS_TABSTOP)});
}

// Borderless: the picture is the whole box.
DialogTemplate StartupInfoTemplate() {
  // The owner-drawn button covers all 160 by 190 units, so a click on the picture is a click on
  // button 1157. Windows leaves the painting of such a button to the dialog's code; the two labels
  // start out empty.
  return Dialog(kIddStartupInfo, "", 160, 190, ui::WS_POPUP,
                {Button(1157, "", 0, 0, 160, 190, ui::BS_OWNERDRAW),
                 Label(1041, "", 30, 140, 100, 30),
                 Label(1042, "", 30, 160, 100, 25)});
}

// Uses the same picture button id, 1157, as the start-up box, here at 213 by 148; changing the
// dialog's size means changing the button's too. The three labels have no text in the template.
DialogTemplate AboutTemplate() {
  return Dialog(kIddAbout, "About Ulbrek QTX", 213, 148, kModalDialog,
                {Button(1157, "", 0, 0, 213, 148, ui::BS_OWNERDRAW),
                 Label(1127, "", 7, 30, 120, 9),
                 Label(1138, "", 7, 45, 120, 36),
                 Label(1128, "", 7, 120, 120, 9),
                 Button(ui::IDOK, "OK", 160, 120, 45, 14, kDefaultButton),
                 Button(1031, "&Ulbrek", 160, 100, 45, 14)});
}

// CBS_DROPDOWNLIST allows no typing, so the choice is one of the listed regions or none. Without
// CBS_SORT the entries keep their order of insertion, and a list index can match the offsets of
// the region and address strings.
DialogTemplate ContactsTemplate() {
  return DialogAt(kIddContacts, "Ulbrek contacts", 40, 40, 200, 110, kModalDialog,
                  {Label(1169, "Region:", 7, 9, 30, 8),
                   ComboBox(CContactsDlg::kRegionList, 40, 7, 100, 60, ui::CBS_DROPDOWNLIST | ui::WS_TABSTOP),
                   Label(CContactsDlg::kAddress, "", 7, 26, 186, 56),
                   Button(ui::IDOK, "OK", 75, 90, 50, 14, kDefaultButton)});
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDirFileTemplate(), FindDirTemplate(), StartupInfoTemplate(), AboutTemplate(), ContactsTemplate()};
  // Runs during static initialisation, so ViewPictures() must be usable before main starts.
  for (const ViewPicture& p : ViewPictures()) r.bitmaps[static_cast<int>(p.id)] = p.file;
  // Regions and addresses pair up by offset: kIdsFirstRegion + 1 is North America and
  // kIdsFirstAddress + 1 is its address. A new region needs both strings at the same next offset.
  // The line breaks inside an address split it into the lines of the contacts label, which is 56
  // units high.
  r.strings = {
      {kIdsNoSuchPath, "This file or directory does not exist!"},
      {57417, "Scan directory or file"},
      {57418, "Directory or filename:"},
      {57419, "Scan subdirectories"},
      {57420, "&Start scan"},
      {57422, "Find &dir..."},
      {57423, "Find directory"},
      {57563, "Scan subdirectories:"},
      {57395, "Virus variants:"},
      {57396, "Signature version:"},
      {57397, "Scanning engine ver:"},
      {kIdsSignatureDate, "Signature date:"},
      {57412, "About Ulbrek QTX"},
      {CContactsDlg::kIdsFirstRegion + 0, "Europe"},
      {CContactsDlg::kIdsFirstRegion + 1, "North America"},
      {CContactsDlg::kIdsFirstRegion + 2, "Asia and Pacific"},
      {CContactsDlg::kIdsFirstAddress + 0, "Ulbrek Ltd.\nHarbour Road 12\nTel. +44 20 0000 0000\nsupport@ulbrek.example"},
      {CContactsDlg::kIdsFirstAddress + 1, "Ulbrek Inc.\n400 Main Street\nTel. +1 555 0100\nsupport-us@ulbrek.example"},
      {CContactsDlg::kIdsFirstAddress + 2, "Ulbrek Asia Pacific\n8 Marina View\nTel. +65 0000 0000\nsupport-ap@ulbrek.example"},
  };
  r.icons = {{1184, "drive_removable.ico"}, {1185, "drive_fixed.ico"}, {1186, "drive_cdrom.ico"},
             {1187, "drive_network.ico"},   {1188, "folder.ico"},      {1189, "file.ico"}};
  return r;
}

const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
