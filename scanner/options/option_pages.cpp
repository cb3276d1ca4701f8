/*
 * Runs a modal property sheet that edits one option set and, for its extension list, the global
 * options. RunOptionSheet copies the set into page members with LoadPages, shows the sheet, and
 * copies the members back with StorePages after OK. Between those steps data exchange moves values
 * between members and controls, while the ApplyRules methods and click handlers decide which
 * controls are enabled. Page constructors register themselves in global pointers, through which
 * the Defaults button reaches them. The extension page writes g_additionalOptions.UserDefTypes at
 * once, so a cancelled sheet needs UndoDefaults to bring back a list that Defaults emptied.
 */
#include "scanner/options/option_pages.h"

#include <cctype>
#include <cstring>

#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/attrib.h"
#include "platform/fs/ops.h"
#include "platform/fs/path.h"
#include "platform/ui/shell.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/app_values.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::CDataExchange;
using plat::fw::CPropertyPage;
using plat::fw::CPropertySheet;
using plat::fw::Lparam;
using plat::fw::Lresult;
using plat::fw::Wparam;

// Set by each page's constructor and cleared by its destructor, but only while the pointer still
// names that page, so destroying an older page cannot unregister a newer one. Null means that no
// such page exists, and OnDefaults tests for it.
CScanOptions* g_scanOptionsPage;
CRepOptions* g_repOptionsPage;
CInfFiles* g_infFilesPage;
CAddInfFiles* g_addInfFilesPage;
CUserDef* g_userDefPage;

namespace {

constexpr size_t kReportNameMax = 100;
constexpr size_t kMoveDirectoryMax = 259;
constexpr size_t kExtensionMax = 3;
// Reading is more tolerant than typing: the edit field takes three characters, but a stored entry
// of four or five is still listed and written back.
constexpr size_t kExtensionReadMax = 5;

// Each page is shown at most once per sheet before Defaults has to reload it.
bool g_repShown, g_infShown, g_addShown;

// The number is looked up within the given page's window, so pages may reuse it: 1013 is
// kExitUponCompletion on the Scanning page and kToPrinter on the Reporting page. The page must
// already have its window.
void Enable(CPropertyPage* page, int id, bool on) { ui::EnableWindow(ui::GetDlgItem(page->m_hWnd, id), on); }
bool Checked(const CPropertyPage& page, int id) { return page.IsDlgButtonChecked(id) == ui::BST_CHECKED; }
bool Checked(CPropertyPage* page, int id) { return Checked(*page, id); }

// The check boxes of the pages, the switches they carry and what Defaults gives them.
const PageCheckBox kScanningBoxes[] = {
    {CScanOptions::kArchives, &OptionFlags::ScanArchives, nullptr, 0},
    {CScanOptions::kExeHeader, &OptionFlags::LookForExeHeader, nullptr, 0},
    {CScanOptions::kIgnoreLocked, &OptionFlags::IgnoreLockedFiles, nullptr, 1},
    {CScanOptions::kMultipleDiskettes, &OptionFlags::MultipleDiskettes, nullptr, 0},
    {CScanOptions::kDontStop, &OptionFlags::DontStopOnVirus, nullptr, 1},
    {CScanOptions::kExitUponCompletion, &OptionFlags::ExitUponCompletion, nullptr, 0},
    {CScanOptions::kCompressed, &OptionFlags::CompressedPrograms, nullptr, 0},
    {CScanOptions::kMemoryScan, &OptionFlags::MemoryScan, nullptr, kKeepShownValue},
};
// A row's position is also the index of its value in PageCheckBoxes, so rows may be reordered
// freely, but a row must name exactly one switch: either the OptionFlags member or the
// AdditionalOptions member, with null for the other.
const PageCheckBox kReportingBoxes[] = {
    {CRepOptions::kToFile, &OptionFlags::ReportToFile, nullptr, 1},
    {CRepOptions::kOnlyIfInfection, &OptionFlags::ReportOnlyIfInfection, nullptr, 0},
    {CRepOptions::kToPrinter, &OptionFlags::ReportToPrinter, nullptr, 0},
    {CRepOptions::kOverwrite, &OptionFlags::OverwritePreviousReport, nullptr, 1},
};
const PageCheckBox kInfectionBoxes[] = {
    {CInfFiles::kRepair, &OptionFlags::RepairFiles, nullptr, 0},
};
const PageCheckBox kAdditionalBoxes[] = {
    {CAddInfFiles::kBeep, nullptr, &AdditionalOptions::BeepUponInfection, 1},
    {CAddInfFiles::kScanAll, nullptr, &AdditionalOptions::ScanAllFiles, 0},
    {CAddInfFiles::kDelay, nullptr, &AdditionalOptions::DelayBetweenFiles, 0},
    {CAddInfFiles::kIgnoreSystemAreas, nullptr, &AdditionalOptions::IgnoreSystemAreas, 0},
    {CAddInfFiles::kMoreSpecific, nullptr, &AdditionalOptions::MoreSpecificNames, 0},
    {CAddInfFiles::kMinimize, nullptr, &AdditionalOptions::MinimizeWhileScanning, 0},
};

// A null flag member sends the lookup to the additional options, so a row with both members null
// would dereference a null member pointer.
int32_t Switch(const PageCheckBox& box, const OptionFlags& f, const AdditionalOptions& a) {
  return box.flag ? f.*box.flag : a.*box.additional;
}
// Returns a reference so that Store can assign straight into whichever structure holds the switch.
int32_t& Switch(const PageCheckBox& box, OptionFlags* f, AdditionalOptions* a) {
  return box.flag ? f->*box.flag : a->*box.additional;
}

}  // namespace

