/*
 * Draws shapes, bevels and text on a canvas of RGB pixels using integer arithmetic, and encodes
 * the result as a bitmap or icon. The drawing methods all end in Set, many of them by way of Fill,
 * and text is drawn as one filled square for each lit pixel of a glyph. Bmp and Ico read the
 * finished canvas back with Get and build the whole file in memory, bottom row first. WriteFile
 * then stores those bytes.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/le.h"

namespace art {
namespace {

// 3 x 5 letters: rows of three pixels, top first; bit 2 is the left pixel.
const struct SmallGlyph {
  char c;
  // The first row of 'A' is 2, binary 010, which lights the middle pixel alone.
  uint8_t rows[5];
} kSmall[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'?', {6, 1, 2, 0, 2}},
};

// 5 x 7 letters, '#' for a pixel.
const struct Glyph {
  char c;
  // Each row needs five characters, because Text reads columns 0 to 4 without checking the length.
  const char* rows[7];
} kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
};

// Gives `a` at num 0 and `b` at num equal to den, which must not be 0. The difference is taken as
// an int and may be negative: from 200 to 100 at 1/3 it is 200 - 33 = 167.
uint8_t Mix(uint8_t a, uint8_t b, int num, int den) { return static_cast<uint8_t>(a + (b - a) * num / den); }

}  // namespace

// The right and bottom edges are exclusive, and a width or height of 0 or less draws nothing.
void Canvas::Fill(int x, int y, int w, int h, Rgb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void Canvas::Frame(int x, int y, int w, int h, Rgb c) {
  Fill(x, y, w, 1, c);
  Fill(x, y + h - 1, w, 1, c);
  Fill(x, y, 1, h, c);
  Fill(x + w - 1, y, 1, h, c);
}

void Canvas::Line(int x0, int y0, int x1, int y1, Rgb c) {
  // Bresenham's line. `dy` is kept negative so that one error term serves both axes and all
  // directions. Both end points are drawn: (0,0) to (2,1) sets (0,0), (1,1) and (2,1).
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    // Saved before the two tests, as the first one changes `err`. Both can pass in the same turn,
    // which makes a diagonal step.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The extra r / 2 rounds the outline. With r = 2 the limit is 5, so (2,1) is inside and (2,2), at
// 8, is not. The disc is 2r + 1 pixels wide.
void Canvas::Disc(int cx, int cy, int r, Rgb c) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i)
      if (i * i + j * j <= r * r + r / 2) Set(cx + i, cy + j, c);
}

void Canvas::Ring(int cx, int cy, int r, int thickness, Rgb c) {
  // The inner limit is the one Disc uses, so a disc of radius r - thickness fills the hole
  // exactly. With r = 3 and thickness 1, squared distances from 6 to 10 are drawn. The thickness
  // should not exceed r, since a negative inner radius would be squared into a positive limit.
  int inner = r - thickness;
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i) {
      int d = i * i + j * j;
      if (d <= r * r + r / 2 && d > inner * inner + inner / 2) Set(cx + i, cy + j, c);
    }
}

void Canvas::Gradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
  for (int j = 0; j < h; ++j) {
    // Dividing by h - 1 makes the last row exactly `bottom`. A single row divides by 1 instead of
    // 0 and takes the `top` colour.
    int d = h > 1 ? h - 1 : 1;
    Rgb c{Mix(top.r, bottom.r, j, d), Mix(top.g, bottom.g, j, d), Mix(top.b, bottom.b, j, d)};
    Fill(x, y + j, w, 1, c);
  }
}

// Draws two nested outlines, each one pixel wide. The dark edges come after the light ones and so
// take the top right and bottom left corners; a sunken bevel swaps the colours but keeps this
// order.
void Canvas::Bevel(int x, int y, int w, int h, bool raised) {
  using namespace colour;
  Rgb outerLight = raised ? kWhite : kBlack, outerDark = raised ? kBlack : kWhite;
  Rgb innerLight = raised ? kSilver : kShadow, innerDark = raised ? kShadow : kSilver;
  Fill(x, y, w, 1, outerLight);
  Fill(x, y, 1, h, outerLight);
  Fill(x, y + h - 1, w, 1, outerDark);
  Fill(x + w - 1, y, 1, h, outerDark);
  Fill(x + 1, y + 1, w - 2, 1, innerLight);
  Fill(x + 1, y + 1, 1, h - 2, innerLight);
  Fill(x + 1, y + h - 2, w - 2, 1, innerDark);
  Fill(x + w - 2, y + 1, 1, h - 2, innerDark);
}

void Canvas::Paste(const Canvas& other, int x, int y) {
  for (int j = 0; j < other.Height(); ++j)
    for (int i = 0; i < other.Width(); ++i) Set(x + i, y + j, other.Get(i, j));
}

// Pixels equal to `key` are skipped and leave what lies beneath. The match is exact, so a nearly
// equal shade is copied.
void Canvas::Paste(const Canvas& other, int x, int y, Rgb key) {
  for (int j = 0; j < other.Height(); ++j)
    for (int i = 0; i < other.Width(); ++i)
      if (!(other.Get(i, j) == key)) Set(x + i, y + j, other.Get(i, j));
}

Canvas Canvas::Engraved(Rgb ground) const {
  Canvas out(w_, h_, ground);
  // The white copies are all laid down before the shadow pixels, so the shadow wins where they
  // overlap.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i) {
        // Read from this canvas while the result goes to `out`, so both passes see the same
        // picture.
        Rgb p = Get(i, j);
        if (p == ground) continue;
        // A dark pixel of the picture is what shows; its light copy lies one pixel down right.
        bool dark = p.r + p.g + p.b < 3 * 160;
        // Lighter pixels vanish into the ground. The limit for the three channels together is 480:
        // a grey of 128 sums to 384 and stays, one of 192 sums to 576 and is dropped.
        if (!dark) continue;
        if (pass == 0) out.Set(i + 1, j + 1, colour::kWhite);
        else out.Set(i, j, colour::kShadow);
      }
  }
  return out;
}

// `x` and `y` are the top left corner of the first letter. A character missing from the table,
// such as a space or a lower-case letter, draws nothing but still takes its width.
void Canvas::SmallText(int x, int y, const std::string& s, Rgb c, int scale) {
  for (char ch : s) {
    for (const SmallGlyph& g : kSmall) {
      if (g.c != ch) continue;
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g.rows[row] & (4 >> col)) Fill(x + col * scale, y + row * scale, scale, scale, c);
    }
    // Three columns and one blank one.
    x += 4 * scale;
  }
}

int Canvas::SmallTextWidth(const std::string& s, int scale) {
  // The last letter has no gap after it: "AB" is 2 * 4 - 1 = 7 pixels wide at scale 1 and 14 at
  // scale 2.
  return s.empty() ? 0 : (static_cast<int>(s.size()) * 4 - 1) * scale;
}

// Works like SmallText with the larger table, which also has digits and some punctuation; its
// letters are upper case only.
void Canvas::Text(int x, int y, const std::string& s, Rgb c, int scale) {
  for (char ch : s) {
    for (const Glyph& g : kGlyphs) {
      if (g.c != ch) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g.rows[row][col] == '#') Fill(x + col * scale, y + row * scale, scale, scale, c);
    }
    x += 6 * scale;
  }
}

int Canvas::TextWidth(const std::string& s, int scale) {
  // Matches the step of 6 in Text, less the gap after the last letter, so "AB" is 11 pixels wide.
  return s.empty() ? 0 : (static_cast<int>(s.size()) * 6 - 1) * scale;
}

void Canvas::CentredText(int middle, int y, const std::string& s, Rgb c, int scale, Rgb shadow) {
  int x = middle - TextWidth(s, scale) / 2;
  // A shadow of the same colour as the text turns the shadow off. It goes down first so that the
  // text covers it, and is offset by one pixel at every scale.
  if (!(shadow == c)) Text(x + 1, y + 1, s, shadow, scale);
  Text(x, y, s, c, scale);
}

// ---- files ----

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  uint8_t b[2];
  plat::core::PutLe16(b, v);
  out.insert(out.end(), b, b + 2);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  plat::core::PutLe32(b, v);
  out.insert(out.end(), b, b + 4);
}

// The 40-byte bitmap information header.
void InfoHeader(std::vector<uint8_t>& out, int w, int h, int bits, uint32_t imageSize) {
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  // A positive height means that the rows are stored bottom-up, which is how both writers below
  // emit them.
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bits));
  Put32(out, 0);  // no compression
  Put32(out, imageSize);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

}  // namespace

std::vector<uint8_t> Bmp(const Canvas& c) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
  int stride = (c.Width() * 3 + 3) & ~3;
  uint32_t imageSize = static_cast<uint32_t>(stride) * c.Height();
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 14 + 40 + imageSize);
  Put32(out, 0);
  Put32(out, 14 + 40);
  InfoHeader(out, c.Width(), c.Height(), 24, imageSize);
  for (int y = c.Height() - 1; y >= 0; --y) {  // bottom-up
    size_t start = out.size();
    for (int x = 0; x < c.Width(); ++x) {
      Rgb p = c.Get(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    // Adds the zero padding that brings the row up to its stride.
    out.resize(start + static_cast<size_t>(stride), 0);
  }
  return out;
}

std::vector<uint8_t> Ico(const Canvas& c, Rgb clear) {
  int w = c.Width(), h = c.Height();
  // The mask has one bit a pixel, with rows padded to 32 bits, so a width of 48 takes 8 bytes a
  // row.
  uint32_t maskSize = static_cast<uint32_t>(((w + 31) / 32) * 4 * h);
  uint32_t imageSize = static_cast<uint32_t>(w * h * 4) + maskSize;
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, 1);  // one image
  // One byte for each side, so 256 is stored as 0, which the icon format reads as 256. Larger
  // sizes do not fit.
  out.push_back(static_cast<uint8_t>(w));
  out.push_back(static_cast<uint8_t>(h));
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 40 + imageSize);
  // The image starts right after the 6-byte header and the single 16-byte directory entry.
  Put32(out, 6 + 16);
  // The height is doubled because an icon's header counts the colour rows and the mask rows
  // together.
  InfoHeader(out, w, h * 2, 32, imageSize);
  std::vector<uint8_t> mask;
  int maskStride = ((w + 31) / 32) * 4;
  mask.resize(static_cast<size_t>(maskStride) * h, 0);
  // `row` counts up while `y` counts down, which stores the mask bottom-up like the colours.
  for (int y = h - 1, row = 0; y >= 0; --y, ++row) {
    for (int x = 0; x < w; ++x) {
      Rgb p = c.Get(x, y);
      // Only the exact `clear` colour is transparent, so a picture that also uses it for drawing
      // gets holes there.
      bool transparent = p == clear;
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
      out.push_back(transparent ? 0 : 255);
      // The mask says the same for readers that ignore the alpha channel.
      if (transparent) mask[static_cast<size_t>(row) * maskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to reach the disk until the close, so its result counts too. Calling
  // fclose before looking at `ok` closes the file even after a short write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace art
