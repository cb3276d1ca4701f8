#include "platform/ui/fltk/drawn_window.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/fl_draw.H>

#include <map>
#include <memory>
#include <unistd.h>

namespace plat::ui::detail::fltk {
namespace {

void Colour(Color c) { fl_color(static_cast<uchar>(c & 0xFF), static_cast<uchar>((c >> 8) & 0xFF), static_cast<uchar>((c >> 16) & 0xFF)); }

// Image files lie beside the program; each is read once.
Fl_BMP_Image* Image(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Fl_BMP_Image>> images;
  auto it = images.find(name);
  if (it != images.end()) return it->second.get();
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  dir = dir.substr(0, dir.rfind('/'));
  std::unique_ptr<Fl_BMP_Image> image;
  if (!name.empty() && name.find('/') == std::string::npos && name.size() > 4 &&
      name.compare(name.size() - 4, 4, ".bmp") == 0) {
    image = std::make_unique<Fl_BMP_Image>((dir + "/" + name).c_str());
    if (image->w() <= 0 || image->h() <= 0) image.reset();
  }
  return (images[name] = std::move(image)).get();
}

}  // namespace

DrawnWindow::DrawnWindow(int x, int y, int w, int h, std::vector<DrawOp> ops)
    : Fl_Widget(x, y, w, h), ops_(std::move(ops)) {}

void DrawnWindow::draw() {
  fl_push_clip(x(), y(), w(), h());
  fl_font(FL_HELVETICA, 12);
  for (const DrawOp& op : ops_) {
    const Rect& r = op.rect;
    int ox = x() + r.left, oy = y() + r.top, ow = r.Width(), oh = r.Height();
    switch (op.kind) {
      case DrawOp::kFillRect:
        Colour(op.color);
        fl_rectf(ox, oy, ow, oh);
        break;
      case DrawOp::kFrameRect:
      case DrawOp::kRectangle:
        Colour(op.color);
        fl_rect(ox, oy, ow, oh);
        break;
      case DrawOp::kLine:
        Colour(op.color);
        fl_line(x() + r.left, y() + r.top, x() + r.right, y() + r.bottom);
        break;
      case DrawOp::kText:
        Colour(op.color);
        fl_draw(op.text.c_str(), ox, oy + fl_height() - fl_descent());
        break;
      case DrawOp::kBitmap:
        if (Fl_BMP_Image* image = Image(op.text)) image->draw(ox, oy, ow, oh, op.source.x, op.source.y);
        break;
      default:
        break;
    }
  }
  fl_pop_clip();
}

std::string DrawingSignature(Hwnd h) {
  std::vector<DrawOp> ops = DrawnOps(h);
  std::string s = "|drawn" + std::to_string(ops.size());
  if (!ops.empty()) s += ":" + std::to_string(ops.back().rect.left) + "," + std::to_string(ops.back().color);
  return s;
}

}  // namespace plat::ui::detail::fltk
