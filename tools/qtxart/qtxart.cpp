// Draws QTX95's images: the program icon (qtx95.ico, 32 x 32), the tool bar's strip of eleven
// 28 x 28 buttons (qtx95_toolbar.bmp) and the option bar's strip of fifteen 23 x 23 buttons
// (qtx95_optionbar.bmp), as 24-bit BMP and 32-bit ICO files.
//
//   qtxart OUTDIR
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/le.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kFace{192, 192, 192}, kBlack{0, 0, 0}, kWhite{255, 255, 255}, kNavy{0, 0, 128}, kRed{192, 0, 0},
    kGreen{0, 128, 0}, kYellow{255, 224, 0}, kGrey{128, 128, 128}, kBlue{0, 96, 192}, kBrown{128, 64, 0};

// Holds the picture as one array, row by row from the top. Fill, Frame and Text all end in Set,
// which drops pixels outside the picture, so shapes may overhang its edges; Get has no such check
// and needs 0 <= x < w_ and 0 <= y < h_.
class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = c;
  }
  Rgb Get(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  void Frame(int x, int y, int w, int h, Rgb c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
  }
  // A text in the 3 x 5 letters, each pixel scale x scale.
  void Text(int x, int y, const std::string& s, Rgb c, int scale = 1);

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// Rows of three pixels, top first; bit 2 is the left pixel.
const struct Glyph {
  char c;
  uint8_t rows[5];
} kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'?', {6, 1, 2, 0, 2}},
};

// Finds each character by a scan of kGlyphs, then moves on by 4 * scale, three columns and a gap.
// A character without a glyph, such as a space or a small letter, draws nothing but still takes
// its place.
void Canvas::Text(int x, int y, const std::string& s, Rgb c, int scale) {
  for (char ch : s) {
    for (const Glyph& g : kGlyphs) {
      if (g.c != ch) continue;
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g.rows[row] & (4 >> col)) Fill(x + col * scale, y + row * scale, scale, scale, c);
    }
    x += 4 * scale;
  }
}

// ---- the pictures ----

// A drive: a box with a slot and a light.
void Drive(Canvas& c, int x, int y, int size, Rgb light) {
  int w = size * 3 / 4, h = size / 3;
  // Centred across, starting three rows down and a third of the cell high, so the bottom stays
  // free for the label: at size 28 the box takes rows 3 to 11.
  int dx = x + (size - w) / 2, dy = y + 3;
  c.Fill(dx, dy, w, h, kGrey);
  c.Frame(dx, dy, w, h, kBlack);
  c.Fill(dx + 3, dy + h / 2, w / 2, 1, kBlack);
  c.Fill(dx + w - 5, dy + h / 2 - 1, 3, 2, light);
}

void Folder(Canvas& c, int x, int y, int size) {
  int w = size * 3 / 4, h = size / 2;
  int fx = x + (size - w) / 2, fy = y + 3;
  c.Fill(fx, fy, w / 3, 2, kYellow);
  c.Fill(fx, fy + 2, w, h - 2, kYellow);
  c.Frame(fx, fy + 2, w, h - 2, kBrown);
}

void Clock(Canvas& c, int x, int y, int size, Rgb hands) {
  int r = size / 4, cx = x + size / 2, cy = y + 3 + r;
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i) {
      int d = i * i + j * j;
      // Distances stay squared, so no root is needed; at r = 7 values from 36 to 49 make the black
      // rim and smaller ones the white face.
      if (d <= r * r) c.Set(cx + i, cy + j, d >= (r - 1) * (r - 1) ? kBlack : kWhite);
    }
  c.Fill(cx, cy - r + 2, 1, r - 1, hands);
  c.Fill(cx, cy, r - 1, 1, hands);
}

// One button image: a picture above a short label.
using Picture = void (*)(Canvas&, int, int, int);
// One cell of a strip. The picture must not be null, since Strip calls it as it is; a cell with
// only a label uses NoPicture. The colour applies to the label alone.
struct Button {
  Picture picture;
  const char* label;
  Rgb colour;
};

