#pragma once
// The start-up information box: a borderless picture with the version and the signature date,
// shown topmost for a few seconds when the program starts (or until it is clicked), then only
// hidden. Also what it shares with the About box: the date's month name, the colours of the
// texts on the picture and the painting of the picture.
#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

namespace qtx {

constexpr unsigned kIddStartupInfo = 189;
constexpr uintptr_t kStartupInfoTimer = 1157;
constexpr unsigned kIdsSignatureDate = 57398;

// A database's date (MS-DOS format); the month's name is "???" when its month or day is no
// date's (an unloaded or damaged database).
struct DatabaseDate {
  int day, month, year;
  std::string monthName;
};
DatabaseDate SplitDatabaseDate(uint16_t dosDate);
// The suite's colours for a static text on the pictures: white on green, or black.
plat::ui::GdiObject ColourPictureText(plat::fw::CDC* dc, bool black, plat::ui::GdiObject brush);
// Copies a picture unscaled to a window's client area.
void PaintPicture(plat::fw::CWnd* wnd, unsigned bitmap, int width, int height);

class CStartupInfoDlg : public plat::fw::CDialog {
 public:
  enum Control : int { kVersionText = 1041, kCopyright = 1042, kPicture = 1157 };
  CStartupInfoDlg() : CDialog(kIddStartupInfo) {}
  ~CStartupInfoDlg() override;
  plat::fw::BOOL OnInitDialog() override;
  void OnTimer(uintptr_t id) override;
  void OnLButtonDown(plat::fw::UINT flags, plat::ui::Point pt) override;
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) override;
  void OnPaint() override;

  plat::fw::CBitmapButton m_picture;  // only gives the box its size
  plat::ui::GdiObject m_brush = 0;
  int m_width = 0, m_height = 0;

 protected:
  void OnPictureClicked();
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
