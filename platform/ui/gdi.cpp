// The recording drawing context.
#include "platform/ui/gdi.h"

#include <map>
#include <mutex>

#include "platform/ui/model.h"

namespace plat::ui {
namespace {

// Keeps device contexts, drawing objects and recorded drawing in one set of tables behind one
// mutex. A drawing call combines its arguments with the context's state into a DrawOp, and Record
// files it under the context's window or, for a printer context, under the document named in
// StartDoc. Colours and image names are resolved at that moment, so an op outlives its context and
// objects. BeginPaint empties the window's list before the new drawing, and the readers hand out
// copies.
enum class ObjKind { kPen, kBrush, kFont, kBitmap };
struct Obj {
  ObjKind kind;
  Color color = 0;
  Bitmap bitmap = 0;
  std::string face;
};

// What is set and selected in one context. With no window and printer false, it still holds state,
// but Record drops what is drawn to it.
struct DcState {
  Hwnd hwnd = 0;
  std::string doc;  // print job, when a printer DC
  bool printer = false;
  Color text = 0;
  Color bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  GdiObject pen = 0, brush = 0, font = 0, bitmap = 0;
  Point pos;
};

struct Gdi {
  std::mutex mu;
  std::map<Dc, DcState> dcs;
  std::map<GdiObject, Obj> objs;
  std::map<Hwnd, std::vector<DrawOp>> drawn;
  std::map<std::string, std::vector<DrawOp>> printed;
  // Shared by contexts and objects; it starts at 1 because 0 stands for no handle.
  uint32_t next = 1;
};

Gdi& G() {
  // Never deleted, so calls made while the program's static destructors run still find the tables.
  static Gdi* g = new Gdi;
  return *g;
}

// The caller must hold mu; locking here would lock the same std::mutex twice. The background
// colour is filled in from the context, so callers leave it 0. Ops for an unknown context are
// dropped.
void Record(Dc dc, DrawOp op) {
  Gdi& g = G();
  auto it = g.dcs.find(dc);
  if (it == g.dcs.end()) return;
  op.bkColor = it->second.bk;
  if (it->second.printer) {
    g.printed[it->second.doc].push_back(std::move(op));
  } else if (it->second.hwnd) {
    // At 4097 ops the oldest 2048 go, which leaves 2049 before the new one is added. Removing many
    // at once spares moving the whole list on each later call.
    auto& ops = g.drawn[it->second.hwnd];
    // Bounded: a window that repaints forever keeps only its recent drawing.
    if (ops.size() > 4096) ops.erase(ops.begin(), ops.begin() + 2048);
    ops.push_back(std::move(op));
  }
}

// Needs mu held, like Record. A handle that is 0 or deleted gives 0, which is black.
Color ObjColor(GdiObject o) {
  auto it = G().objs.find(o);
  return it == G().objs.end() ? 0 : it->second.color;
}

// Takes mu itself, so it must not be called with the lock held.
GdiObject NewObj(Obj o) {
  std::lock_guard<std::mutex> lk(G().mu);
  // The offset keeps early object handles apart from context handles: if the first context is 1, a
  // pen made next is 0x10002.
  GdiObject h = 0x10000 + G().next++;
  G().objs[h] = std::move(o);
  return h;
}

}  // namespace

Dc GetDC(Hwnd h) {
  std::lock_guard<std::mutex> lk(G().mu);
  Dc dc = G().next++;
  G().dcs[dc].hwnd = h;
  return dc;
}

void ReleaseDC(Hwnd, Dc dc) { DeleteDC(dc); }

Dc BeginPaint(Hwnd h, PaintInfo* ps) {
  {
    auto lk = detail::Lock();
    if (detail::Window* w = detail::Find(h)) w->invalid = false;
  }
  // A paint draws the window anew: its earlier drawing goes, and its background is erased first
  // (a window may draw its own, with the device context it gets).
  ClearDrawnOps(h);
  Dc dc = GetDC(h);
  // Must follow ClearDrawnOps, or the erased background would be lost from the record. The window
  // may draw with dc while handling the message, and those calls lock mu, so no lock is held here.
  Send(h, WM_ERASEBKGND, dc);
  if (ps) {
    ps->dc = dc;
    // The whole client area, whatever part was invalid, since the earlier drawing is gone.
    ps->rcPaint = GetClientRect(h);
  }
  return dc;
}

void EndPaint(Hwnd h, const PaintInfo* ps) {
  if (ps) ReleaseDC(h, ps->dc);
  // A backend that shows the drawing learns of the new one.
  detail::Notify(detail::Event::kChanged, h);
}

Dc CreateCompatibleDC(Dc) {
  std::lock_guard<std::mutex> lk(G().mu);
  Dc dc = G().next++;
  // Indexing alone inserts the default state, so that SelectObject and BitBlt can find this
  // context.
  G().dcs[dc];
  return dc;
}

// Only the context's state goes; ops already recorded through it stay. False means the handle was
// unknown.
bool DeleteDC(Dc dc) {
  std::lock_guard<std::mutex> lk(G().mu);
  return G().dcs.erase(dc) > 0;
}

GdiObject CreatePen(int, int, Color color) { return NewObj(Obj{ObjKind::kPen, color, 0, {}}); }
GdiObject CreateSolidBrush(Color color) { return NewObj(Obj{ObjKind::kBrush, color, 0, {}}); }
GdiObject GetSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
// Each call makes a new object, so two calls with the same index give different handles. An index
// not tested here gives a white brush.
GdiObject GetStockObject(int index) {
  if (index == BLACK_PEN) return CreatePen(PS_SOLID, 1, 0);
  if (index == SYSTEM_FONT) return CreateFont(kBaseUnitY, 400, "System");
  return CreateSolidBrush(0xFFFFFF);
}
GdiObject CreateFont(int, int, std::string_view face) {
  return NewObj(Obj{ObjKind::kFont, 0, 0, std::string(face)});
}
std::string FontFace(GdiObject font) {
  std::lock_guard<std::mutex> lk(G().mu);
  auto it = G().objs.find(font);
  return it != G().objs.end() && it->second.kind == ObjKind::kFont ? it->second.face : std::string();
}
GdiObject CreateBitmapObject(Bitmap bmp, int, int) { return NewObj(Obj{ObjKind::kBitmap, 0, bmp, {}}); }

// Each kind has its own slot: after pen A, selecting pen B returns A and leaves the brush alone. A
// return of 0 means either that the slot was empty or that a handle was unknown.
GdiObject SelectObject(Dc dc, GdiObject obj) {
  std::lock_guard<std::mutex> lk(G().mu);
  auto d = G().dcs.find(dc);
  auto o = G().objs.find(obj);
  if (d == G().dcs.end() || o == G().objs.end()) return 0;
  GdiObject* slot = nullptr;
  switch (o->second.kind) {
    case ObjKind::kPen: slot = &d->second.pen; break;
    case ObjKind::kBrush: slot = &d->second.brush; break;
    case ObjKind::kFont: slot = &d->second.font; break;
    case ObjKind::kBitmap: slot = &d->second.bitmap; break;
  }
  GdiObject old = *slot;
  *slot = obj;
  return old;
}

bool DeleteObject(GdiObject obj) {
  std::lock_guard<std::mutex> lk(G().mu);
  return G().objs.erase(obj) > 0;
}

Color GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return Rgb(255, 255, 255);
    case COLOR_ACTIVECAPTION: return Rgb(0, 0, 128);
    case COLOR_BTNFACE: return Rgb(192, 192, 192);
    case COLOR_BTNSHADOW: return Rgb(128, 128, 128);
    case COLOR_GRAYTEXT: return Rgb(128, 128, 128);
    case COLOR_BTNHIGHLIGHT: return Rgb(255, 255, 255);
    default: return 0;
  }
}