void NoPicture(Canvas&, int, int, int) {}
void FixedDrive(Canvas& c, int x, int y, int s) { Drive(c, x, y, s, kGreen); }
void LocalDrive(Canvas& c, int x, int y, int s) { Drive(c, x, y, s, kYellow); }
void NetworkDrive(Canvas& c, int x, int y, int s) {
  Drive(c, x, y, s, kBlue);
  // Row y + 3 + s / 3 is the first one under Drive's box, so this stub has to move along if the
  // box's place or height changes.
  c.Fill(x + s / 2, y + 3 + s / 3, 1, 3, kBlack);
}
void NoDrive(Canvas& c, int x, int y, int s) {
  // The light takes the box's own grey and so disappears.
  Drive(c, x, y, s, kGrey);
  for (int i = 0; i < s / 2; ++i) c.Set(x + s / 4 + i, y + 2 + i / 2, kRed);
}
void FolderPicture(Canvas& c, int x, int y, int s) { Folder(c, x, y, s); }
void Checks(Canvas& c, int x, int y, int s) {
  for (int k = 0; k < 2; ++k) {
    c.Fill(x + s / 4, y + 3 + k * 5, 4, 4, kWhite);
    c.Frame(x + s / 4, y + 3 + k * 5, 4, 4, kBlack);
    c.Fill(x + s / 4 + 6, y + 4 + k * 5, s / 3, 1, kBlack);
  }
}
void ClockPicture(Canvas& c, int x, int y, int s) { Clock(c, x, y, s, kBlack); }
void ClockOn(Canvas& c, int x, int y, int s) { Clock(c, x, y, s, kGreen); }
void Book(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4, y + 3, s / 2, s / 2 - 1, kRed);
  c.Frame(x + s / 4, y + 3, s / 2, s / 2 - 1, kBlack);
  c.Fill(x + s / 4 + 2, y + 3, 1, s / 2 - 1, kBlack);
}
void Question(Canvas& c, int x, int y, int s) { c.Text(x + s / 2 - 3, y + 2, "?", kBlue, 2); }
void Door(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 3, y + 2, s / 3, s / 2, kBrown);
  c.Frame(x + s / 3, y + 2, s / 3, s / 2, kBlack);
  c.Set(x + s / 3 + s / 3 - 3, y + 2 + s / 4, kYellow);
}
void Diskettes(Canvas& c, int x, int y, int s) {
  for (int k = 0; k < 2; ++k) {
    // The second diskette is set off by (4, 2) and painted over the first.
    c.Fill(x + 4 + k * 4, y + 2 + k * 2, s / 3, s / 3, kNavy);
    c.Fill(x + 6 + k * 4, y + 2 + k * 2, s / 6, 2, kWhite);
  }
}
void Printer(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4 + 2, y + 2, s / 2 - 4, 3, kWhite);
  c.Fill(x + s / 4, y + 5, s / 2, s / 4, kGrey);
  c.Frame(x + s / 4, y + 5, s / 2, s / 4, kBlack);
}
void Page(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 3, y + 2, s / 3, s / 2 - 1, kWhite);
  c.Frame(x + s / 3, y + 2, s / 3, s / 2 - 1, kBlack);
  for (int k = 0; k < 3; ++k) c.Fill(x + s / 3 + 2, y + 4 + 2 * k, s / 3 - 4, 1, kGrey);
}
void Cross(Canvas& c, int x, int y, int s) {
  for (int i = 0; i < s / 2; ++i) {
    // Two rows down for three columns across keeps the cross flat: at size 23 it spans 11 columns
    // but only rows 2 to 8, well above the label at row 16.
    c.Set(x + s / 4 + i, y + 2 + i * 2 / 3, kRed);
    c.Set(x + s / 4 + s / 2 - 1 - i, y + 2 + i * 2 / 3, kRed);
  }
}
void Arrow(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4, y + 5, s / 2 - 2, 2, kGreen);
  // The head's columns shrink from 8 pixels to 2 while their tops move down a row each, so they
  // stay centred on the shaft's two rows.
  for (int i = 0; i < 4; ++i) c.Fill(x + 3 * s / 4 - 3 + i, y + 2 + i, 1, 8 - 2 * i, kGreen);
}
void Lock(Canvas& c, int x, int y, int s) {
  c.Frame(x + s / 2 - 2, y + 2, 5, 4, kBlack);
  c.Fill(x + s / 2 - 4, y + 5, 9, 5, kYellow);
  c.Frame(x + s / 2 - 4, y + 5, 9, 5, kBlack);
}
void Box(Canvas& c, int x, int y, int s) {
  c.Fill(x + s / 4, y + 3, s / 2, s / 3, kBrown);
  c.Fill(x + s / 4, y + 3 + s / 6, s / 2, 1, kYellow);
}
void Virus(Canvas& c, int x, int y, int s) {
  int cx = x + s / 2, cy = y + 2 + s / 5;
  c.Fill(cx - 3, cy - 3, 7, 7, kRed);
  for (int k = -5; k <= 5; k += 5) {
    c.Set(cx + k, cy - 5, kRed);
    c.Set(cx + k, cy + 5, kRed);
    c.Set(cx - 5, cy + k, kRed);
    c.Set(cx + 5, cy + k, kRed);
  }
}

// Lays the buttons side by side in the order given, so a button's place in the list decides its
// cell. Set guards only the strip's outer edges, not the borders between cells: a picture that
// reaches beyond its cell paints into the neighbour.
Canvas Strip(const std::vector<Button>& buttons, int size) {
  Canvas c(size * static_cast<int>(buttons.size()), size, kFace);
  for (size_t i = 0; i < buttons.size(); ++i) {
    int x = static_cast<int>(i) * size;
    buttons[i].picture(c, x, 0, size);
    std::string label = buttons[i].label;
    // Four columns per letter less the last gap: EXIT is 15 wide and starts at 6 in a 28-pixel
    // cell. An empty label would give -1 and is skipped.
    int width = static_cast<int>(label.size()) * 4 - 1;
    if (!label.empty()) c.Text(x + (size - width) / 2, size - 7, label, buttons[i].colour);
  }
  return c;
}

