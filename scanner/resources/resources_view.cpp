// The resources of the drive view, the start-up information and About boxes and the path
// choosers: dialog templates, strings, bitmaps and icons.
#include "platform/ui/dialog_builder.h"
#include "platform/ui/gdi.h"
#include "platform/ui/ui.h"
#include "scanner/app/about_dlg.h"
#include "scanner/app/drive_button.h"
#include "scanner/app/path_choosers.h"
#include "scanner/app/startup_info_dlg.h"

namespace qtx {
namespace {

namespace ui = plat::ui;
using ui::DialogTemplate;

using namespace ui::build;

// Describes the path choosers, the start-up and About boxes and the contact list, and adds the
// strings, drive view bitmaps and tree icons that go with them. Template functions feed Make,
// which also asks ViewPictures for the bitmaps, and the registrar takes the result before main
// runs. Control ids, and some string ids, are constants of the dialog classes, so a template and
// its class must change together. Many labels are empty here because their text depends on the
// program's state and is set when the box opens.
DialogTemplate ScanDirFileTemplate() {
  // The first two numbers are the position and the next two the size. The default button has its
  // own id, kStartScan, and there is no IDOK button, so Enter arrives as kStartScan and a handler
  // for IDOK alone would miss it.
  return DialogAt(kIddScanDirFile, "Scan directory or file", 30, 30, 281, 77, kModalDialog,
                  {Button(CScanDirFileDlg::kStartScan, "&Start scan", 5, 60, 50, 14, kDefaultButton),
                   Button(CScanDirFileDlg::kFindDir, "&Find...", 60, 60, 50, 14),
                   Button(ui::IDCANCEL, "Cancel", 115, 60, 50, 14),
                   Button(CScanDirFileDlg::kHelp, "&Help", 170, 60, 50, 14),
                   Label(CScanDirFileDlg::kPathLabel, "Directory or filename:", 10, 11, 85, 15),
                   Edit(CScanDirFileDlg::kPath, 100, 10, 173, 14),
                   Check(CScanDirFileDlg::kSubdirectories, "Scan subdirectories", 100, 30, 102, 13)});
}

DialogTemplate FindDirTemplate() {
  // The name field is read-only, so the directory comes from the tree and not from typing;
  // ES_AUTOHSCROLL keeps a path longer than the field reachable. The three tree styles belong
  // together: Windows shows expand buttons on root items only when lines at the root are on too.
  return DialogAt(kIddFindDir, "Find directory", 30, 30, 252, 161, kModalDialog,
                  {Button(ui::IDOK, "OK", 195, 5, 50, 14, kDefaultButton),
                   Button(ui::IDCANCEL, "Cancel", 195, 25, 50, 14),
                   Label(CFindDirDlg::kNameLabel, "Directory name:", 5, 130, 60, 8),
                   Edit(CFindDirDlg::kDirName, 5, 140, 185, 15, ui::ES_READONLY | ui::ES_AUTOHSCROLL | ui::WS_BORDER),
                   // Expand buttons, lines, lines at the root.
                   Control(CFindDirDlg::kTree, ui::kTreeViewClass, "", 5, 5, 185, 115,
                           0x0001 | 0x0002 | 0x0004 | ui::WS_BORDER | ui::WS_TABSTOP)});
}

// Borderless: the picture is the whole box.
DialogTemplate StartupInfoTemplate() {
  // With WS_POPUP alone there is no title bar or close box, and the template has no OK or Cancel
  // button. The picture is an owner-drawn button, so Windows draws nothing for it and asks the
  // dialog to paint it, and a click on it comes in as a command from kPicture.
  return Dialog(kIddStartupInfo, "", 160, 190, ui::WS_POPUP,
                {Button(CStartupInfoDlg::kPicture, "", 0, 0, 160, 190, ui::BS_OWNERDRAW),
                 Label(CStartupInfoDlg::kVersionText, "", 30, 140, 100, 30),
                 Label(CStartupInfoDlg::kCopyright, "", 30, 160, 100, 25)});
}

DialogTemplate AboutTemplate() {
  // The picture fills the full 213 by 148, and the labels and buttons lie on top of it, so their
  // places must suit the artwork. kNumbers is 36 high, four lines of the 9 that the single-line
  // labels use.
  return Dialog(kIddAbout, "About Ulbrek QTX", 213, 148, kModalDialog,
                {Button(CScannerAboutDlg::kPicture, "", 0, 0, 213, 148, ui::BS_OWNERDRAW),
                 Label(CScannerAboutDlg::kVersion, "", 7, 30, 120, 9),
                 Label(CScannerAboutDlg::kNumbers, "", 7, 45, 120, 36),
                 Label(CScannerAboutDlg::kCopyright, "", 7, 120, 120, 9),
                 Button(ui::IDOK, "OK", 160, 120, 45, 14, kDefaultButton),
                 Button(CScannerAboutDlg::kContacts, "&Ulbrek", 160, 100, 45, 14)});
}

DialogTemplate ContactsTemplate() {
  // The region list allows choosing but no typing, so the selection is either a listed region or
  // none. The address area is 56 high, enough for the four-line addresses below with some room to
  // spare.
  return DialogAt(kIddContacts, "Ulbrek contacts", 40, 40, 200, 110, kModalDialog,
                  {Label(CContactsDlg::kRegionLabel, "Region:", 7, 9, 30, 8),
                   ComboBox(CContactsDlg::kRegionList, 40, 7, 100, 60, ui::CBS_DROPDOWNLIST | ui::WS_TABSTOP),
                   Label(CContactsDlg::kAddress, "", 7, 26, 186, 56),
                   Button(ui::IDOK, "OK", 75, 90, 50, 14, kDefaultButton)});
}

ui::Resources Make() {
  ui::Resources r;
  r.dialogs = {ScanDirFileTemplate(), FindDirTemplate(), StartupInfoTemplate(), AboutTemplate(), ContactsTemplate()};
  // ViewPictures is the one source of these ids and file names, so a new picture is added there
  // and not here. If two entries had the same id, the later file name would win.
  for (const ViewPicture& p : ViewPictures()) r.bitmaps[static_cast<int>(p.id)] = p.file;
  // Regions and addresses are parallel lists: index 1 is North America in both. A new region needs
  // an entry at the same index in each, and the ids after kIdsFirstRegion and kIdsFirstAddress
  // must have room for it without overlapping. Line breaks inside an address separate its lines on
  // screen.
  r.strings = {
      {kIdsNoSuchPath, "This file or directory does not exist!"},
      {kIdsScanDirTitle, "Scan directory or file"},
      {kIdsPathLabel, "Directory or filename:"},
      {kIdsSubdirectories, "Scan subdirectories"},
      {kIdsStartScan, "&Start scan"},
      {kIdsFindDirButton, "Find &dir..."},
      {kIdsFindDirTitle, "Find directory"},
      {kIdsScanDirHelpKey, "Scan subdirectories:"},
      {CScannerAboutDlg::kIdsVariants, "Virus variants:"},
      {CScannerAboutDlg::kIdsSignatureVersion, "Signature version:"},
      {CScannerAboutDlg::kIdsEngineVersion, "Scanning engine ver:"},
      {kIdsSignatureDate, "Signature date:"},
      {CScannerAboutDlg::kIdsTitle, "About Ulbrek QTX"},
      {CContactsDlg::kIdsFirstRegion + 0, "Europe"},
      {CContactsDlg::kIdsFirstRegion + 1, "North America"},
      {CContactsDlg::kIdsFirstRegion + 2, "Asia and Pacific"},
      {CContactsDlg::kIdsFirstAddress + 0, "Ulbrek Ltd.\nHarbour Road 12\nTel. +44 20 0000 0000\nsupport@ulbrek.example"},
      {CContactsDlg::kIdsFirstAddress + 1, "Ulbrek Inc.\n400 Main Street\nTel. +1 555 0100\nsupport-us@ulbrek.example"},
      {CContactsDlg::kIdsFirstAddress + 2, "Ulbrek Asia Pacific\n8 Marina View\nTel. +65 0000 0000\nsupport-ap@ulbrek.example"},
  };
  r.icons = {{kIdiTreeRemovable, "drive_removable.ico"}, {kIdiTreeFixed, "drive_fixed.ico"},
             {kIdiTreeCdrom, "drive_cdrom.ico"},         {kIdiTreeNetwork, "drive_network.ico"},
             {kIdiTreeFolder, "folder.ico"},             {kIdiTreeFile, "file.ico"}};
  return r;
}

// ViewPictures is called while this object is constructed, so the table behind it must be usable
// during static initialization, whichever source file is initialized first.
const ui::ResourceRegistrar kResources("QTX95", Make(), false);

}  // namespace
}  // namespace qtx
