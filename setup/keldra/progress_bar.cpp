// The percentage bar of the scan dialogs: "N %" centred, the done part blue with white text,
// the rest white with blue text.
#include <cstdio>

#include "platform/ui/gdi.h"
#include "setup/keldra/keldra.h"

namespace keldra {
namespace {

ui::WndProc g_previousBarProc = nullptr;
unsigned g_percent = 0;

constexpr ui::Color kBlue = ui::Rgb(0, 0, 255);
constexpr ui::Color kWhite = ui::Rgb(255, 255, 255);

void Paint(ui::Hwnd h) {
  ui::PaintInfo ps;
  ui::Dc dc = ui::BeginPaint(h, &ps);
  ui::Rect all = ui::GetClientRect(h);
  char text[16];
  snprintf(text, sizeof text, "%u %%", g_percent);
  ui::Rect done = all;
  done.right = all.left + static_cast<int>(g_percent * static_cast<unsigned>(all.Width()) / 100);
  ui::GdiObject white = ui::CreateSolidBrush(kWhite);
  ui::GdiObject blue = ui::CreateSolidBrush(kBlue);
  ui::FillRect(dc, all, white);
  ui::FillRect(dc, done, blue);
  ui::SetBkMode(dc, ui::TRANSPARENT);
  // The text stands in the middle; it reads white where the done part lies under its centre.
  ui::SetTextColor(dc, done.right > all.left + all.Width() / 2 ? kWhite : kBlue);
  ui::DrawText(dc, text, &all, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE);
  ui::DeleteObject(white);
  ui::DeleteObject(blue);
  ui::EndPaint(h, &ps);
}

}  // namespace

ui::Lresult ProgressProc(ui::Hwnd h, uint32_t msg, ui::Wparam wp, ui::Lparam lp) {
  switch (msg) {
    case WM_PROGRESS_SETPERCENT: {
      unsigned p = wp > 100 ? 100 : static_cast<unsigned>(wp);
      if (p != g_percent) {
        g_percent = p;
        ui::InvalidateRect(h);
        ui::UpdateWindow(h);
      }
      return 0;
    }
    case ui::WM_PAINT:
      Paint(h);
      return 0;
    case ui::WM_DESTROY:
      g_percent = 0;
      break;
    default:
      break;
  }
  return ui::CallWindowProc(g_previousBarProc, h, msg, wp, lp);
}

ui::WndProc SubclassPercentBar(ui::Hwnd bar) {
  g_previousBarProc = ui::SetWindowProc(bar, &ProgressProc);
  return g_previousBarProc;
}

unsigned PercentShown() { return g_percent; }

}  // namespace keldra
