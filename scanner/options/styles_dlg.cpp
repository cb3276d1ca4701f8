/*
 * Runs two dialogs over the saved styles. The editing dialog loads every listed style into
 * m_styles, changes only that copy, and lets Update write the whole list back under new numbers.
 * Its list box has "<NORMAL>" in row 0 and m_styles[i - 1] in row i, and most handlers depend on
 * that match. The saving dialog stores the options in force under one name, either over an
 * existing style or as a new last one, or as the plain options for "<NORMAL>".
 */
#include "scanner/options/styles_dlg.h"

#include <cctype>
#include <cstring>

#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/ui/shell.h"
#include "scanner/options/app_values.h"
#include "scanner/options/option_pages.h"
#include "scanner/options/start_options.h"
#include "scanner/options/style_lookup.h"
#include "scanner/run/scan_run.h"
#include "scanner/scheduler/schedule_table.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::AfxMessageBox;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::CWnd;
using plat::fw::Lparam;
using plat::fw::Wparam;

namespace {

// With ten switches and the "@", 29 letters make 40 characters, which fit the 49 that
// OptionsRecord::ScanOptNBool can hold.
constexpr size_t kMaxDriveLetters = 29;
const char* const kUpdateHint = "To make this change permanent, click on 'Update'.";

std::string Text(unsigned id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Both dialogs pass names through here, so saved names are upper case and at most eight characters
// long and can be compared exactly.
std::string Upper(std::string s, size_t max) {
  if (s.size() > max) s.resize(max);
  plat::core::MakeUpper(s);
  return s;
}

void Enable(CWnd* dlg, int id, bool on) { ui::EnableWindow(ui::GetDlgItem(dlg->m_hWnd, id), on); }

// An empty text tells the owner of the title that no named style is current.
std::string TitleStyleFor(const std::string& current) { return current == kNormalStyle ? std::string() : current; }

void HelpOnStyles(ui::Hwnd owner) { ui::WinHelp(owner, g_helpFilePath, ui::HELP_KEY, 0, Text(kIdsStylesHelpKey)); }

}  // namespace

// An "&" marks the access key of a control: "Add &style" answers to Alt+S.
std::map<unsigned, std::string> StyleStrings() {
  return {{kIdsEditStyles, "Edit styles"},
          {kIdsNew, "New"},
          {kIdsStyles, "Styles:"},
          {kIdsAddStyle, "Add &style"},
          {kIdsDeleteStyle, "&Delete style"},
          {kIdsDefineStyle, "Define style"},
          {kIdsConfigure, "&Configure..."},
          {kIdsSelectDrives, "Select drives:"},
          {kIdsMakeCurrent, "&Make current"},
          {kIdsUpdate, "&Update"},
          {kIdsDrives, "Drives:"},
          {kIdsHelp, "&Help"},
          {kIdsCancel, "Cancel"},
          {kIdsStyleName, "Style name:"},
          {kIdsMakeSavedCurrent, "Make saved style current"},
          {kIdsStylesHelpKey, "Styles:edit:"}};
}

// ---- Edit styles ----

BEGIN_MESSAGE_MAP(CEditStylesDlg, CDialog)
  ON_BN_CLICKED(kNewCheck, OnNew)
  ON_EN_CHANGE(kNameEdit, OnNameChange)
  ON_BN_CLICKED(kAddStyle, OnAddStyle)
  ON_LBN_SELCHANGE(kStyleList, OnStyleSelected)
  ON_LBN_SELCHANGE(kDriveList, OnDrivesChanged)
  ON_BN_CLICKED(kDeleteStyle, OnDeleteStyle)
  ON_BN_CLICKED(kConfigure, OnConfigure)
  ON_BN_CLICKED(kMakeCurrent, OnMakeCurrent)
  ON_BN_CLICKED(ui::IDHELP, OnHelpButton)
END_MESSAGE_MAP()

CEditStylesDlg::CEditStylesDlg(std::string* titleStyle, CWnd* parent)
    : CDialog(kIddEditStyles, parent), m_titleStyle(titleStyle) {}
CEditStylesDlg::~CEditStylesDlg() = default;

// Loads everything the dialog edits. Later handlers read the registry again only through Make
// current and Update.
BOOL CEditStylesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_current = CurrentStyleName(m_store);
  SetDlgItemText(kCurrentLabel, "Current style: " + m_current);
  SetWindowText(Text(kIdsEditStyles));
  SetDlgItemText(kNewCheck, Text(kIdsNew));
  SetDlgItemText(kAddStyle, Text(kIdsAddStyle));
  SetDlgItemText(kDeleteStyle, Text(kIdsDeleteStyle));
  SetDlgItemText(kEditGroup, Text(kIdsEditStyles));
  SetDlgItemText(kDefineGroup, Text(kIdsDefineStyle));
  SetDlgItemText(kConfigure, Text(kIdsConfigure));
  SetDlgItemText(kMakeCurrent, Text(kIdsMakeCurrent));
  SetDlgItemText(ui::IDOK, Text(kIdsUpdate));
  SetDlgItemText(kDrivesLabel, Text(kIdsDrives));
  SetDlgItemText(ui::IDHELP, Text(kIdsHelp));

