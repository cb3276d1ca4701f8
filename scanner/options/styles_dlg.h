/*
 * Declares two dialogs over the stored named styles, one to edit them and one to save under a
 * name. Both are built the same way: from a pointer to the caller's title-style string, kept in
 * m_titleStyle, so that string has to outlive the dialog. Each has a SettingsStore of its own,
 * while the edit dialog also holds the styles as StyleEntry values that its handlers share through
 * m_styles. Control events reach the protected handlers through the message map.
 */
#pragma once
// Named styles: "Edit styles" (add, delete, configure, choose drives, make current, Update)
// and "Save scanning options as style".
#include <map>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "scanner/options/options.h"
#include "scanner/options/settings_store.h"

namespace qtx {

constexpr unsigned kIddEditStyles = 169;
constexpr unsigned kIddSaveStyle = 220;

// Texts the dialogs take from the string table.
enum StyleString : unsigned {
  // The entries below count up from here, so kIdsStylesHelpKey is 31215. One inserted in the
  // middle shifts those after it away from their texts in the string table.
  kIdsEditStyles = 31200,
  kIdsNew,
  kIdsStyles,
  kIdsAddStyle,
  kIdsDeleteStyle,
  kIdsDefineStyle,
  kIdsConfigure,
  kIdsSelectDrives,
  kIdsMakeCurrent,
  kIdsUpdate,
  kIdsDrives,
  kIdsHelp,
  kIdsCancel,
  kIdsStyleName,
  kIdsMakeSavedCurrent,
  kIdsStylesHelpKey,
};
std::map<unsigned, std::string> StyleStrings();

struct StyleEntry {
  std::string name;  // 1 to 8 characters
  OptionFlags flags;
  AdditionalOptions additional;
  std::string drives;  // at most 29 letters
};

class CEditStylesDlg : public plat::fw::CDialog {
 public:
  enum Control : int {
    kCurrentLabel = 1144,
    kEditGroup = 1148,
    kNewCheck = 1142,
    kNameEdit = 1029,
    kAddStyle = 1143,
    kStyleList = 1146,
    kDeleteStyle = 1147,
    kDefineGroup = 1149,
    kDriveList = 1150,
    kConfigure = 1151,
    kMakeCurrent = 1152,
    kDrivesLabel = 1153,
  };
  // titleStyle: the style the frame's title shows; Update sets it ("" for none).
  explicit CEditStylesDlg(std::string* titleStyle, plat::fw::CWnd* parent = nullptr);
  ~CEditStylesDlg() override;
  // Left empty, so the framework moves no values between controls and members; the handlers have
  // to do it.
  void DoDataExchange(plat::fw::CDataExchange*) override {}
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;  // "&Update": writes and stays open

  std::vector<StyleEntry> m_styles;
  std::string m_normalDrives;
  std::string m_current;
  int m_countAtUpdate = 0;

 protected:
  void OnNew();
  void OnNameChange();
  void OnAddStyle();
  void OnStyleSelected();
  void OnDrivesChanged();
  void OnDeleteStyle();
  void OnConfigure();
  void OnMakeCurrent();
  void OnHelpButton();
  void Update();
  void ShowDrives(const std::string& letters);
  // Returns a pointer so that the string can be changed in place. One that points into m_styles is
  // no longer valid once a style is added or deleted.
  std::string* DrivesOf(int index);
  int Selected() const;
  SettingsStore m_store;
  std::string* m_titleStyle;
  DECLARE_MESSAGE_MAP()
};

class CSaveStyleDlg : public plat::fw::CDialog {
 public:
  enum Control : int {
    kNameLabel = 2222,
    kNameCombo = 1030,
    kMakeSavedCurrent = 2223,
  };
  explicit CSaveStyleDlg(std::string* titleStyle, plat::fw::CWnd* parent = nullptr);
  ~CSaveStyleDlg() override;
  void DoDataExchange(plat::fw::CDataExchange*) override {}
  plat::fw::BOOL OnInitDialog() override;
  void OnOK() override;

  std::vector<std::string> m_names;
  std::string m_current;

 protected:
  void OnNameSelected();
  void OnNameEdited();
  void FollowName(const std::string& shown);
  void OnHelpButton();
  SettingsStore m_store;
  std::string* m_titleStyle;
  DECLARE_MESSAGE_MAP()
};

}  // namespace qtx