// Affects later texts only, as each op carries the colour it was recorded with.
Color SetTextColor(Dc dc, Color c) {
  std::lock_guard<std::mutex> lk(G().mu);
  Color old = G().dcs[dc].text;
  G().dcs[dc].text = c;
  return old;
}

Color SetBkColor(Dc dc, Color c) {
  std::lock_guard<std::mutex> lk(G().mu);
  Color old = G().dcs[dc].bk;
  G().dcs[dc].bk = c;
  return old;
}

int SetBkMode(Dc dc, int mode) {
  std::lock_guard<std::mutex> lk(G().mu);
  int old = G().dcs[dc].bkMode;
  G().dcs[dc].bkMode = mode;
  return old;
}

// Counts bytes, so a two-byte UTF-8 letter is two units wide, and line ends add no height. It
// takes no lock, which lets TextOut call it with mu held.
Size GetTextExtent(Dc, std::string_view text) {
  return Size{static_cast<int>(text.size()) * kBaseUnitX, kBaseUnitY};
}

TextMetrics GetTextMetrics(Dc) { return TextMetrics{}; }

bool TextOut(Dc dc, int x, int y, std::string_view text) {
  std::lock_guard<std::mutex> lk(G().mu);
  Size s = GetTextExtent(dc, text);
  Record(dc, DrawOp{DrawOp::kText, Rect{x, y, x + s.cx, y + s.cy}, std::string(text), G().dcs[dc].text, 0, {}});
  return true;
}

