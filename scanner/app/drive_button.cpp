/*
 * Decides at each draw whether a drive button looks pressed: from its one-off mode, from a press
 * in progress, or from the table of latched window handles. That table is shared by the buttons,
 * so a latch outlives the draw that set it. The picture list beside it answers size questions by
 * resource number.
 */
#include "scanner/app/drive_button.h"

#include "platform/ui/gdi.h"

namespace qtx {

namespace ui = plat::ui;

ui::Hwnd g_latchedDriveButtons[kMaxDriveButtons];

const std::vector<ViewPicture>& ViewPictures() {
  static const std::vector<ViewPicture> pictures = {
      {kBmpRemovableUp, "drive_removable_up.bmp", 50, 20}, {kBmpRemovableDown, "drive_removable_down.bmp", 50, 20},
      {kBmpFixedDown, "drive_fixed_down.bmp", 50, 20},     {kBmpFixedUp, "drive_fixed_up.bmp", 50, 20},
      {kBmpNetworkUp, "drive_network_up.bmp", 50, 20},     {kBmpNetworkDown, "drive_network_down.bmp", 50, 20},
      {kBmpNetworkLocked, "drive_network_locked.bmp", 50, 20},
      {kBmpCdromUp, "drive_cdrom_up.bmp", 50, 20},         {kBmpCdromDown, "drive_cdrom_down.bmp", 50, 20},
      {kBmpScanUp, "scan_up.bmp", 64, 48},                 {kBmpScanDown, "scan_down.bmp", 64, 48},
      {kBmpScanDisabled, "scan_disabled.bmp", 64, 48},     {kBmpLogo, "logo.bmp", 64, 48},
      {kBmpStartupPicture, "startup.bmp", 244, 310},       {kBmpAboutPicture, "about.bmp", 320, 240},
  };
  return pictures;
}

ui::Size ViewBitmapSize(unsigned bitmap) {
  for (const ViewPicture& p : ViewPictures())
    if (p.id == bitmap) return ui::Size{p.cx, p.cy};
  return ui::Size{};
}

namespace {

// Searching for 0 finds the first free place, which is how Latch uses it; -1 means not found.
int LatchedPlace(ui::Hwnd h) {
  for (int i = 0; i < kMaxDriveButtons; ++i)
    if (g_latchedDriveButtons[i] == h) return i;
  return -1;
}

void Unlatch(ui::Hwnd h) {
  int place = LatchedPlace(h);
  if (place >= 0) g_latchedDriveButtons[place] = 0;
}

// With all 28 places taken the handle is not stored, and the button stays unlatched.
void Latch(ui::Hwnd h) {
  int place = LatchedPlace(0);
  if (place >= 0) g_latchedDriveButtons[place] = h;
}

}  // namespace

void CDriveButton::DrawItem(ui::DrawItem* di) {
  bool pressed;
  if (m_mode == kModeShowPressed) {
    // The mode survives plain repaints and ends with the first draw made for a selection change;
    // the latch table is left as it was.
    if (di->itemAction & ui::ODA_SELECT) m_mode = kModeNormal;
    pressed = true;
  } else if (m_mode == kModeShowReleased) {
    pressed = false;
    m_mode = kModeNormal;
    // Dropping the latch keeps the later draws in normal mode released too, since they go by the
    // table.
    Unlatch(m_hWnd);
  } else if (di->itemState & ui::ODS_SELECTED) {
    // The user is pressing it: each press latches or unlatches.
    if (LatchedPlace(m_hWnd) >= 0)
      Unlatch(m_hWnd);
    else
      Latch(m_hWnd);
    pressed = true;
  } else {
    pressed = LatchedPlace(m_hWnd) >= 0;
  }
  m_pressed = pressed ? 1 : 0;
  // "Pressed" is the selected look of the bitmap button, "released" its focus look.
  if (pressed)
    di->itemState = (di->itemState | ui::ODS_SELECTED) & ~ui::ODS_FOCUS;
  else
    di->itemState = (di->itemState | ui::ODS_FOCUS) & ~ui::ODS_SELECTED;
  CBitmapButton::DrawItem(di);
}

}  // namespace qtx
