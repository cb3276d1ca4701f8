// A paint draws a window anew: its background is erased first (by the window itself when it
// wants), and what it drew at earlier paints is gone.
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

class PaintTest : public UiTest {};

std::vector<std::string> Drawn(Hwnd h) {
  std::vector<std::string> out;
  for (const DrawOp& op : DrawnOps(h)) out.push_back(op.kind == DrawOp::kText ? op.text : op.kind == DrawOp::kFillRect ? "fill" : "other");
  return out;
}

// A visible window of a class of its own.
Hwnd MakeWindow(const char* cls, WndProc proc) {
  WindowClass c;
  c.name = cls;
  c.proc = proc;
  RegisterClass(c);
  CreateParams p;
  p.cls = cls;
  p.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  p.cx = p.cy = 100;
  return CreateWindow(p);
}

int g_paints = 0;

// Erases with a fill of its own and paints its paint's number.
Lresult PaintingProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_ERASEBKGND) {
    PatBlt(static_cast<Dc>(wp), 0, 0, 10, 10, 0);
    return 1;
  }
  if (msg == WM_PAINT) {
    PaintInfo ps;
    Dc dc = BeginPaint(h, &ps);
    TextOut(dc, 0, 0, "paint " + std::to_string(++g_paints));
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(PaintTest, APaintErasesAndDrawsAnew) {
  Hwnd h = MakeWindow("PaintTestWindow", PaintingProc);
  ASSERT_NE(h, 0u);
  for (int i = 0; i < 3; ++i) {
    InvalidateRect(h);
    UpdateWindow(h);
  }
  EXPECT_EQ(Drawn(h), (std::vector<std::string>{"fill", "paint " + std::to_string(g_paints)}));
  DestroyWindow(h);
}

// Draws a text at its own paints while a flag says so, else leaves the paint to the default.
bool g_ownPaint = true;
Lresult SometimesPaintingProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  if (msg == WM_PAINT && g_ownPaint) {
    PaintInfo ps;
    TextOut(BeginPaint(h, &ps), 0, 0, "icon");
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(PaintTest, TheDefaultPaintLeavesNothingOfAnEarlierDrawing) {
  Hwnd h = MakeWindow("PaintTestSometimes", SometimesPaintingProc);
  ASSERT_NE(h, 0u);
  InvalidateRect(h);
  UpdateWindow(h);
  EXPECT_EQ(Drawn(h), std::vector<std::string>{"icon"});
  g_ownPaint = false;
  InvalidateRect(h);
  UpdateWindow(h);
  EXPECT_TRUE(Drawn(h).empty());
  DestroyWindow(h);
}

// What the screen needs to lay a text out as the program asked: DrawText breaks its text at
// line ends inside its rectangle (and at words with DT_WORDBREAK) unless it is one line;
// TextOut's text is one line.
TEST_F(PaintTest, TextsKeepHowTheyAreLaidOut) {
  Hwnd h = MakeWindow("PaintTestTexts", DefWindowProc);
  ASSERT_NE(h, 0u);
  Dc dc = GetDC(h);
  Rect r{0, 0, 80, 40};
  struct Case {
    uint32_t format;  // ~0u: TextOut
    bool lines, wrap;
  };
  const Case cases[] = {{~0u, false, false}, {DT_LEFT, true, false}, {DT_LEFT | DT_WORDBREAK, true, true},
                        {DT_SINGLELINE | DT_VCENTER, false, false}};
  for (const Case& c : cases) {
    if (c.format == ~0u) {
      TextOut(dc, 0, 0, "a\nb");
    } else {
      DrawText(dc, "a\nb", &r, c.format);
    }
  }
  ReleaseDC(h, dc);
  std::vector<DrawOp> ops = DrawnOps(h);
  ASSERT_EQ(ops.size(), std::size(cases));
  for (size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ops[i].lines, cases[i].lines);
    EXPECT_EQ(ops[i].wrap, cases[i].wrap);
  }
  DestroyWindow(h);
}

}  // namespace
}  // namespace plat::ui::test
