#pragma once
// The "Scanning options" property sheet and its five pages. The pages keep their values in
// their own members; the caller loads them from an option set and stores them back on OK. Only
// the extension page edits the options in force directly (their UserDefTypes text).
#include <span>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "scanner/options/options.h"

namespace qtx {

using plat::fw::BOOL;
using plat::fw::CString;
using plat::fw::FALSE;
using plat::fw::TRUE;

// Dialog templates of the pages.
constexpr unsigned kIddScanOptions = 133;
constexpr unsigned kIddInfFiles = 134;
constexpr unsigned kIddRepOptions = 136;
constexpr unsigned kIddAddInfFiles = 138;
constexpr unsigned kIddUserDef = 139;
constexpr unsigned kIdsConfigurationHelpKey = 57575;

// A check box of a page and the switch it carries, in OptionFlags or in AdditionalOptions, with
// the value the Defaults button gives it. A page declares its boxes once, as a table of these;
// data exchange, Defaults, loading and storing walk it.
struct PageCheckBox {
  int control;
  int32_t OptionFlags::*flag;
  int32_t AdditionalOptions::*additional;
  int defaultValue;
};
// The default of a box that keeps what it shows through Defaults.
constexpr int kKeepShownValue = -1;

// The values of a page's check boxes, in the order of its table.
class PageCheckBoxes {
 public:
  explicit PageCheckBoxes(std::span<const PageCheckBox> boxes) : m_boxes(boxes), m_values(boxes.size(), 0) {}
  void Exchange(plat::fw::CDataExchange* dx);
  void Load(const OptionFlags& flags, const AdditionalOptions& additional);
  void Store(OptionFlags* flags, AdditionalOptions* additional) const;
  // The Defaults button's values; a box that keeps its value takes what it shows on the page
  // when the page has a window.
  void SetDefaults(const plat::fw::CPropertyPage& page);

 private:
  std::span<const PageCheckBox> m_boxes;
  std::vector<int> m_values;
};

class CPropOpt : public plat::fw::CPropertySheet {
 public:
  CPropOpt();
  ~CPropOpt() override;
  // Puts back the extension list that Defaults emptied; for a sheet that was cancelled.
  void UndoDefaults();

 protected:
  bool OnWndMsg(uint32_t msg, plat::fw::Wparam wp, plat::fw::Lparam lp, plat::fw::Lresult* result) override;
  void OnPaint() override;
  void OnHelpButton();
  void OnDefaults();
  DECLARE_MESSAGE_MAP()

 private:
  bool m_defaultsUsed = false;
  char m_typesBeforeDefaults[sizeof AdditionalOptions::UserDefTypes] = {};
};

class CScanOptions : public plat::fw::CPropertyPage {
 public:
  enum Control : int {
    kArchives = 1012,
    kExeHeader = 1011,
    kIgnoreLocked = 1010,
    kMultipleDiskettes = 1008,
    kDontStop = 1009,
    kExitUponCompletion = 1013,
    kCompressed = 221,
    kMemoryScan = 1195,
  };
  CScanOptions();
  ~CScanOptions() override;
  PageCheckBoxes m_checks;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void ApplyRules();
  DECLARE_MESSAGE_MAP()
};

class CRepOptions : public plat::fw::CPropertyPage {
 public:
  enum Control : int {
    kToFile = 1014,
    kOnlyIfInfection = 1100,
    kToPrinter = 1013,
    kLogInfected = 1015,  // the detail radio buttons, in their order
    kLogDirectories = 1016,
    kLogFiles = 1017,
    kFileName = 1006,
    kOverwrite = 1141,
  };
  CRepOptions();
  ~CRepOptions() override;
  // The detail radio buttons' indexes.
  enum Detail : int { kDetailInfected = 0, kDetailDirectories = 1, kDetailFiles = 2 };
  PageCheckBoxes m_checks;
  int m_detail = kDetailInfected;
  CString m_fileName;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void ApplyRules();

