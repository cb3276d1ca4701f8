// VANTUMX's pictures: the window and tray icons, the picture button of the settings dialog
// (60 x 39), the virus warning's picture (48 x 48), the splash picture (300 x 81) and the five
// tab images (12 x 16).
#include "motifs.h"
#include "pictures.h"

namespace art {
namespace {

using namespace colour;

Canvas WindowIcon() {
  Canvas c(32, 32, kClear);
  Shield(c, 2, 1, 31, 'D');
  return c;
}

// The tray's icon: the shield with a green light, the monitor is on.
Canvas TrayIcon() {
  Canvas c(32, 32, kClear);
  Shield(c, 0, 0, 30, 'D');
  c.Disc(25, 25, 6, kBlack);
  c.Disc(25, 25, 5, kGreen);
  c.Set(23, 23, kWhite);
  return c;
}

// The settings dialog's picture: the shield watching, waves going out from it.
Canvas MonitorPicture() {
  constexpr int w = 60, h = 39;
  Canvas c(w, h, kTeal);
  c.Gradient(0, 0, w, h, kTealLight, kTeal);
  Shield(c, 3, 2, 35, 'D');
  for (int k = 0; k < 3; ++k) {
    int r = 6 + 6 * k;
    for (int j = -r; j <= r; ++j)
      for (int i = 0; i <= r; ++i) {
        int d = i * i + j * j;
        if (d <= r * r && d > (r - 2) * (r - 2) && i * 2 > (j < 0 ? -j : j)) c.Set(36 + i, h / 2 + j, k == 0 ? kWhite : kTealPale);
      }
  }
  c.Frame(0, 0, w, h, kNavy);
  return c;
}

Canvas WarningPicture() {
  Canvas c(48, 48, kFace);
  Warning(c, 2, 3, 44);
  return c;
}

// The splash picture; the program sets its texts on the dialog below it.
Canvas Splash() {
  constexpr int w = 300, h = 81;
  Canvas c(w, h, kTeal);
  c.Gradient(0, 0, w, h, kTealLight, kTeal);
  Banner(c, 16, 5, 56, 'D', "ULBREK", "DREVIX", 3);
  c.Text(w - 12 - Canvas::TextWidth("ON-ACCESS MONITOR"), 68, "ON-ACCESS MONITOR", kNavy, 1);
  c.Frame(0, 0, w, h, kNavy);
  return c;
}

// The tabs: Configure, Files, Boot Sector, Memory, Advanced.
Canvas Tab(int n) {
  Canvas c(12, 16, kFace);
  switch (n) {
    case 1:
      Shield(c, 0, 1, 13, 'D');
      break;
    case 2:
      Page(c, 1, 1, 10, 14);
      break;
    case 3:
      Diskette(c, 0, 2, 12);
      break;
    case 4:  // a memory chip
      c.Fill(2, 2, 8, 12, kDark);
      for (int k = 3; k < 14; k += 2) {
        c.Set(1, k, kSilver);
        c.Set(10, k, kSilver);
      }
      c.Set(4, 3, kWhite);
      break;
    default:  // a spanner
      c.Line(2, 13, 8, 7, kShadow);
      c.Line(3, 13, 9, 7, kDark);
      c.Ring(9, 5, 3, 1, kDark);
      c.Set(10, 4, kFace);
      c.Set(11, 3, kFace);
      break;
  }
  return c;
}

}  // namespace

std::vector<Picture> MonitorPictures() {
  std::vector<Picture> p = {
      {"vantumx.ico", WindowIcon()},
      {"vantumx_tray.ico", TrayIcon()},
      {"drevix_monitor.bmp", MonitorPicture()},
      {"drevix_warning.bmp", WarningPicture()},
      {"drevix_splash.bmp", Splash()},
  };
  for (int n = 1; n <= 5; ++n) p.push_back({"drevix_tab" + std::to_string(n) + ".bmp", Tab(n)});
  return p;
}

}  // namespace art