// ---- the check boxes of a page ----

void PageCheckBoxes::Exchange(CDataExchange* dx) {
  // The direction comes from dx: the same loop fills the boxes from m_values or reads them back.
  for (size_t i = 0; i < m_boxes.size(); ++i) plat::fw::DDX_Check(dx, m_boxes[i].control, m_values[i]);
}

void PageCheckBoxes::Load(const OptionFlags& f, const AdditionalOptions& a) {
  // Any nonzero switch becomes 1, the checked state; a stored 5 is shown as a tick and would be
  // written back as 1.
  for (size_t i = 0; i < m_boxes.size(); ++i) m_values[i] = Switch(m_boxes[i], f, a) != 0;
}

void PageCheckBoxes::Store(OptionFlags* f, AdditionalOptions* a) const {
  for (size_t i = 0; i < m_boxes.size(); ++i) Switch(m_boxes[i], f, a) = m_values[i] != 0;
}

// Changes the values in memory only. The caller must follow with UpdateData(FALSE) to make them
// visible.
void PageCheckBoxes::SetDefaults(const CPropertyPage& page) {
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    if (m_boxes[i].defaultValue != kKeepShownValue) {
      m_values[i] = m_boxes[i].defaultValue;
    } else if (page.m_hWnd) {
      // The caller's UpdateData(FALSE) will write m_values over the boxes. Reading the box first
      // keeps a tick the user has just changed; without a window the loaded value simply stays.
      m_values[i] = Checked(page, m_boxes[i].control) ? 1 : 0;
    }
  }
}

// ---- extension list text ----

std::vector<std::string> ReadExtensionList(const char* text) {
  std::vector<std::string> out;
  std::string_view t(text ? text : "");
  size_t at = 0;
  while (at < t.size()) {
    size_t semi = t.find(';', at);
    if (semi == std::string_view::npos) break;  // an entry without its ";" is not one
    if (semi == at) break;                      // ";" right after ";": the end
    std::string_view entry = t.substr(at, semi - at);
    // An entry that is too long is passed over and does not end the reading, so those after it are
    // still found.
    if (entry.size() <= kExtensionReadMax) out.emplace_back(entry);
    at = semi + 1;
  }
  return out;
}

// Writes the form that ReadExtensionList reads: COM and EXE give "COM;EXE;;", nine characters,
// which need a capacity of ten with the terminating zero. No entries give an empty text without
// the closing semicolon. The size is checked before the copy, so a refusal leaves the old text
// whole.
bool BuildExtensionList(const std::vector<std::string>& entries, char* text, size_t capacity) {
  std::string built;
  for (const std::string& e : entries) built += e + ";";
  if (!built.empty()) built += ";";
  if (built.size() + 1 > capacity) return false;
  plat::core::CopyBounded(text, capacity, built);
  return true;
}