// ---- files ----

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
  // A positive height means that the rows run from the bottom up, as the loops in Bmp and Ico do.
  // Ico passes twice the picture's height, because in an icon this field counts the mask's rows
  // too.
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

std::vector<uint8_t> Bmp(const Canvas& c) {
  // Rows are padded to a multiple of four bytes, as the format requires: 345 pixels take 1035
  // bytes, rounded up to 1036. The sizes in the headers count this padding, so the resize after
  // each row has to match it.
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
    out.resize(start + static_cast<size_t>(stride), 0);
  }
  return out;
}

// One 32 x 32 image with an alpha channel and an empty AND mask.
std::vector<uint8_t> Ico(const Canvas& c, Rgb transparent) {
  int w = c.Width(), h = c.Height();
  // The mask has one bit per pixel, in rows of whole 32-bit words: for 32 x 32 that is 4 * 32 =
  // 128 bytes, and imageSize comes to 4096 + 128 = 4224.
  uint32_t maskSize = static_cast<uint32_t>(((w + 31) / 32) * 4 * h);
  uint32_t imageSize = static_cast<uint32_t>(w * h * 4) + maskSize;
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, 1);  // one image
  // Each side gets a single byte, in which 0 stands for 256, so a larger picture cannot be
  // described here.
  out.push_back(static_cast<uint8_t>(w));
  out.push_back(static_cast<uint8_t>(h));
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 40 + imageSize);
  Put32(out, 6 + 16);
  InfoHeader(out, w, h * 2, 32, imageSize);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      Rgb p = c.Get(x, y);
      bool clear = p.r == transparent.r && p.g == transparent.g && p.b == transparent.b;
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
      // Clearness rests on the alpha byte alone; the mask appended below is all zeros and hides
      // nothing.
      out.push_back(clear ? 0 : 255);
    }
  }
  out.resize(out.size() + maskSize, 0);
  return out;
}

Canvas ProgramIcon() {
  // White is the ground that main has Ico turn clear, so white used inside the shield would become
  // a hole.
  Canvas c(32, 32, kWhite);
  // A shield with the program's letter.
  for (int y = 2; y < 30; ++y) {
    // From row 16 the half width loses one a row, down to 1 at row 28; at row 29 it is 0 and
    // nothing is drawn.
    int half = y < 16 ? 13 : 13 - (y - 16);
    for (int x = 16 - half; x < 16 + half; ++x) c.Set(x, y, (x + y) % 2 ? kNavy : kBlue);
  }
  c.Text(10, 7, "Q", kYellow, 3);
  return c;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closes the file even after a short write, and takes a failed close as a failure too, since
  // buffered bytes may only be written out then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: qtxart OUTDIR\n", stderr);
    return 2;
  }
  std::string dir = argv[1];
  // In the order of the tool bar's buttons.
  const std::vector<Button> toolBar = {
      {FixedDrive, "FIX", kBlack},  {LocalDrive, "LOC", kBlack},  {NetworkDrive, "NET", kBlack},
      {NoDrive, "NO", kRed},        {FolderPicture, "DIR", kBlack}, {Checks, "CFG", kBlack},
      {ClockPicture, "SCH", kBlack}, {ClockOn, "ON", kGreen},     {Book, "LIB", kBlack},
      {Question, "", kBlack},       {Door, "EXIT", kBlack},
  };
  // In the order of the option bar's buttons, row by row.
  const std::vector<Button> optionBar = {
      {Diskettes, "MUL", kBlack}, {Printer, "PRN", kBlack}, {NoPicture, "NO", kBlack},
      {Virus, "GO", kGreen},      {Page, "FIL", kBlack},    {Cross, "DEL", kRed},
      {Lock, "LCK", kBlack},      {Virus, "INF", kRed},     {Arrow, "MOV", kBlack},
      {NoPicture, "EXE", kNavy},  {FolderPicture, "DIR", kBlack}, {NoPicture, "", kBlack},
      {Box, "ARC", kBlack},       {Page, "ALL", kBlack},    {NoPicture, "", kBlack},
  };
  // The chain stops at the first file that fails, and those already written stay. The folder must
  // exist, as fopen does not create it.
  bool ok = Write(dir + "/qtx95_toolbar.bmp", Bmp(Strip(toolBar, 28))) &&
            Write(dir + "/qtx95_optionbar.bmp", Bmp(Strip(optionBar, 23))) &&
            Write(dir + "/qtx95.ico", Ico(ProgramIcon(), kWhite));
  if (!ok) std::fprintf(stderr, "qtxart: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
