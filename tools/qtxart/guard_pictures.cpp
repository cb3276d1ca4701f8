// The guard's pictures. PELX95: its icon (111), the splash (107, 320 x 200), the strip down the
// right edge of the alarm dialogs (104, 24 x 64, repeated) and their logo (105, 48 x 48).
// pelxcfg: its icon (112), its logo (101, 120 x 32), the About page's picture (102, 120 x 40)
// and the edge repeated down that page (103, 24 x 24).
#include "motifs.h"
#include "pictures.h"

namespace art {
namespace {

using namespace colour;

// The ground of pelxcfg's About page, which its pictures sit on.
constexpr Rgb kAboutGround{0, 181, 123};

Canvas AgentIcon() {
  Canvas c(32, 32, kClear);
  Shield(c, 2, 1, 31, 'P');
  return c;
}

// The configuration program's icon: the shield and a certified page.
Canvas ConfigIcon() {
  Canvas c(32, 32, kClear);
  Shield(c, 0, 0, 29, 'P');
  Page(c, 19, 14, 12, 17);
  Check(c, 21, 19, 8, kGreen);
  return c;
}

Canvas Splash() {
  constexpr int w = 320, h = 200;
  Canvas c(w, h, kTeal);
  c.Gradient(0, 0, w, h, kTealLight, kTeal);
  Banner(c, 24, 28, 96, 'P', "ULBREK", "PELLIX", 4);
  c.Text(128, 140, "MACRO VIRUS GUARD", kNavy, 1);
  c.Fill(20, 164, w - 40, 1, kTealDark);
  c.CentredText(w / 2, 174, "VERSION 4.35", kWhite, 1, kTealDark);
  c.Frame(0, 0, w, h, kNavy);
  return c;
}

// Down the alarm dialogs' right edge: a teal band, lit along its left side.
Canvas AlarmStrip() {
  constexpr int w = 24, h = 64;
  Canvas c(w, h, kTeal);
  c.Fill(0, 0, 1, h, kTealDark);
  c.Fill(2, 0, 2, h, kTealLight);
  return c;
}

// At the top right of the alarm dialogs, over the band's upper end: the shield on teal, a badge
// where the band widens.
Canvas AlarmLogo() {
  Canvas c(48, 48, kTeal);
  c.Gradient(0, 0, 48, 48, kTealLight, kTeal);
  c.Frame(0, 0, 48, 48, kTealDark);
  Shield(c, 4, 2, 44, 'P');
  return c;
}

Canvas ConfigLogo() {
  constexpr int w = 120, h = 32;
  Canvas c(w, h, kAboutGround);
  Shield(c, 2, 1, 30, 'P');
  c.Text(38, 9, "PELLIX", kNavy, 2);
  c.Text(37, 8, "PELLIX", kWhite, 2);
  return c;
}

Canvas AboutPicture() {
  constexpr int w = 120, h = 40;
  Canvas c(w, h, kAboutGround);
  Page(c, 2, 3, 24, 34);
  Shield(c, 11, 16, 16, 'P');
  c.Text(32, 6, "MACRO VIRUS", kYellow, 1);
  c.Text(32, 17, "GUARD", kYellow, 1);
  c.Text(32, 29, "FOR WINDOWS 95", kWhite, 1);
  return c;
}

// Repeated down the About page's right edge: chevrons that run on from tile to tile.
Canvas AboutEdge() {
  constexpr int w = 24, h = 24;
  Canvas c(w, h, kAboutGround);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int v = (j + (i < w / 2 ? i : w - 1 - i)) % 12;
      if (v < 3) c.Set(i, j, kTealDark);
      else if (v == 3) c.Set(i, j, kTealLight);
    }
  return c;
}

}  // namespace

std::vector<Picture> GuardPictures() {
  return {
      {"pellix.ico", AgentIcon()},           {"pellix_splash.bmp", Splash()}, {"pellix_strip.bmp", AlarmStrip()},
      {"pellix_logo.bmp", AlarmLogo()},      {"pelxcfg.ico", ConfigIcon()},   {"pelxcfg_logo.bmp", ConfigLogo()},
      {"pellix_about.bmp", AboutPicture()},  {"pellix_edge.bmp", AboutEdge()},
  };
}

}  // namespace art
