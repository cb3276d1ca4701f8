#include "platform/ui/fltk/drawn_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <cstdint>

#include "platform/ui/fltk/builders.h"
#include "platform/ui/fltk/images.h"

namespace plat::ui::detail::fltk {
namespace {

// A text without the carriage returns of its line ends, and with '@' (FLTK's symbol mark, which
// the aligned drawing reads) doubled.
std::string Plain(const std::string& t) {
  std::string out;
  for (char c : t) {
    if (c == '\r') continue;
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

void Colour(Color c) { fl_color(static_cast<uchar>(c & 0xFF), static_cast<uchar>((c >> 8) & 0xFF), static_cast<uchar>((c >> 16) & 0xFF)); }

}  // namespace

DrawnWindow::DrawnWindow(int x, int y, int w, int h, std::vector<DrawOp> ops)
    : Fl_Widget(x, y, w, h), ops_(std::move(ops)) {}

void DrawnWindow::draw() {
  fl_push_clip(x(), y(), w(), h());
  // Texts in the dialog font, the size the programs' own fonts are planned for.
  fl_font(FL_HELVETICA, DialogFontSize());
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
        if (op.lines) {
          // Into its rectangle, line by line (fl_draw breaks at '\n'), wrapped at words if asked;
          // a smaller size where the program planned for a smaller font than the dialog's.
          std::string text = Plain(op.text);
          for (int size = DialogFontSize(); size > 7; --size) {
            fl_font(FL_HELVETICA, size);
            int mw = op.wrap ? ow : 0, mh = 0;
            fl_measure(text.c_str(), mw, mh, 0);
            if (mh <= oh && mw <= ow) break;
          }
          Fl_Align align = FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | (op.wrap ? FL_ALIGN_WRAP : 0);
          fl_draw(text.c_str(), ox, oy, ow, oh, align, nullptr, 0);
          fl_font(FL_HELVETICA, DialogFontSize());
        } else {
          fl_draw(op.text.c_str(), ox, oy + fl_height() - fl_descent());
        }
        break;
      case DrawOp::kIcon:
        if (Fl_Image* image = ResourceImage(op.text, ow, oh)) image->draw(ox, oy);
        break;
      case DrawOp::kBitmap:
        if (Fl_Image* image = ResourceImage(op.text)) {
          image->draw(ox, oy, ow, oh, op.source.x, op.source.y);
        } else {
          // An image that is not beside the program: a plain face, sunken for the "down" look.
          bool down = op.text.find("down") != std::string::npos;
          fl_draw_box(down ? FL_DOWN_BOX : FL_UP_BOX, ox, oy, ow, oh, FL_BACKGROUND_COLOR);
        }
        break;
      default:
        break;
    }
  }
  fl_pop_clip();
}

int DrawnWindow::handle(int event) {
  if (mouseTo_ && (event == FL_PUSH || event == FL_RELEASE)) {
    int button = Fl::event_button();
    if (button != FL_LEFT_MOUSE && button != FL_RIGHT_MOUSE) return 0;
    bool left = button == FL_LEFT_MOUSE;
    uint32_t msg = event == FL_RELEASE ? (left ? WM_LBUTTONUP : WM_RBUTTONUP)
                   : Fl::event_clicks() ? (left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK)
                                         : (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
    Wparam keys = (left ? MK_LBUTTON : MK_RBUTTON) | (Fl::event_state(FL_SHIFT) ? MK_SHIFT : 0) |
                  (Fl::event_state(FL_CTRL) ? MK_CONTROL : 0);
    auto at = [](int v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); };
    Post(mouseTo_, msg, event == FL_RELEASE ? keys & ~(MK_LBUTTON | MK_RBUTTON) : keys,
         static_cast<Lparam>(MakeLong(at(Fl::event_x() - x()), at(Fl::event_y() - y()))));
    return 1;
  }
  if (!user_data()) return Fl_Widget::handle(event);
  // Clickable when it stands for an owner-drawn button.
  if (event == FL_PUSH) return 1;
  if (event == FL_RELEASE) {
    if (Fl::event_inside(this)) do_callback();
    return 1;
  }
  return Fl_Widget::handle(event);
}

std::string DrawingSignature(Hwnd h) {
  // Every op counts: a redraw may only swap one bitmap for another at the same place.
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  std::vector<DrawOp> ops = DrawnOps(h);
  for (const DrawOp& op : ops) {
    int v[] = {op.kind, op.rect.left, op.rect.top, op.rect.right, op.rect.bottom, op.source.x, op.source.y};
    mix(v, sizeof v);
    mix(&op.color, sizeof op.color);
    mix(op.text.data(), op.text.size());
  }
  return "|drawn" + std::to_string(ops.size()) + ":" + std::to_string(hash);
}

}  // namespace plat::ui::detail::fltk