  // Must be added before the styles to get row 0. A list box that sorts its rows would break the
  // match between row i and m_styles[i - 1].
  SendDlgItemMessage(kStyleList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(kNormalStyle));
  std::vector<std::string> names = ReadStyleNames(m_store);
  char value[128];
  std::string tail;
  // Without an "@" in the plain value m_normalDrives stays as it is.
  if (m_store.ReadSetting("ScanOptNBool", value, sizeof value) && TailAfterLastAt(value, &tail)) m_normalDrives = tail;
  for (const std::string& name : names) {
    SendDlgItemMessage(kStyleList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(name.c_str()));
    StyleEntry e{name, {}, {}, {}};
    // A listed name for which no stored style is found gets the plain options, so the entry still
    // holds a complete set.
    int n = FindStyleByName(m_store, name.c_str(), &e.flags, &e.additional);
    // The style's drives stand under its place in the list.
    std::string prefix = "S" + std::to_string(static_cast<int>(m_styles.size()) + 1);
    (void)n;
    // The entry is not in m_styles yet, so size + 1 is its number: the second name reads
    // "S2ScanOptNBool". Update numbers the styles the same way.
    if (m_store.ReadSetting((prefix + "ScanOptNBool").c_str(), value, sizeof value) && TailAfterLastAt(value, &tail))
      e.drives = tail.substr(0, kMaxDriveLetters);
    m_styles.push_back(std::move(e));
  }
  // Counts the rows including "<NORMAL>". Rows from this index on were added after the last
  // Update, and OnStyleSelected keeps Make current off for them: with three stored styles it is 4,
  // and a new style lands in row 4.
  m_countAtUpdate = static_cast<int>(m_styles.size()) + 1;
  Enable(this, kNewCheck, m_countAtUpdate < kMaxStyles + 1);
  for (const char* l = g_knownDriveLetters; *l && l < g_knownDriveLetters + sizeof g_knownDriveLetters; ++l) {
    // The first character of a row is the drive letter by which OnStyleSelected and
    // OnDrivesChanged match rows to a selection.
    char entry[3] = {*l, ':', '\0'};
    SendDlgItemMessage(kDriveList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(entry));
  }
  return TRUE;
}

// Gives -1 when no row is selected; the handlers test for it or pass it to DrivesOf.
int CEditStylesDlg::Selected() const { return static_cast<int>(SendDlgItemMessage(kStyleList, ui::LB_GETCURSEL)); }

// Returns null for no selection or a row beyond the styles. The pointer leads into m_styles, so it
// must not be kept across adding or deleting a style.
std::string* CEditStylesDlg::DrivesOf(int index) {
  if (index == 0) return &m_normalDrives;
  if (index > 0 && index <= static_cast<int>(m_styles.size())) return &m_styles[index - 1].drives;
  return nullptr;
}

void CEditStylesDlg::ShowDrives(const std::string& letters) {
  SetDlgItemText(kDrivesLabel, Text(kIdsDrives) + " " + letters);
}

void CEditStylesDlg::OnNew() {
  ui::Hwnd edit = ui::GetDlgItem(m_hWnd, kNameEdit);
  if (IsDlgButtonChecked(kNewCheck) == ui::BST_CHECKED) {
    ui::EnableWindow(edit, true);
    ui::Send(edit, ui::EM_LIMITTEXT, kStyleNameLength);
    ui::SetFocus(edit);
  } else {
    ui::EnableWindow(edit, false);
  }
}

// The button follows the text alone; duplicates and the limit of 20 are checked in OnAddStyle.
void CEditStylesDlg::OnNameChange() { Enable(this, kAddStyle, !ui::GetDlgItemText(m_hWnd, kNameEdit).empty()); }