// ---- the sheet ----

BEGIN_MESSAGE_MAP(CPropOpt, CPropertySheet)
  ON_WM_PAINT()
  ON_COMMAND(ui::IDHELP, OnHelpButton)
  ON_COMMAND(CPropertySheet::kApplyId, OnDefaults)
END_MESSAGE_MAP()

CPropOpt::CPropOpt() : CPropertySheet("Scanning options", nullptr, 0) {}
CPropOpt::~CPropOpt() = default;

// The base class handles the message first, so that the labels and states set here are not
// overwritten by its own setup. The sheet's Apply button serves as Defaults: it keeps the id
// kApplyId, which the message map sends to OnDefaults. It is greyed as soon as any bit of
// g_msgSwitches is set.
bool CPropOpt::OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) {
  if (msg != ui::WM_INITDIALOG) return CPropertySheet::OnWndMsg(msg, wp, lp, result);
  if (!CPropertySheet::OnWndMsg(msg, wp, lp, result)) return false;
  ui::Hwnd defaults = ui::GetDlgItem(m_hWnd, kApplyId);
  ui::SetWindowText(defaults, "&Defaults");
  ui::EnableWindow(defaults, g_msgSwitches == 0);
  ui::Hwnd help = ui::GetDlgItem(m_hWnd, ui::IDHELP);
  ui::SetWindowText(help, "&Help");
  ui::EnableWindow(help, true);
  ui::SetWindowText(ui::GetDlgItem(m_hWnd, ui::IDCANCEL), "Cancel");
  ui::SetFocus(ui::GetDlgItem(m_hWnd, ui::IDOK));
  *result = FALSE;  // the focus is set
  return true;
}

// Draws nothing, but the BeginPaint and EndPaint pair is needed: it validates the window's update
// region, and without it Windows would keep sending WM_PAINT.
void CPropOpt::OnPaint() {
  ui::PaintInfo ps;
  ui::BeginPaint(m_hWnd, &ps);
  ui::EndPaint(m_hWnd, &ps);
}

void CPropOpt::OnHelpButton() {
  CString key;
  key.LoadString(kIdsConfigurationHelpKey);
  // The keyword handed to WinHelp is cut to at most 89 characters.
  if (key.size() > 89) key.resize(89);
  ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, key);
}

// Puts default values into the page members, then refreshes those pages that have a window. A page
// not yet opened needs no refresh, since it shows its members when it is created.
// UpdateData(FALSE) must come before ApplyRules, because the rules look at the ticks or members
// just set. The option set given to RunOptionSheet gets the check box and action defaults only if
// the user then presses OK.
void CPropOpt::OnDefaults() {
  // The Scanning page, always the first shown, is always reloaded; the others only once shown.
  if (CScanOptions* p = g_scanOptionsPage) {
    p->m_checks.SetDefaults(*p);
    if (p->m_hWnd) {
      p->UpdateData(FALSE);
      p->ApplyRules();
    }
  }
  if (CRepOptions* p = g_repOptionsPage) {
    p->m_checks.SetDefaults(*p);
    p->m_detail = CRepOptions::kDetailInfected;
    p->m_fileName = "ULBREK.RPT";
    if (g_repShown && p->m_hWnd) {
      p->UpdateData(FALSE);
      p->ApplyRules();
    }
  }
  if (CInfFiles* p = g_infFilesPage) {
    p->m_checks.SetDefaults(*p);
    p->m_overwriteBeforeDelete = 0;
    p->m_action = CInfFiles::kActionNone;
    p->m_moveDirectory.Empty();
    if (g_infShown && p->m_hWnd) {
      p->UpdateData(FALSE);
      p->ApplyRules();
    }
  }
  if (CAddInfFiles* p = g_addInfFilesPage) {
    p->m_checks.SetDefaults(*p);
    if (g_addShown && p->m_hWnd) p->UpdateData(FALSE);
  }
  // The list is edited in place, so Cancel needs what stood before the first Defaults.
  if (!m_defaultsUsed) plat::core::CopyBounded(m_typesBeforeDefaults, g_additionalOptions.UserDefTypes);
  m_defaultsUsed = true;
  g_additionalOptions.UserDefTypes[0] = '\0';
  // The list box is filled from the text emptied just above, so it ends up empty too.
  if (CUserDef* p = g_userDefPage; p && p->m_hWnd) p->RefillList();
}