 protected:
  void OnOnlyIfInfection();
  void OnToPrinter();
  void OnToFile();
  void GreyDetailAndClear();
  void EnableDetail();
  DECLARE_MESSAGE_MAP()
};

class CInfFiles : public plat::fw::CPropertyPage {
 public:
  enum Control : int {
    kOverwriteBeforeDelete = 1007,
    kRepair = 1020,
    kMoveDirectory = 1005,
    kNoAction = 1018,  // the action radio buttons, in their order
    kDelete = 1019,
    kMove = 1021,
  };
  CInfFiles();
  ~CInfFiles() override;
  PageCheckBoxes m_checks;
  // The hidden box carries its option only with the delete action, so it is no row of the table.
  int m_overwriteBeforeDelete = 0;
  CString m_moveDirectory;
  // The action radio buttons' indexes; none is selected before the sheet loads the page.
  enum Action : int { kActionUnset = -1, kActionNone = 0, kActionDelete = 1, kActionMove = 2 };
  int m_action = kActionUnset;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void ApplyRules();

 protected:
  void OnMove();
  void OnDelete();
  void OnNoAction();
  void OnRepair();
  DECLARE_MESSAGE_MAP()
};

class CAddInfFiles : public plat::fw::CPropertyPage {
 public:
  enum Control : int {
    kBeep = 1027,
    kScanAll = 1023,
    kDelay = 1025,
    kIgnoreSystemAreas = 1024,
    kMoreSpecific = 1022,
    kMinimize = 1154,
  };
  CAddInfFiles();
  ~CAddInfFiles() override;
  PageCheckBoxes m_checks;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
};

class CUserDef : public plat::fw::CPropertyPage {
 public:
  enum Control : int {
    kRemove = 1032,
    kAdd = 1031,
    kNewExtension = 1029,
    kNewType = 1028,
    kListLabel = 1034,
    kExtensionList = 1101,
  };
  CUserDef();
  ~CUserDef() override;
  plat::fw::CButton m_remove, m_add;
  CString m_newExtension;
  int m_newType = 0;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Empties the list and fills it again from the options in force.
  void RefillList();

 protected:
  void OnNewType();
  void OnEditChange();
  void OnAdd();
  void OnSelChange();
  void OnRemove();
  void StoreList();
  DECLARE_MESSAGE_MAP()
};

// The pages of the sheet being shown (the Defaults button reaches them through these).
extern CScanOptions* g_scanOptionsPage;
extern CRepOptions* g_repOptionsPage;
extern CInfFiles* g_infFilesPage;
extern CAddInfFiles* g_addInfFilesPage;
extern CUserDef* g_userDefPage;

// The extensions of a UserDefTypes text, in order; entries longer than five characters are
// skipped.
std::vector<std::string> ReadExtensionList(const char* text);
// "A;B;;" from the entries, or false (text untouched) when it would not fit capacity.
bool BuildExtensionList(const std::vector<std::string>& entries, char* text, size_t capacity);

// Who runs the sheet: the report-detail rule differs.
enum class SheetCaller { kFrame, kStyles };
// Runs the sheet on an option set; on OK the set gets the pages' values. Returns the sheet's
// result (IDOK or IDCANCEL).
intptr_t RunOptionSheet(OptionFlags* flags, AdditionalOptions* additional, SheetCaller caller);

// The steps of RunOptionSheet on their own, for the tests of the transfer.
struct OptionPages {
  CScanOptions scan;
  CRepOptions rep;
  CInfFiles inf;
  CAddInfFiles add;
  CUserDef user;
};
void LoadPages(OptionPages* pages, const OptionFlags& flags, const AdditionalOptions& additional);
void StorePages(const OptionPages& pages, OptionFlags* flags, AdditionalOptions* additional, SheetCaller caller);
// The move-to directory as stored: the field when it is a directory or can be made one, else
// the current directory.
std::string SettleMoveDirectory(const std::string& field);

}  // namespace qtx
