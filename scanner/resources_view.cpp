// The resources of the drive view, the start-up information and About boxes and the path
// choosers: dialog templates, strings, bitmaps and icons.
#include "platform/ui/gdi.h"
#include "platform/ui/ui.h"
#include "scanner/about_dlg.h"
#include "scanner/drive_button.h"
#include "scanner/path_choosers.h"
#include "scanner/startup_info_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using ui::DialogItem;
using ui::DialogTemplate;

constexpr uint32_t kModalFrame = ui::DS_MODALFRAME | ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU;

DialogTemplate ScanDirFileTemplate() {
  return DialogTemplate{
      .id = static_cast<int>(kIddScanDirFile),
      .title = "Scan directory or file",
      .x = 30, .y = 30, .cx = 281, .cy = 77,
      .style = kModalFrame,
      .items = {{ui::IDOK, ui::kButtonClass, "&Start scan", 5, 60, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
                {53, ui::kButtonClass, "&Find...", 60, 60, 50, 14, ui::WS_TABSTOP, 0},
                {ui::IDCANCEL, ui::kButtonClass, "Cancel", 115, 60, 50, 14, ui::WS_TABSTOP, 0},
                {1036, ui::kButtonClass, "&Help", 170, 60, 50, 14, ui::WS_TABSTOP, 0},
                {1090, ui::kStaticClass, "Directory or filename:", 10, 11, 85, 15, 0, 0},
                {32776, ui::kEditClass, "", 100, 10, 173, 14, ui::ES_AUTOHSCROLL | ui::WS_BORDER | ui::WS_TABSTOP, 0},
                {1089, ui::kButtonClass, "Scan subdirectories", 100, 30, 102, 13, ui::BS_AUTOCHECKBOX | ui::WS_TABSTOP, 0}},
  };
}

DialogTemplate FindDirTemplate() {
  return DialogTemplate{
      .id = static_cast<int>(kIddFindDir),
      .title = "Find directory",
      .x = 30, .y = 30, .cx = 252, .cy = 161,
      .style = kModalFrame,
      .items = {{ui::IDOK, ui::kButtonClass, "OK", 195, 5, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
                {ui::IDCANCEL, ui::kButtonClass, "Cancel", 195, 25, 50, 14, ui::WS_TABSTOP, 0},
                {1090, ui::kStaticClass, "Directory name:", 5, 130, 60, 8, 0, 0},
                {1097, ui::kEditClass, "", 5, 140, 185, 15, ui::ES_READONLY | ui::ES_AUTOHSCROLL | ui::WS_BORDER, 0},
                // Expand buttons, lines, lines at the root.
                {1094, ui::kTreeViewClass, "", 5, 5, 185, 115, 0x0001 | 0x0002 | 0x0004 | ui::WS_BORDER | ui::WS_TABSTOP, 0}},
  };
}

// Borderless: the picture is the whole box.
DialogTemplate StartupInfoTemplate() {
  return DialogTemplate{
      .id = static_cast<int>(kIddStartupInfo),
      .title = "",
      .cx = 160, .cy = 190,
      .style = ui::WS_POPUP,
      .items = {{1157, ui::kButtonClass, "", 0, 0, 160, 190, ui::BS_OWNERDRAW, 0},
                {1041, ui::kStaticClass, "", 30, 140, 100, 30, 0, 0},
                {1042, ui::kStaticClass, "", 30, 160, 100, 25, 0, 0}},
  };
}

DialogTemplate AboutTemplate() {
  return DialogTemplate{
      .id = static_cast<int>(kIddAbout),
      .title = "About Ulbrek QTX",
      .cx = 213, .cy = 148,
      .style = kModalFrame,
      .items = {{1157, ui::kButtonClass, "", 0, 0, 213, 148, ui::BS_OWNERDRAW, 0},
                {1127, ui::kStaticClass, "", 7, 30, 120, 9, 0, 0},
                {1138, ui::kStaticClass, "", 7, 45, 120, 36, 0, 0},
                {1128, ui::kStaticClass, "", 7, 120, 120, 9, 0, 0},
                {ui::IDOK, ui::kButtonClass, "OK", 160, 120, 45, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0},
                {1031, ui::kButtonClass, "&Ulbrek", 160, 100, 45, 14, ui::WS_TABSTOP, 0}},
  };
}

DialogTemplate ContactsTemplate() {
  return DialogTemplate{
      .id = static_cast<int>(kIddContacts),
      .title = "Ulbrek contacts",
      .x = 40, .y = 40, .cx = 200, .cy = 110,
      .style = kModalFrame,
      .items = {{1169, ui::kStaticClass, "Region:", 7, 9, 30, 8, 0, 0},
                {CContactsDlg::kRegionList, ui::kComboBoxClass, "", 40, 7, 100, 60, ui::CBS_DROPDOWNLIST | ui::WS_TABSTOP, 0},
                {CContactsDlg::kAddress, ui::kStaticClass, "", 7, 26, 186, 56, 0, 0},
                {ui::IDOK, ui::kButtonClass, "OK", 75, 90, 50, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0}},
  };
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDirFileTemplate(), FindDirTemplate(), StartupInfoTemplate(), AboutTemplate(), ContactsTemplate()};
  for (const ViewPicture& p : ViewPictures()) r.bitmaps[static_cast<int>(p.id)] = p.file;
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