// Does nothing unless Defaults was pressed, as m_typesBeforeDefaults holds no saved list until
// then.
void CPropOpt::UndoDefaults() {
  if (m_defaultsUsed) plat::core::CopyBounded(g_additionalOptions.UserDefTypes, m_typesBeforeDefaults);
}

// ---- Scanning ----

BEGIN_MESSAGE_MAP(CScanOptions, CPropertyPage)
END_MESSAGE_MAP()

CScanOptions::CScanOptions() : CPropertyPage(kIddScanOptions), m_checks(kScanningBoxes) { g_scanOptionsPage = this; }
CScanOptions::~CScanOptions() {
  if (g_scanOptionsPage == this) g_scanOptionsPage = nullptr;
}

void CScanOptions::DoDataExchange(CDataExchange* dx) { m_checks.Exchange(dx); }

BOOL CScanOptions::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ApplyRules();
  return TRUE;
}

// Writes the members to the controls each time the page comes to the front, then sets the enabled
// states again.
BOOL CScanOptions::OnSetActive() {
  UpdateData(FALSE);
  ApplyRules();
  return TRUE;
}

// The box is greyed while kSwNoAutoMode is set; its tick is left as it is.
void CScanOptions::ApplyRules() { Enable(this, kDontStop, !(g_msgSwitches & alerts::msg::kSwNoAutoMode)); }

// ---- Reporting ----

BEGIN_MESSAGE_MAP(CRepOptions, CPropertyPage)
  ON_BN_CLICKED(kOnlyIfInfection, OnOnlyIfInfection)
  ON_BN_CLICKED(kToPrinter, OnToPrinter)
  ON_BN_CLICKED(kToFile, OnToFile)
END_MESSAGE_MAP()

CRepOptions::CRepOptions() : CPropertyPage(kIddRepOptions), m_checks(kReportingBoxes) {
  g_repOptionsPage = this;
  // The flag is shared by successive sheets, so a new page, which has no window yet, must clear
  // what an earlier one left.
  g_repShown = false;
}
CRepOptions::~CRepOptions() {
  if (g_repOptionsPage == this) g_repOptionsPage = nullptr;
}

void CRepOptions::DoDataExchange(CDataExchange* dx) {
  m_checks.Exchange(dx);
  // The first button of the group is named here and m_detail receives the index within the group,
  // so its values must follow the order of the buttons, as the Detail enumeration does.
  plat::fw::DDX_Radio(dx, kLogInfected, m_detail);
  plat::fw::DDX_Text(dx, kFileName, m_fileName);
  plat::fw::DDV_MaxChars(dx, m_fileName, static_cast<int>(kReportNameMax));
}

BOOL CRepOptions::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  g_repShown = true;
  ApplyRules();
  return TRUE;
}

BOOL CRepOptions::OnSetActive() {
  UpdateData(FALSE);
  ApplyRules();
  return TRUE;
}

// Works from the ticks on the screen, so it must run after UpdateData(FALSE). With neither printer
// nor file chosen, the detail controls are greyed. With either one, directories and files are
// offered only while "only if infection" is unticked. It changes no tick or selection.
void CRepOptions::ApplyRules() {
  bool printer = Checked(this, kToPrinter), file = Checked(this, kToFile);
  if (!printer && !file) {
    for (int id : {kOnlyIfInfection, kOverwrite, kLogInfected, kLogDirectories, kLogFiles}) Enable(this, id, false);
  } else {
    for (int id : {kLogInfected, kOnlyIfInfection, kOverwrite}) Enable(this, id, true);
    bool more = !Checked(this, kOnlyIfInfection);
    Enable(this, kLogDirectories, more);
    Enable(this, kLogFiles, more);
  }
  Enable(this, kFileName, file);
  // The administrator's switches come last because they override the states set above: the first
  // locks the report name, the second locks the whole page.
  if (g_msgSwitches & alerts::msg::kSwReportFileYes) Enable(this, kFileName, false);
  if (g_msgSwitches & alerts::msg::kSwReportLocked) {
    for (int id : {kFileName, kLogInfected, kLogDirectories, kLogFiles, kOnlyIfInfection, kOverwrite, kToPrinter, kToFile})
      Enable(this, id, false);
  }
}

