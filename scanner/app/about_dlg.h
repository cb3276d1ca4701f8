#pragma once
// The About box of the Help menu: the picture with the version texts, the engine's and the
// database's numbers, and a button to the maker's regional contacts.
#include "platform/fw/fw.h"

namespace qtx {

constexpr unsigned kIddAbout = 216;
constexpr unsigned kIddContacts = 168;

// The About box's texts, built from the program's engine information.
struct AboutTexts {
  plat::fw::CString signatureVersion;  // "Signature version: 2.10 "
  plat::fw::CString engineVersion;     // "Scanning engine ver: 4.35 "
  plat::fw::CString numbers;           // variants, then the three lines above and the date
  plat::fw::CString signatureDate;     // "Signature date:Mars  5.1998 "
};
AboutTexts BuildAboutTexts();

class CScannerAboutDlg : public plat::fw::CDialog {
 public:
  enum Control : int { kVersion = 1127, kCopyright = 1128, kNumbers = 1138, kPicture = 1157, kContacts = 1031 };
  enum String : unsigned {
    kIdsVariants = 57395,
    kIdsSignatureVersion = 57396,
    kIdsEngineVersion = 57397,
    kIdsTitle = 57412,
  };
  explicit CScannerAboutDlg(const AboutTexts& texts) : CDialog(kIddAbout), m_texts(texts) {}
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  plat::ui::GdiObject OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) override;
  void OnPaint() override;

  AboutTexts m_texts;
  plat::ui::GdiObject m_brush = 0;
  plat::fw::CBitmapButton m_picture;  // only gives the box its size
  int m_width = 0, m_height = 0;

 protected:
  void OnContacts();
  DECLARE_MESSAGE_MAP()
};

// The maker's contacts: a list of regions and the address of the one chosen.
class CContactsDlg : public plat::fw::CDialog {
 public:
  CContactsDlg() : CDialog(kIddContacts) {}
  plat::fw::BOOL OnInitDialog() override;
  enum Control : int { kRegionLabel = 1169, kRegionList = 1170, kAddress = 1171 };
  static constexpr int kRegions = 3;
  static constexpr unsigned kIdsFirstRegion = 59100;   // region names
  static constexpr unsigned kIdsFirstAddress = 59110;  // their addresses

 protected:
  void OnRegionChanged();
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
