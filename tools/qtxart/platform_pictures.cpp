// The icons of the window system's message boxes: error, question, warning and information.
#include "motifs.h"
#include "pictures.h"

namespace art {
namespace {

using namespace colour;

Canvas Error() {
  Canvas c(32, 32, kClear);
  c.Disc(15, 15, 14, kBlack);
  c.Disc(15, 15, 13, kRed);
  // Three copies, each shifted sideways by a pixel, make strokes three pixels thick.
  for (int k = -1; k <= 1; ++k) {
    c.Line(9 + k, 9, 21 + k, 21, kWhite);
    c.Line(21 + k, 9, 9 + k, 21, kWhite);
  }
  return c;
}

Canvas Question() {
  Canvas c(32, 32, kClear);
  c.Disc(15, 13, 13, kBlack);
  c.Disc(15, 13, 12, kWhite);
  c.Line(8, 24, 5, 30, kBlack);  // the speech bubble's tail
  c.Line(9, 24, 6, 30, kBlack);
  // The shadow is passed in the letter's own colour, so none is drawn.
  c.CentredText(16, 6, "?", kBlue, 2, kBlue);
  return c;
}

Canvas Warn() {
  Canvas c(32, 32, kClear);
  Warning(c, 0, 1, 32);
  return c;
}

Canvas Information() {
  Canvas c(32, 32, kClear);
  c.Disc(15, 15, 14, kNavy);
  c.Disc(15, 15, 13, kBlue);
  c.Fill(14, 7, 4, 4, kWhite);
  c.Fill(14, 13, 4, 11, kWhite);
  // The foot begins on the stem's last row, 23, so the two join.
  c.Fill(12, 23, 8, 2, kWhite);
  return c;
}

}  // namespace

// The names must end in .ico: main picks the icon format by that suffix, and only there does
// kClear turn clear.
std::vector<Picture> PlatformPictures() {
  return {{"system_error.ico", Error()},
          {"system_question.ico", Question()},
          {"system_warning.ico", Warn()},
          {"system_information.ico", Information()}};
}

}  // namespace art