int DrawText(Dc dc, std::string_view text, Rect* r, uint32_t format) {
  Size s = GetTextExtent(dc, text);
  if (format & DT_CALCRECT) {
    if (r) {
      r->right = r->left + s.cx;
      r->bottom = r->top + s.cy;
    }
    return s.cy;
  }
  // Without a rectangle the text is recorded at 0, 0 and, by the test on r below, as one line.
  Rect at = r ? *r : Rect{};
  std::lock_guard<std::mutex> lk(G().mu);
  DrawOp op{DrawOp::kText, at, std::string(text), G().dcs[dc].text, 0, {}};
  op.lines = !(format & DT_SINGLELINE) && r;
  // DT_WORDBREAK alone sets both flags; together with DT_SINGLELINE it sets neither.
  op.wrap = op.lines && (format & DT_WORDBREAK);
  Record(dc, std::move(op));
  return s.cy;
}

bool FillRect(Dc dc, const Rect& r, GdiObject brush) {
  std::lock_guard<std::mutex> lk(G().mu);
  Record(dc, DrawOp{DrawOp::kFillRect, r, {}, ObjColor(brush), 0, {}});
  return true;
}

bool FrameRect(Dc dc, const Rect& r, GdiObject brush) {
  std::lock_guard<std::mutex> lk(G().mu);
  Record(dc, DrawOp{DrawOp::kFrameRect, r, {}, ObjColor(brush), 0, {}});
  return true;
}

bool Rectangle(Dc dc, int left, int top, int right, int bottom) {
  std::lock_guard<std::mutex> lk(G().mu);
  Record(dc, DrawOp{DrawOp::kRectangle, Rect{left, top, right, bottom}, {}, ObjColor(G().dcs[dc].pen), 0, {}});
  return true;
}

bool MoveTo(Dc dc, int x, int y) {
  std::lock_guard<std::mutex> lk(G().mu);
  G().dcs[dc].pos = Point{x, y};
  return true;
}

bool LineTo(Dc dc, int x, int y) {
  std::lock_guard<std::mutex> lk(G().mu);
  Point p = G().dcs[dc].pos;
  // The rectangle holds start and end points, not sorted edges: a line from 10, 20 to 5, 8 has
  // left 10 and right 5. The end then becomes the next start, so calls chain into a polyline.
  Record(dc, DrawOp{DrawOp::kLine, Rect{p.x, p.y, x, y}, {}, ObjColor(G().dcs[dc].pen), 0, {}});
  G().dcs[dc].pos = Point{x, y};
  return true;
}

