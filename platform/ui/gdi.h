#pragma once
// The drawing context. Nothing is rasterised: every drawing call is recorded per window (and
// per print job), with fixed font metrics, so tests read back what a program drew and the
// on-screen backend can replay the texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace plat::ui {

using GdiObject = uint32_t;  // pens, brushes, fonts, bitmaps

struct Size {
  int cx = 0, cy = 0;
};
struct TextMetrics {
  int height = kBaseUnitY;
  int ascent = kBaseUnitY - 3;
  int descent = 3;
  int aveCharWidth = kBaseUnitX;
  int maxCharWidth = kBaseUnitX * 2;
  int externalLeading = 0;
};

Dc GetDC(Hwnd h);
void ReleaseDC(Hwnd h, Dc dc);
struct PaintInfo {
  Dc dc = 0;
  Rect rcPaint;
  bool erase = false;
};
Dc BeginPaint(Hwnd h, PaintInfo* ps);
void EndPaint(Hwnd h, const PaintInfo* ps);
Dc CreateCompatibleDC(Dc dc);
bool DeleteDC(Dc dc);

constexpr int PS_SOLID = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_PEN = 7;
constexpr int SYSTEM_FONT = 13;

GdiObject CreatePen(int style, int width, Color color);
GdiObject CreateSolidBrush(Color color);
GdiObject GetSysColorBrush(int index);
GdiObject GetStockObject(int index);
GdiObject CreateFont(int height, int weight, std::string_view face);
std::string FontFace(GdiObject font);  // empty for what is no font
GdiObject CreateBitmapObject(Bitmap bmp, int cx, int cy);
GdiObject SelectObject(Dc dc, GdiObject obj);  // returns the previous object of that kind
bool DeleteObject(GdiObject obj);
Color GetSysColor(int index);

Color SetTextColor(Dc dc, Color c);
Color SetBkColor(Dc dc, Color c);
int SetBkMode(Dc dc, int mode);
bool TextOut(Dc dc, int x, int y, std::string_view text);
// Returns the text height; with DT_CALCRECT only measures into *r.
int DrawText(Dc dc, std::string_view text, Rect* r, uint32_t format);
Size GetTextExtent(Dc dc, std::string_view text);
TextMetrics GetTextMetrics(Dc dc);
bool FillRect(Dc dc, const Rect& r, GdiObject brush);
bool FrameRect(Dc dc, const Rect& r, GdiObject brush);
bool Rectangle(Dc dc, int left, int top, int right, int bottom);
bool MoveTo(Dc dc, int x, int y);
bool LineTo(Dc dc, int x, int y);
// A pattern fill with a raster operation (PATINVERT: inverts what is there).
bool PatBlt(Dc dc, int x, int y, int cx, int cy, uint32_t rop);
bool BitBlt(Dc dst, int x, int y, int cx, int cy, Dc src, int sx, int sy, uint32_t rop);
bool DrawIcon(Dc dc, int x, int y, Icon icon);

// ---- what was drawn ----
struct DrawOp {
  enum Kind { kText, kFillRect, kFrameRect, kRectangle, kLine, kBitmap, kIcon, kPage } kind;
  Rect rect;
  std::string text;  // texts; image names for bitmaps and icons
  Color color = 0;   // text colour, brush or pen colour
  Color bkColor = 0;
  Point source;      // bitmaps: the source point in the image
  bool lines = false;  // a text drawn into its rectangle: broken at line ends, and at words
  bool wrap = false;   //   too when asked (TextOut's text is one line)
};
std::vector<DrawOp> DrawnOps(Hwnd h);
void ClearDrawnOps(Hwnd h);

// ---- printing (the default printer) ----
// A printer DC; print jobs are recorded and can be read back by document name.
Dc CreatePrinterDC(std::string_view printerName);
int StartDoc(Dc dc, std::string_view docName);
int StartPage(Dc dc);
int EndPage(Dc dc);
int EndDoc(Dc dc);
std::vector<DrawOp> PrintedOps(std::string_view docName);
int PrintedPages(std::string_view docName);

}  // namespace plat::ui