void CEditStylesDlg::OnAddStyle() {
  // "<NORMAL>" is exactly eight characters long, so a typed "<normal>" survives the cut, becomes
  // upper case and is refused below.
  std::string name = Upper(ui::GetDlgItemText(m_hWnd, kNameEdit), kStyleNameLength);
  if (name.empty() || m_styles.size() >= static_cast<size_t>(kMaxStyles)) return;
  // Names compare exactly, "<NORMAL>" included.
  bool exists = name == kNormalStyle;
  for (const StyleEntry& e : m_styles) exists = exists || e.name == name;
  if (exists) {
    AfxMessageBox("This style already exists!");
    return;
  }
  // The row and the entry have to be added together to keep the list and m_styles in step. Nothing
  // reaches the registry until Update.
  SendDlgItemMessage(kStyleList, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(name.c_str()));
  StyleEntry e{name, {}, {}, {}};
  m_store.SetOptionDefaults(&e.flags, &e.additional);
  m_styles.push_back(std::move(e));
  SetDlgItemText(kNameEdit, "");
  // The limit is reached with this style, so adding is closed until one is deleted.
  if (m_styles.size() >= static_cast<size_t>(kMaxStyles)) {
    CheckDlgButton(kNewCheck, ui::BST_UNCHECKED);
    Enable(this, kNewCheck, false);
    Enable(this, kNameEdit, false);
  } else {
    ui::SetFocus(ui::GetDlgItem(m_hWnd, kNameEdit));
  }
}

// Brings buttons and drive list in line with the selected row. "<NORMAL>" can have drives and be
// made current, but it cannot be deleted or configured here.
void CEditStylesDlg::OnStyleSelected() {
  int i = Selected();
  if (i < 0) return;
  Enable(this, kDriveList, true);
  Enable(this, kDeleteStyle, i > 0);
  Enable(this, kConfigure, i > 0);
  Enable(this, kMakeCurrent, i < m_countAtUpdate);
  // The pointer is not null because i is a real row and each row beyond 0 has its entry in
  // m_styles.
  const std::string& letters = *DrivesOf(i);
  int n = static_cast<int>(SendDlgItemMessage(kDriveList, ui::LB_GETCOUNT));
  for (int k = 0; k < n; ++k) {
    std::string entry = ui::ListBoxText(ui::GetDlgItem(m_hWnd, kDriveList), k);
    // With letters "CD" the row "C:" is selected and the row "A:" is cleared; every row is set, so
    // nothing remains from the style shown before.
    bool on = !entry.empty() && letters.find(entry[0]) != std::string::npos;
    SendDlgItemMessage(kDriveList, ui::LB_SETSEL, on ? 1 : 0, k);
  }
  ShowDrives(letters);
}

// Builds the letters anew from the selected rows, in list order and not in the order of clicking.
// The result goes into the working copy of the selected style.
void CEditStylesDlg::OnDrivesChanged() {
  std::string* drives = DrivesOf(Selected());
  if (!drives) return;
  std::string letters;
  int n = static_cast<int>(SendDlgItemMessage(kDriveList, ui::LB_GETCOUNT));
  for (int k = 0; k < n && letters.size() < kMaxDriveLetters; ++k) {
    // The answer for an error is negative, so only a value above 0 counts as selected.
    if (SendDlgItemMessage(kDriveList, ui::LB_GETSEL, static_cast<Wparam>(k)) > 0) {
      std::string entry = ui::ListBoxText(ui::GetDlgItem(m_hWnd, kDriveList), k);
      if (!entry.empty()) letters.push_back(entry[0]);
    }
  }
  *drives = letters;
  ShowDrives(letters);
}

void CEditStylesDlg::OnDeleteStyle() {
  int i = Selected();
  if (i <= 0 || i > static_cast<int>(m_styles.size())) return;
  const std::string name = m_styles[i - 1].name;
  // m_current changes only through Make current, so another style has to be made current before
  // this one can go.
  if (name == m_current) {
    AfxMessageBox("Cannot delete current style!");
    return;
  }
  for (const ScheduleEntry& s : g_schedule) {
    // The comparison is bounded by the field, so a style text filling it without a NUL is not read
    // past its end.
    if (std::strncmp(s.style, name.c_str(), sizeof s.style) == 0) {
      AfxMessageBox("This style is used by a scheduled scan and cannot be deleted!");
      return;
    }
  }
  if (AfxMessageBox("Delete this style: " + name, ui::MB_YESNO) != ui::IDYES) return;
  // The row and the entry go together. The styles behind it move up one place and get their new
  // numbers in the next Update.
  SendDlgItemMessage(kStyleList, ui::LB_DELETESTRING, static_cast<Wparam>(i));
  m_styles.erase(m_styles.begin() + (i - 1));
  // With the selection cleared there is no style for the controls below to act on, so they are
  // disabled until a row is chosen.
  SendDlgItemMessage(kStyleList, ui::LB_SETCURSEL, static_cast<Wparam>(-1));
  for (int id : {kDeleteStyle, kConfigure, kMakeCurrent, kDriveList}) Enable(this, id, false);
  Enable(this, kNewCheck, true);
  AfxMessageBox(kUpdateHint);
}