void CRepOptions::OnOnlyIfInfection() {
  if (Checked(this, kOnlyIfInfection)) {
    // The other two detail levels are about to be greyed, so the selection is moved to infected
    // files first; otherwise a disabled button could remain selected.
    CheckRadioButton(kLogInfected, kLogFiles, kLogInfected);
    Enable(this, kLogInfected, true);
    Enable(this, kLogDirectories, false);
    Enable(this, kLogFiles, false);
    return;
  }
  bool on = Checked(this, kToPrinter) || Checked(this, kToFile);
  for (int id : {kLogInfected, kLogDirectories, kLogFiles}) Enable(this, id, on);
}

void CRepOptions::EnableDetail() {
  for (int id : {kLogInfected, kOverwrite, kOnlyIfInfection}) Enable(this, id, true);
  bool more = !Checked(this, kOnlyIfInfection);
  Enable(this, kLogDirectories, more);
  Enable(this, kLogFiles, more);
}

// Also unticks "only if infection", so that when a report target is chosen again EnableDetail
// offers all three detail levels.
void CRepOptions::GreyDetailAndClear() {
  for (int id : {kOverwrite, kOnlyIfInfection, kLogInfected, kLogDirectories, kLogFiles}) Enable(this, id, false);
  CheckDlgButton(kOnlyIfInfection, ui::BST_UNCHECKED);
}

void CRepOptions::OnToPrinter() {
  if (Checked(this, kToPrinter)) {
    // Only the change that matters is acted on: unticking the printer while the file box is still
    // ticked leaves the detail controls alone.
    EnableDetail();
  } else if (!Checked(this, kToFile)) {
    GreyDetailAndClear();
  }
}

void CRepOptions::OnToFile() {
  if (Checked(this, kToFile)) {
    EnableDetail();
    // A report name the administrator forces stays locked.
    Enable(this, kFileName, !(g_msgSwitches & alerts::msg::kSwReportFileYes));
    return;
  }
  // The name belongs to the file report alone, so it is greyed even when the printer keeps the
  // other controls in use.
  Enable(this, kFileName, false);
  if (!Checked(this, kToPrinter)) GreyDetailAndClear();
}

// ---- Managing infections ----

BEGIN_MESSAGE_MAP(CInfFiles, CPropertyPage)
  ON_BN_CLICKED(kMove, OnMove)
  ON_BN_CLICKED(kDelete, OnDelete)
  ON_BN_CLICKED(kNoAction, OnNoAction)
  ON_BN_CLICKED(kRepair, OnRepair)
END_MESSAGE_MAP()

CInfFiles::CInfFiles() : CPropertyPage(kIddInfFiles), m_checks(kInfectionBoxes) {
  g_infFilesPage = this;
  g_infShown = false;
}
CInfFiles::~CInfFiles() {
  if (g_infFilesPage == this) g_infFilesPage = nullptr;
}

void CInfFiles::DoDataExchange(CDataExchange* dx) {
  plat::fw::DDX_Check(dx, kOverwriteBeforeDelete, m_overwriteBeforeDelete);
  m_checks.Exchange(dx);
  plat::fw::DDX_Text(dx, kMoveDirectory, m_moveDirectory);
  plat::fw::DDV_MaxChars(dx, m_moveDirectory, static_cast<int>(kMoveDirectoryMax));
  // The index counts from kNoAction: 0 is no action, 1 delete and 2 move, matching the Action
  // enumeration. The value -1 stands for no button selected.
  plat::fw::DDX_Radio(dx, kNoAction, m_action);
}

BOOL CInfFiles::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The overwrite box carries its option but is never shown.
  ui::ShowWindow(ui::GetDlgItem(m_hWnd, kOverwriteBeforeDelete), ui::SW_HIDE);
  g_infShown = true;
  ApplyRules();
  return TRUE;
}

