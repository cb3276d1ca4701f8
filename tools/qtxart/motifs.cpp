/*
 * Paints shields, drives and small symbols straight onto the caller's canvas, working out the
 * proportions in whole numbers from the size or radius given. The drawing is done in layers, later
 * calls painting over earlier ones, so swapping two calls changes what stays visible. Banner
 * builds on Shield and NetworkDrive on HardDisk, while the other motifs stand alone. Nothing is
 * kept between calls; the painted canvas is the only result.
 */
#include "motifs.h"

#include <algorithm>
#include <string>

namespace art {

using namespace colour;

void Shield(Canvas& c, int x, int y, int size, char letter) {
  int w = size * 7 / 8;
  int half = w / 2;
  int straight = size * 9 / 16;  // the sides run straight this far, then narrow to the point
  for (int j = 0; j < size; ++j) {
    // Below the straight part the half width shrinks with the rows left: at size 32 half is 14 and
    // straight 18, so row 18 still reaches 14 and row 31 reaches 1, two pixels wide.
    int reach = j < straight ? half : half * (size - j) / (size - straight);
    for (int i = -reach; i < reach; ++i) {
      bool edge = j == 0 || i == -reach || i == reach - 1 || (j >= straight && (i <= -reach + 1 || i >= reach - 2));
      Rgb fill = i < 0 ? kTealLight : kTeal;
      c.Set(x + half + i, y + j, edge ? kNavy : fill);
    }
  }
  if (size >= 10) c.Fill(x + half - 1, y + 1, 2, straight, kTealDark);  // the ridge down the middle
  std::string s(1, letter);
  if (size < 20) {
    int scale = size >= 14 ? 2 : 1;
    int tw = Canvas::SmallTextWidth(s, scale), th = 5 * scale;
    // Wipes the ridge behind the letter, with a pixel to spare all round, so that the two don't
    // run together.
    c.Fill(x + half - tw / 2 - 1, y + size * 2 / 5 - th / 2 - 1, tw + 2, th + 2, kTeal);
    c.SmallText(x + half - tw / 2, y + size * 2 / 5 - th / 2, s, kYellow, scale);
    return;
  }
  int scale = std::max(1, size / 14);
  int tw = Canvas::TextWidth(s, scale), th = 7 * scale;
  // The letter is centred two fifths down, where the shield still has its full width; size 96
  // gives scale 6, a height of 42 and a top 17 rows down.
  int tx = x + half - tw / 2, ty = y + size * 2 / 5 - th / 2;
  if (scale >= 3) c.Text(tx + scale / 2, ty + scale / 2, s, kNavy, scale);  // a shadow where there is room for one
  c.Text(tx, ty, s, kYellow, scale);
}

void Banner(Canvas& c, int x, int y, int shieldSize, char letter, const std::string& maker, const std::string& product,
            int scale) {
  Shield(c, x, y, shieldSize, letter);
  int tx = x + shieldSize + shieldSize / 4;
  int lineHeight = 7 * scale + scale * 3;
  // Centres both lines against the shield; the gap after the second line is added back because
  // nothing follows it. With size 96 and scale 4 that is (96 - 80 + 12) / 2 = 14 rows down.
  int top = y + (shieldSize - 2 * lineHeight + scale * 3) / 2;
  c.Text(tx + 1, top + 1, maker, kTealDark, scale);
  c.Text(tx, top, maker, kWhite, scale);
  c.Text(tx + 1, top + lineHeight + 1, product, kNavy, scale);
  c.Text(tx, top + lineHeight, product, kYellow, scale);
}

void Diskette(Canvas& c, int x, int y, int size) {
  c.Fill(x, y, size, size, kNavy);
  c.Frame(x, y, size, size, kBlack);
  int shutter = size / 2;
  c.Fill(x + size / 4, y, shutter, size * 3 / 8, kSilver);  // the metal shutter
  c.Fill(x + size / 4 + shutter * 2 / 3, y + 1, std::max(1, size / 10), size / 4, kNavy);
  c.Fill(x + size / 6, y + size * 5 / 8, size * 2 / 3, size * 3 / 8 - 1, kWhite);  // the label
  c.Fill(x + size / 6 + 1, y + size * 3 / 4, size * 2 / 3 - 2, 1, kShadow);
}

void HardDisk(Canvas& c, int x, int y, int w, int h, Rgb light) {
  c.Fill(x, y, w, h, kShadow);
  c.Fill(x + 1, y + 1, w - 2, 1, kSilver);
  c.Frame(x, y, w, h, kBlack);
  c.Fill(x + 2, y + h / 2, w * 3 / 5, 1, kDark);  // the front's groove
  // Drawn after the groove, which runs into it on drives narrower than 16 pixels.
  c.Fill(x + w - 5, y + h / 2 - 1, 3, 2, light);  // the activity light
}

void CdRom(Canvas& c, int cx, int cy, int r) {
  c.Disc(cx, cy, r, kSilver);
  c.Ring(cx, cy, r, 1, kShadow);
  // A shine across the disc.
  for (int i = -r + 2; i < r - 1; ++i) {
    c.Set(cx + i, cy - i / 2 - 1, kBlue);
    c.Set(cx + i, cy - i / 2, kTealLight);
  }
  c.Disc(cx, cy, std::max(1, r / 3), kWhite);
  c.Ring(cx, cy, std::max(1, r / 3), 1, kShadow);
  c.Set(cx, cy, kBlack);
}

void NetworkDrive(Canvas& c, int x, int y, int w, int h) {
  int boxH = h * 3 / 5;
  HardDisk(c, x, y, w, boxH, kBlue);
  int mid = x + w / 2;
  c.Fill(mid, y + boxH, 1, h - boxH - 1, kBlack);  // the cable down to the wire
  c.Fill(x, y + h - 1, w, 1, kBlack);
  c.Fill(x + 1, y + h - 2, 2, 2, kBlue);
  c.Fill(x + w - 3, y + h - 2, 2, 2, kBlue);
}

void Padlock(Canvas& c, int x, int y, int size) {
  int w = size * 3 / 4, bodyH = size / 2;
  int bx = x + (size - w) / 2, by = y + size - bodyH;
  // Centred on the body's top edge, so the body painted next hides the lower half and an arch is
  // left.
  c.Ring(x + size / 2, by, w / 3, 2, kDark);  // the shackle
  c.Fill(bx, by, w, bodyH, kYellow);
  c.Frame(bx, by, w, bodyH, kBrown);
  c.Fill(x + size / 2, by + bodyH / 3, 1, bodyH / 3 + 1, kBlack);
}

void Virus(Canvas& c, int cx, int cy, int r, Rgb body) {
  // Spikes all round, then the round body over them.
  for (int k = 0; k < 8; ++k) {
    static const int dx[] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[] = {-1, -1, 0, 1, 1, 1, 0, -1};
    int len = r + std::max(1, r / 2);
    // Diagonal spikes take 7/10 of the length on both axes, close to one over the root of two, so
    // all eight reach about equally far: r = 6 gives 9 straight and 6 by 6 aslant.
    c.Line(cx, cy, cx + dx[k] * len * (dx[k] && dy[k] ? 7 : 10) / 10, cy + dy[k] * len * (dx[k] && dy[k] ? 7 : 10) / 10,
           kDark);
  }
  c.Disc(cx, cy, r, body);
  c.Ring(cx, cy, r, 1, kBlack);
  if (r >= 3) {
    c.Set(cx - r / 3, cy - r / 3, kWhite);
    c.Set(cx + r / 3, cy - r / 3, kWhite);
  }
}

void Check(Canvas& c, int x, int y, int size, Rgb colour) {
  int t = std::max(1, size / 6);
  for (int k = 0; k < t; ++k) {
    // Strokes are stacked a row apart for thickness; the last one turns on the box's bottom row, y
    // + size - 1.
    c.Line(x, y + size / 2 + k, x + size / 3, y + size - 1 - t + k + 1, colour);
    c.Line(x + size / 3, y + size - 1 - t + k + 1, x + size - 1, y + k, colour);
  }
}

void Clock(Canvas& c, int cx, int cy, int r, Rgb hands) {
  c.Disc(cx, cy, r, kWhite);
  c.Ring(cx, cy, r, 1, kBlack);
  c.Line(cx, cy, cx, cy - r + 2, hands);
  c.Line(cx, cy, cx + r - 3, cy, hands);
}

void Folder(Canvas& c, int x, int y, int w, int h) {
  c.Fill(x, y, w / 3, 2, kYellow);
  c.Fill(x, y + 2, w, h - 2, kYellow);
  c.Frame(x, y + 2, w, h - 2, kBrown);
  c.Fill(x, y, w / 3, 1, kBrown);
}

void Page(Canvas& c, int x, int y, int w, int h) {
  c.Fill(x, y, w, h, kWhite);
  c.Frame(x, y, w, h, kBlack);
  c.Fill(x + w - 3, y, 3, 3, kShadow);  // the folded corner
  // The lines of text stop at x + w - 4, just short of the folded corner, and at row h - 3 at the
  // latest, which leaves a blank row above the bottom edge.
  for (int k = 3; k + 1 < h - 1; k += 2) c.Fill(x + 2, y + k, w - 5, 1, kShadow);
}

void Magnifier(Canvas& c, int cx, int cy, int r) {
  c.Disc(cx, cy, r, kTealPale);
  c.Ring(cx, cy, r, std::max(1, r / 4), kNavy);
  int t = std::max(2, r / 3);
  for (int k = 0; k < r + 2; ++k) c.Fill(cx + r * 7 / 10 + k, cy + r * 7 / 10 + k, t, t, kBrown);  // the handle
  c.Set(cx - r / 3, cy - r / 3, kWhite);
}

void Warning(Canvas& c, int x, int y, int size) {
  for (int j = 0; j < size; ++j) {
    int half = j / 2;
    for (int i = -half; i <= half; ++i) {
      // Red takes two pixels on each slope and two rows at the base, so the yellow first shows in
      // row 4.
      bool edge = j >= size - 2 || i <= -half + 1 || i >= half - 1;
      c.Set(x + size / 2 + i, y + j, edge ? kRed : kYellow);
    }
  }
  int bar = std::max(2, size / 10);
  c.Fill(x + size / 2 - bar / 2, y + size * 3 / 8, bar, size * 3 / 10, kBlack);
  c.Fill(x + size / 2 - bar / 2, y + size * 3 / 4, bar, bar, kBlack);
}

}  // namespace art