void CEditStylesDlg::OnConfigure() {
  int i = Selected();
  if (i <= 0 || i > static_cast<int>(m_styles.size())) return;
  // A reference, so the option sheet works directly on the entry in the working copy.
  StyleEntry& e = m_styles[i - 1];
  if (RunOptionSheet(&e.flags, &e.additional, SheetCaller::kStyles) != ui::IDOK) return;
  AfxMessageBox(std::string("The configuration for this style has changed. ") + kUpdateHint);
  // Make current loads the style from the registry, which does not hold this change before Update.
  Enable(this, kMakeCurrent, false);
}

void CEditStylesDlg::OnMakeCurrent() {
  int i = Selected();
  std::string* drives = DrivesOf(i);
  if (!drives) return;
  m_current = i == 0 ? std::string(kNormalStyle) : m_styles[i - 1].name;
  SetDlgItemText(kCurrentLabel, "Current style: " + m_current);
  // Loads the stored switches by name. For "<NORMAL>" no style matches and the lookup falls back
  // to the plain options, which is what is wanted here.
  FindStyleByName(m_store, m_current.c_str(), &g_optionFlags, &g_additionalOptions);
  // The lookup does not set the drives, so they come from the working copy.
  plat::core::CopyBounded(g_selectedDrives.text, *drives);
  Update();
}

// Does not call the base class, so the button writes the styles and the dialog stays open.
void CEditStylesDlg::OnOK() { Update(); }

// Writes the whole working copy, not just what changed. The order matters: old style values are
// deleted before the new ones are written.
void CEditStylesDlg::Update() {
  std::vector<std::string> names;
  for (const StyleEntry& e : m_styles) names.push_back(e.name);
  m_store.WriteSetting("QTXStyles", BuildStyleNames(names).c_str());
  m_store.WriteSetting("QTXCurStyle", m_current.c_str());
  if (m_titleStyle) *m_titleStyle = TitleStyleFor(m_current);
  // Without this, deleting one of three styles would leave the old S3 values behind, and
  // FindStyleByName, which tries all twenty numbers, could still find them.
  m_store.DeleteStyles();
  for (size_t n = 0; n < m_styles.size(); ++n) {
    const StyleEntry& e = m_styles[n];
    // The number is the place in the list, so the order of QTXStyles and the numbers agree again
    // after each Update.
    SaveStyleWithTails(m_store, &e.flags, &e.additional, static_cast<int>(n) + 1, e.name.c_str(), e.drives.c_str());
  }
  // The drives of "<NORMAL>" ride on the plain switches. A value not written yet stays so: a
  // text of only "@" and letters would read as every scan switch on.
  char value[128];
  if (m_store.ReadSetting("ScanOptNBool", value, sizeof value)) {
    std::string text(value);
    size_t at = text.rfind('@');
    if (at != std::string::npos) {
      // Only the letters change: "0110000011@CD" with drives "E" becomes "0110000011@E". With no
      // drives the "@" stays, and LoadOptions then reads an empty selection.
      text = text.substr(0, at + 1) + m_normalDrives;
    } else if (!m_normalDrives.empty()) {
      text += "@" + m_normalDrives;
    }
    m_store.WriteSetting("ScanOptNBool", text.c_str());
  }
  Enable(this, kMakeCurrent, true);
  // All rows are stored now, so each of them may be made current.
  m_countAtUpdate = static_cast<int>(m_styles.size()) + 1;
}

void CEditStylesDlg::OnHelpButton() { HelpOnStyles(m_hWnd); }

// ---- Save scanning options as style ----

BEGIN_MESSAGE_MAP(CSaveStyleDlg, CDialog)
  ON_CBN_SELCHANGE(kNameCombo, OnNameSelected)
  ON_CBN_EDITCHANGE(kNameCombo, OnNameEdited)
  ON_BN_CLICKED(ui::IDHELP, OnHelpButton)
END_MESSAGE_MAP()

CSaveStyleDlg::CSaveStyleDlg(std::string* titleStyle, CWnd* parent) : CDialog(kIddSaveStyle, parent), m_titleStyle(titleStyle) {}
CSaveStyleDlg::~CSaveStyleDlg() = default;