bool PatBlt(Dc dc, int x, int y, int cx, int cy, uint32_t) {
  std::lock_guard<std::mutex> lk(G().mu);
  auto d = G().dcs.find(dc);
  if (d == G().dcs.end()) return false;
  // The size becomes edges: 10, 20 with size 30 x 5 is recorded as 10, 20, 40, 25.
  Record(dc, DrawOp{DrawOp::kFillRect, Rect{x, y, x + cx, y + cy}, {}, ObjColor(d->second.brush), 0, {}});
  return true;
}

bool BitBlt(Dc dst, int x, int y, int cx, int cy, Dc src, int sx, int sy, uint32_t) {
  std::string name;
  {
    std::lock_guard<std::mutex> lk(G().mu);
    auto s = G().dcs.find(src);
    if (s != G().dcs.end()) {
      auto o = G().objs.find(s->second.bitmap);
      // For now the bitmap's number in decimal; it stays empty when the source has no bitmap
      // selected.
      if (o != G().objs.end()) name = std::to_string(o->second.bitmap);
    }
  }
  // Turns the number into the resource name between the two locks, so mu is not held during the
  // lookup. DrawIcon keeps the same order.
  if (!name.empty()) name = IconResourceName(static_cast<Bitmap>(std::stoul(name)));
  std::lock_guard<std::mutex> lk(G().mu);
  Record(dst, DrawOp{DrawOp::kBitmap, Rect{x, y, x + cx, y + cy}, name, 0, 0, Point{sx, sy}});
  return true;
}

bool DrawIcon(Dc dc, int x, int y, Icon icon) {
  std::string name = IconResourceName(icon);
  std::lock_guard<std::mutex> lk(G().mu);
  Record(dc, DrawOp{DrawOp::kIcon, Rect{x, y, x + 32, y + 32}, name, 0, 0, {}});
  return true;
}

// Returns a copy, which the caller can read without the lock while drawing goes on.
std::vector<DrawOp> DrawnOps(Hwnd h) {
  std::lock_guard<std::mutex> lk(G().mu);
  auto it = G().drawn.find(h);
  return it == G().drawn.end() ? std::vector<DrawOp>() : it->second;
}

void ClearDrawnOps(Hwnd h) {
  std::lock_guard<std::mutex> lk(G().mu);
  G().drawn.erase(h);
}

Dc CreatePrinterDC(std::string_view) {
  std::lock_guard<std::mutex> lk(G().mu);
  Dc dc = G().next++;
  G().dcs[dc].printer = true;
  return dc;
}

int StartDoc(Dc dc, std::string_view docName) {
  std::lock_guard<std::mutex> lk(G().mu);
  auto it = G().dcs.find(dc);
  if (it == G().dcs.end() || !it->second.printer) return -1;
  // Record files by this name, so StartDoc comes before the job's drawing. A later job with the
  // same name replaces the earlier one's ops.
  it->second.doc = std::string(docName);
  G().printed[it->second.doc].clear();
  return 1;
}

int StartPage(Dc dc) {
  std::lock_guard<std::mutex> lk(G().mu);
  // A marker in the op list: what follows it, up to the next marker, belongs to this page.
  Record(dc, DrawOp{DrawOp::kPage, Rect{}, {}, 0, 0, {}});
  return 1;
}

// Ops are filed as they are drawn, so ending a page or document has nothing left to write.
int EndPage(Dc) { return 1; }
int EndDoc(Dc) { return 1; }

std::vector<DrawOp> PrintedOps(std::string_view docName) {
  std::lock_guard<std::mutex> lk(G().mu);
  auto it = G().printed.find(std::string(docName));
  return it == G().printed.end() ? std::vector<DrawOp>() : it->second;
}

int PrintedPages(std::string_view docName) {
  int n = 0;
  // The comparison adds 1 or 0, so page, text, page counts 2; an unknown document counts 0.
  for (const DrawOp& op : PrintedOps(docName)) n += op.kind == DrawOp::kPage;
  return n;
}

}  // namespace plat::ui