BOOL CInfFiles::OnSetActive() {
  UpdateData(FALSE);
  ApplyRules();
  return TRUE;
}

// Reads m_action and not the radio buttons, so it is right only when the member and the buttons
// agree, as they do after UpdateData. The click handlers therefore set the controls themselves.
void CInfFiles::ApplyRules() {
  Enable(this, kOverwriteBeforeDelete, m_action == kActionDelete);
  Enable(this, kMoveDirectory, m_action == kActionMove);
}

void CInfFiles::OnMove() {
  // Enabling comes before SetFocus, since a disabled window cannot take the keyboard focus.
  Enable(this, kMoveDirectory, true);
  SetDlgItemText(kMoveDirectory, g_optionFlags.MoveDirectory);
  ui::SetFocus(ui::GetDlgItem(m_hWnd, kMoveDirectory));
  Enable(this, kOverwriteBeforeDelete, false);
}

// Leaves an empty, greyed directory field behind. StorePages ignores that field unless the action
// is move, so the stored directory is not lost.
void CInfFiles::OnDelete() {
  SetDlgItemText(kMoveDirectory, "");
  Enable(this, kMoveDirectory, false);
  Enable(this, kOverwriteBeforeDelete, true);
}

void CInfFiles::OnNoAction() {
  SetDlgItemText(kMoveDirectory, "");
  Enable(this, kMoveDirectory, false);
  Enable(this, kOverwriteBeforeDelete, false);
}

// The repair box leaves the action's controls as the selected action set them.
void CInfFiles::OnRepair() {}

// ---- Additional options ----

BEGIN_MESSAGE_MAP(CAddInfFiles, CPropertyPage)
END_MESSAGE_MAP()

CAddInfFiles::CAddInfFiles() : CPropertyPage(kIddAddInfFiles), m_checks(kAdditionalBoxes) {
  g_addInfFilesPage = this;
  g_addShown = false;
}
CAddInfFiles::~CAddInfFiles() {
  if (g_addInfFilesPage == this) g_addInfFilesPage = nullptr;
}

void CAddInfFiles::DoDataExchange(CDataExchange* dx) { m_checks.Exchange(dx); }

BOOL CAddInfFiles::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  g_addShown = true;
  return TRUE;
}

// ---- User-specified extensions ----

BEGIN_MESSAGE_MAP(CUserDef, CPropertyPage)
  ON_BN_CLICKED(kNewType, OnNewType)
  ON_EN_CHANGE(kNewExtension, OnEditChange)
  ON_BN_CLICKED(kAdd, OnAdd)
  ON_LBN_SELCHANGE(kExtensionList, OnSelChange)
  ON_BN_CLICKED(kRemove, OnRemove)
END_MESSAGE_MAP()

CUserDef::CUserDef() : CPropertyPage(kIddUserDef) { g_userDefPage = this; }
CUserDef::~CUserDef() {
  if (g_userDefPage == this) g_userDefPage = nullptr;
}

void CUserDef::DoDataExchange(CDataExchange* dx) {
  plat::fw::DDX_Control(dx, kRemove, m_remove);
  plat::fw::DDX_Control(dx, kAdd, m_add);
  plat::fw::DDX_Text(dx, kNewExtension, m_newExtension);
  plat::fw::DDV_MaxChars(dx, m_newExtension, static_cast<int>(kExtensionMax));
  plat::fw::DDX_Check(dx, kNewType, m_newType);
}

BOOL CUserDef::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  RefillList();
  // Limits what the user can type in the field; OnAdd cuts the text to the same three characters
  // once more.
  SendDlgItemMessage(kNewExtension, ui::EM_LIMITTEXT, kExtensionMax);
  return TRUE;
}

BOOL CUserDef::OnSetActive() {
  UpdateData(FALSE);
  RefillList();
  SendDlgItemMessage(kNewExtension, ui::EM_LIMITTEXT, kExtensionMax);
  return TRUE;
}

// The list box is emptied first, because this runs at creation, at each activation and after
// Defaults, and the entries would otherwise be added twice.
void CUserDef::RefillList() {
  SendDlgItemMessage(kExtensionList, ui::LB_RESETCONTENT);
  for (const std::string& e : ReadExtensionList(g_additionalOptions.UserDefTypes))
    SendDlgItemMessage(kExtensionList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(e.c_str()));
}