BOOL CSaveStyleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Save scanning options as style");
  SetDlgItemText(ui::IDCANCEL, Text(kIdsCancel));
  SetDlgItemText(ui::IDHELP, Text(kIdsHelp));
  SetDlgItemText(kNameLabel, Text(kIdsStyleName));
  SetDlgItemText(kMakeSavedCurrent, Text(kIdsMakeSavedCurrent));
  SendDlgItemMessage(kNameCombo, ui::CB_LIMITTEXT, kStyleNameLength);
  m_names = ReadStyleNames(m_store);
  SendDlgItemMessage(kNameCombo, ui::CB_ADDSTRING, 0, reinterpret_cast<Lparam>(kNormalStyle));
  for (const std::string& n : m_names) SendDlgItemMessage(kNameCombo, ui::CB_ADDSTRING, 0, reinterpret_cast<Lparam>(n.c_str()));
  SendDlgItemMessage(kNameCombo, ui::CB_SETCURSEL, 0);
  m_current = CurrentStyleName(m_store);
  // Row 0 was selected by code, so the check box is set here by hand; m_current must be read
  // before this.
  FollowName(kNormalStyle);
  return TRUE;
}

// Saving under the current style's name leaves that style current anyway, so the box is then
// checked and locked.
void CSaveStyleDlg::FollowName(const std::string& shown) {
  bool current = shown == m_current;
  CheckDlgButton(kMakeSavedCurrent, current ? ui::BST_CHECKED : ui::BST_UNCHECKED);
  Enable(this, kMakeSavedCurrent, !current);
}

void CSaveStyleDlg::OnNameSelected() {
  int i = static_cast<int>(SendDlgItemMessage(kNameCombo, ui::CB_GETCURSEL));
  // The text is taken from the chosen row because the edit field still shows the old text while
  // this notification runs.
  if (i >= 0) FollowName(ui::ComboText(ui::GetDlgItem(m_hWnd, kNameCombo), i));
}

void CSaveStyleDlg::OnNameEdited() {
  ui::Hwnd combo = ui::GetDlgItem(m_hWnd, kNameCombo);
  std::string text = ui::GetWindowText(combo);
  std::string upper = Upper(text, kStyleNameLength);
  // Text that is already in its final form is left alone, so ordinary typing does not have the
  // field rewritten at every key.
  if (upper != text) {
    ui::SetWindowText(combo, upper);
  }
  FollowName(upper);
}

// The controls are read before the dialog is ended. The dialog's result is IDOK even when the name
// is empty, overwriting is refused or the limit is reached.
void CSaveStyleDlg::OnOK() {
  std::string name = Upper(ui::GetWindowText(ui::GetDlgItem(m_hWnd, kNameCombo)), kStyleNameLength);
  bool makeCurrent = IsDlgButtonChecked(kMakeSavedCurrent) == ui::BST_CHECKED;
  EndDialog(ui::IDOK);
  if (name.empty()) return;
  int n = 0;
  bool normal = name == kNormalStyle;
  // The place in the name list gives the style number, as in Update; n stays 0 for a name not
  // listed.
  for (size_t i = 0; i < m_names.size(); ++i)
    if (m_names[i] == name) n = static_cast<int>(i) + 1;
  if (normal || n) {
    if (AfxMessageBox("Overwrite configuration in existing style: " + name, ui::MB_YESNO) != ui::IDYES) return;
  } else {
    if (m_names.size() >= static_cast<size_t>(kMaxStyles)) {
      AfxMessageBox("No more than 20 styles can be saved.");
      return;
    }
    std::vector<std::string> names = m_names;
    // The new name goes last so that existing numbers stay valid: with three names saved it
    // becomes style 4.
    names.push_back(name);
    m_store.WriteSetting("QTXStyles", BuildStyleNames(names).c_str());
    n = static_cast<int>(m_names.size()) + 1;
  }
  if (makeCurrent) {
    m_current = name;
    m_store.WriteSetting("QTXCurStyle", name.c_str());
  }
  // Runs even when nothing was made current; the title then keeps the style that was current
  // before.
  if (m_titleStyle) *m_titleStyle = TitleStyleFor(m_current);
  // "<NORMAL>" stands for the options in force without a style: they go to the plain values.
  if (normal) {
    // SaveOptions adds the selected drives itself, so no tails are needed.
    m_store.SaveOptions();
    return;
  }
  SaveStyleWithTails(m_store, &g_optionFlags, &g_additionalOptions, n, name.c_str(), g_selectedDrives.text);
}

void CSaveStyleDlg::OnHelpButton() { HelpOnStyles(m_hWnd); }

}  // namespace qtx
