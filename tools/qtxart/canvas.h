#pragma once
// A picture in memory and the drawing the suite's pictures are made of: fills, frames, lines,
// discs, the raised and sunken edges of buttons, and texts in two pixel fonts.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The suite's colours. Teal is the family's ground (the colour the programs paint behind the
// texts they set on these pictures), navy its outline, yellow its letter.
namespace colour {
constexpr Rgb kFace{192, 192, 192}, kShadow{128, 128, 128}, kDark{64, 64, 64}, kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr Rgb kTeal{0, 176, 122}, kTealLight{96, 208, 168}, kTealDark{0, 112, 80}, kTealPale{176, 228, 208};
constexpr Rgb kNavy{0, 0, 128}, kBlue{0, 96, 192}, kYellow{255, 224, 0}, kRed{192, 0, 0}, kRedLight{255, 64, 48};
constexpr Rgb kGreen{0, 128, 0}, kBrown{128, 64, 0}, kSilver{224, 224, 232}, kOrange{255, 144, 0};
}  // namespace colour

class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = c;
  }
  Rgb Get(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  void Fill(int x, int y, int w, int h, Rgb c);
  void Frame(int x, int y, int w, int h, Rgb c);
  void Line(int x0, int y0, int x1, int y1, Rgb c);
  // A filled disc, and a ring of the given thickness.
  void Disc(int cx, int cy, int r, Rgb c);
  void Ring(int cx, int cy, int r, int thickness, Rgb c);
  // A vertical blend from top to bottom over the area.
  void Gradient(int x, int y, int w, int h, Rgb top, Rgb bottom);
  // A button's edge: raised (light above and left) or sunken (dark above and left).
  void Bevel(int x, int y, int w, int h, bool raised);
  // Copies another picture in, its key colour left out.
  void Paste(const Canvas& other, int x, int y);
  void Paste(const Canvas& other, int x, int y, Rgb key);
  // The picture as a disabled control shows it: every non-ground pixel engraved.
  Canvas Engraved(Rgb ground) const;

  // Texts in the small 3 x 5 font (tool-bar labels) or the 5 x 7 font (names), each pixel
  // scale x scale; the width a text takes.
  void SmallText(int x, int y, const std::string& s, Rgb c, int scale = 1);
  void Text(int x, int y, const std::string& s, Rgb c, int scale = 1);
  static int SmallTextWidth(const std::string& s, int scale = 1);
  static int TextWidth(const std::string& s, int scale = 1);
  // Centred on x (the middle), with a one-pixel shadow below and right when shadow differs.
  void CentredText(int middle, int y, const std::string& s, Rgb c, int scale, Rgb shadow);

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// The picture files.
std::vector<uint8_t> Bmp(const Canvas& c);               // 24-bit bitmap
std::vector<uint8_t> Ico(const Canvas& c, Rgb clear);   // one 32-bit image, clear where the colour is
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art