void CUserDef::OnNewType() {
  ui::Hwnd edit = ui::GetDlgItem(m_hWnd, kNewExtension);
  if (Checked(this, kNewType)) {
    ui::EnableWindow(edit, true);
    ui::SetFocus(edit);
  } else {
    ui::EnableWindow(edit, false);
  }
}

void CUserDef::OnEditChange() { Enable(this, kAdd, !ui::GetDlgItemText(m_hWnd, kNewExtension).empty()); }

// The whole list back into the options in force. A list too long for the text is refused as a
// whole (the last entry added or removed is undone by the caller).
void CUserDef::StoreList() {
  std::vector<std::string> entries;
  int n = static_cast<int>(SendDlgItemMessage(kExtensionList, ui::LB_GETCOUNT));
  for (int i = 0; i < n; ++i) entries.push_back(ui::ListBoxText(ui::GetDlgItem(m_hWnd, kExtensionList), i));
  BuildExtensionList(entries, g_additionalOptions.UserDefTypes, sizeof g_additionalOptions.UserDefTypes);
}

void CUserDef::OnAdd() {
  std::string text = ui::GetDlgItemText(m_hWnd, kNewExtension);
  if (text.size() > kExtensionMax) text.resize(kExtensionMax);
  plat::core::MakeUpper(text);
  // Keeps the position that the list box reports, which the failure branch needs to take out this
  // very entry. A negative value means that nothing was added.
  int at = static_cast<int>(SendDlgItemMessage(kExtensionList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(text.c_str())));
  // One more entry must still fit the stored text; otherwise it is taken out again.
  std::vector<std::string> entries;
  int n = static_cast<int>(SendDlgItemMessage(kExtensionList, ui::LB_GETCOUNT));
  for (int i = 0; i < n; ++i) entries.push_back(ui::ListBoxText(ui::GetDlgItem(m_hWnd, kExtensionList), i));
  // The new entry is already among those read back, so success stores the complete list at once.
  // On failure the stored text is unchanged, and deleting the entry makes the list box agree with
  // it again.
  if (!BuildExtensionList(entries, g_additionalOptions.UserDefTypes, sizeof g_additionalOptions.UserDefTypes)) {
    if (at >= 0) SendDlgItemMessage(kExtensionList, ui::LB_DELETESTRING, static_cast<Wparam>(at));
    ui::MessageBeep(0);
  }
  SetDlgItemText(kNewExtension, "");
  ui::SetFocus(ui::GetDlgItem(m_hWnd, kNewExtension));
}

void CUserDef::OnSelChange() { Enable(this, kRemove, SendDlgItemMessage(kExtensionList, ui::LB_GETCOUNT) > 0); }

void CUserDef::OnRemove() {
  int sel = static_cast<int>(SendDlgItemMessage(kExtensionList, ui::LB_GETCURSEL));
  // LB_GETCURSEL gives -1 when nothing is selected, and then no entry is deleted.
  if (sel >= 0) SendDlgItemMessage(kExtensionList, ui::LB_DELETESTRING, static_cast<Wparam>(sel));
  // The selected entry is gone, so the button stays grey until OnSelChange reports a new
  // selection.
  Enable(this, kRemove, false);
  StoreList();
}

// ---- transfer ----

void LoadPages(OptionPages* p, const OptionFlags& f, const AdditionalOptions& a) {
  p->scan.m_checks.Load(f, a);
  p->rep.m_checks.Load(f, a);
  p->inf.m_checks.Load(f, a);
  p->add.m_checks.Load(f, a);

  // Several switches may be on but only one button can be selected, so the first match wins: with
  // LogInfectedFiles and LogFiles both set, infected files is shown. With none set it is the
  // choice as well.
  p->rep.m_detail = f.LogInfectedFiles ? CRepOptions::kDetailInfected
                    : f.LogDirectories  ? CRepOptions::kDetailDirectories
                    : f.LogFiles        ? CRepOptions::kDetailFiles
                                        : CRepOptions::kDetailInfected;
  p->rep.m_fileName = f.ReportToFile ? CString(f.ReportFileName) : CString();

  if (f.NoAction) {
    p->inf.m_action = CInfFiles::kActionNone;
  } else if (f.DeleteInfected) {
    p->inf.m_action = CInfFiles::kActionDelete;
    p->inf.m_overwriteBeforeDelete = f.OverwriteBeforeDelete != 0;
  } else {
    // Move is what remains when neither no action nor delete is set, even if MoveInfected is off.
    // No action wins over delete when both are on.
    p->inf.m_action = CInfFiles::kActionMove;
    p->inf.m_moveDirectory = f.MoveDirectory;
  }
}

