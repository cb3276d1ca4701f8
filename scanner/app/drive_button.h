#pragma once
// The owner-drawn buttons of the drive view: one per present drive, latched pressed by the
// user's clicks or shown pressed and released by the selection commands. Also the view's
// pictures: their resource numbers and the sizes the buttons and boxes take from them.
#include <cstdint>
#include <vector>

#include "platform/fw/fw.h"

namespace qtx {

// Bitmaps (up, down) by drive type, and of the scan and logo buttons and the two boxes.
enum ViewBitmap : unsigned {
  kBmpRemovableUp = 145, kBmpRemovableDown = 146,
  kBmpFixedDown = 147, kBmpFixedUp = 148,
  kBmpNetworkUp = 149, kBmpNetworkDown = 151, kBmpNetworkLocked = 185,
  kBmpCdromUp = 152, kBmpCdromDown = 153,
  kBmpScanUp = 186, kBmpScanDown = 187, kBmpScanDisabled = 188,
  kBmpStartupPicture = 204, kBmpAboutPicture = 217, kBmpLogo = 227,
};
// The pictures with their files and the sizes the buttons and boxes take from them.
struct ViewPicture {
  unsigned id;
  const char* file;
  int cx, cy;
};
const std::vector<ViewPicture>& ViewPictures();
// The size of one of them in pixels.
plat::ui::Size ViewBitmapSize(unsigned bitmap);

constexpr int kMaxDriveButtons = 28;
// The drive buttons the user's clicks latched pressed (0 = a free place).
extern plat::ui::Hwnd g_latchedDriveButtons[kMaxDriveButtons];

class CDriveButton : public plat::fw::CBitmapButton {
 public:
  enum Mode { kModeNone = 0, kModeNormal = 1, kModeShowPressed = 2, kModeShowReleased = 3 };
  void DrawItem(plat::ui::DrawItem* di) override;

  int m_pressed = 0;  // 1 when the button last drew itself pressed
  int m_mode = kModeNone;
  char m_letter = 0;
};

}  // namespace qtx
