#pragma once
// The "Scanning options" property sheet and its five pages. The pages keep their values in
// their own members; the caller loads them from an option set and stores them back on OK. Only
// the extension page edits the options in force directly (their UserDefTypes text).
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "scanner/options.h"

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
  CScanOptions();
  ~CScanOptions() override;
  int m_archives = 0, m_exeHeader = 0, m_ignoreLocked = 0, m_multipleDiskettes = 0, m_dontStop = 0,
      m_exitUponCompletion = 0, m_compressed = 0, m_memoryScan = 0;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void ApplyRules();
  DECLARE_MESSAGE_MAP()
};

class CRepOptions : public plat::fw::CPropertyPage {
 public:
  CRepOptions();
  ~CRepOptions() override;
  int m_reportToFile = 0, m_onlyIfInfection = 0, m_toPrinter = 0, m_detail = 0;
  CString m_fileName;
  int m_overwrite = 0;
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
  CInfFiles();
  ~CInfFiles() override;
  int m_overwriteBeforeDelete = 0, m_repair = 0;
  CString m_moveDirectory;
  int m_action = -1;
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
  CAddInfFiles();
  ~CAddInfFiles() override;
  int m_beep = 0, m_scanAll = 0, m_delay = 0, m_ignoreSystemAreas = 0, m_moreSpecific = 0, m_minimize = 0;
  void DoDataExchange(plat::fw::CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
};

class CUserDef : public plat::fw::CPropertyPage {
 public:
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