// Tries three steps in order: an existing directory is kept, otherwise the name is created, and
// otherwise the current directory is used. It can therefore change the disk. An empty field goes
// straight to the current directory.
std::string SettleMoveDirectory(const std::string& field) {
  auto isDirectory = [](const std::string& path) {
    uint32_t a = plat::fs::GetAttributes(path);
    // The failure value is ruled out first, because its bits say nothing about a directory.
    return a != plat::fs::kInvalidAttributes && (a & plat::fs::kAttrDirectory);
  };
  if (!field.empty() && isDirectory(field)) return field;
  if (!field.empty() && plat::fs::CreateDirectory(field)) return field;
  return plat::fs::CurrentDirectory();
}

void StorePages(const OptionPages& p, OptionFlags* f, AdditionalOptions* a, SheetCaller caller) {
  // The check boxes must be stored first: the report rules below read ReportToFile and
  // ReportToPrinter as the user has just set them.
  p.scan.m_checks.Store(f, a);
  p.rep.m_checks.Store(f, a);
  p.inf.m_checks.Store(f, a);
  p.add.m_checks.Store(f, a);

  // With the file report off, the stored name is kept instead of being replaced by the page's
  // field.
  if (f->ReportToFile) plat::core::CopyBounded(f->ReportFileName, p.rep.m_fileName);
  if (!f->ReportToFile && !f->ReportToPrinter) {
    // With no report target, the frame's set loses its three detail switches, while for kStyles
    // they keep their former values.
    if (caller == SheetCaller::kFrame) f->LogInfectedFiles = f->LogDirectories = f->LogFiles = 0;
  } else {
    f->LogInfectedFiles = p.rep.m_detail == CRepOptions::kDetailInfected;
    f->LogDirectories = p.rep.m_detail == CRepOptions::kDetailDirectories;
    f->LogFiles = p.rep.m_detail == CRepOptions::kDetailFiles;
  }

  // Clearing all four before choosing keeps the actions exclusive. With kActionUnset no branch
  // below applies and they all stay 0. MoveDirectory is not cleared, so it survives a change to
  // another action.
  f->NoAction = f->DeleteInfected = f->OverwriteBeforeDelete = f->MoveInfected = 0;
  if (p.inf.m_action == CInfFiles::kActionNone) {
    f->NoAction = 1;
  } else if (p.inf.m_action == CInfFiles::kActionDelete) {
    f->DeleteInfected = 1;
    f->OverwriteBeforeDelete = p.inf.m_overwriteBeforeDelete != 0;
  } else if (p.inf.m_action == CInfFiles::kActionMove) {
    f->MoveInfected = 1;
    plat::core::CopyBounded(f->MoveDirectory, SettleMoveDirectory(p.inf.m_moveDirectory));
  }
}

// The option set is read once before the sheet and written by StorePages only after IDOK; any
// other result takes the undo path. The pages are declared before the sheet, so they outlive it,
// as the sheet is given their addresses.
intptr_t RunOptionSheet(OptionFlags* flags, AdditionalOptions* additional, SheetCaller caller) {
  OptionPages pages;
  LoadPages(&pages, *flags, *additional);
  CPropOpt sheet;
  sheet.AddPage(&pages.scan);
  sheet.AddPage(&pages.rep);
  sheet.AddPage(&pages.inf);
  sheet.AddPage(&pages.add);
  sheet.AddPage(&pages.user);
  intptr_t r = sheet.DoModal();
  if (r == ui::IDOK) {
    StorePages(pages, flags, additional, caller);
  } else {
    sheet.UndoDefaults();
  }
  return r;
}

}  // namespace qtx
