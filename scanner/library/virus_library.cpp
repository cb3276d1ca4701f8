/*
 * Lets the user browse the engine's virus records by property and look one up by name. Two masks,
 * built from the check boxes, decide which records pass; FillList puts the passing names in the
 * list box, and ShowProperties finds a chosen one again by walking the records to the same
 * position. No record is kept between the two, so the masks and the order of the list must stay as
 * they were at the last fill. The list-all boxes lock and release the boxes of their group.
 */
#include "scanner/library/virus_library.h"

#include "engine/virus_records.h"
#include "platform/core/bounded.h"
#include "platform/ui/shell.h"
#include "scanner/app/engine_startup.h"
#include "scanner/options/app_values.h"
#include "scanner/scheduler/sched_strings.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::CDialog;
using plat::fw::CString;
using plat::fw::Lparam;
using plat::fw::Wparam;

namespace {

// The enumeration visits each record once; this only bounds a damaged database's walk.
constexpr int kMaxRecords = 65536;

struct Property {
  bool kind;  // the bits are infection kinds, else result flags
  uint32_t bits;
  const char* sentence;
};
// Order matters: payload and fast propagator come first, so that their sentences land in the two
// fields OnCtlColor can paint red.
const Property kProperties[] = {
    {false, engine::kResultPayload, "- It has a destructive payload"},
    {false, engine::kResultFastPropagator, "- It is a fast propagator"},
    {false, engine::kResultResident, "- It goes resident"},
    {false, engine::kResultStealth, "- It uses stealth techniques"},
    {true, engine::kInfectsCom, "- It infects .COM files"},
    {true, engine::kInfectsExe, "- It infects .EXE files"},
    {true, engine::kInfectsOther, "- It infects other files"},
    {true, engine::kInfectsBoot, "- It infects the boot sector"},
};

// Calls visit for every record that passes the masks until it returns false.
template <class Visit>
void ForEachListed(uint32_t flagMask, uint32_t kindMask, Visit visit) {
  engine::VirusResult v{};
  int more = engine::FirstVirusRecord(&v);
  for (int n = 0; more && n < kMaxRecords; ++n) {
    // A record that fails the masks is passed over without a call, so visitors count listed
    // records only.
    if (PassesMasks(v, flagMask, kindMask) && !visit(v)) return;
    // The engine adds a record's flags to those already in the buffer.
    v.resultFlags = 0;
    more = engine::NextVirusRecord(&v);
  }
}

}  // namespace

std::vector<std::string> VirusProperties(const engine::VirusResult& v) {
  std::vector<std::string> lines;
  for (const Property& p : kProperties)
    if (((p.kind ? v.infectionKinds : v.resultFlags) & p.bits) != 0) lines.push_back(p.sentence);
  return lines;
}

std::vector<std::string> ListVirusNames(uint32_t flagMask, uint32_t kindMask) {
  std::vector<std::string> names;
  ForEachListed(flagMask, kindMask, [&](const engine::VirusResult& v) {
    names.emplace_back(plat::core::FieldText(v.name));
    return true;
  });
  return names;
}

// The index counts from 0 among the records that pass, so the masks must be those the list was
// filled with. *out is written only when the function returns true.
bool FindListedVirus(int index, uint32_t flagMask, uint32_t kindMask, engine::VirusResult* out) {
  int position = 0;
  bool found = false;
  ForEachListed(flagMask, kindMask, [&](const engine::VirusResult& v) {
    // For index 2, positions 0 and 1 go by and the third listed record is copied; returning false
    // then ends the walk.
    if (position++ < index) return true;
    *out = v;
    found = true;
    return false;
  });
  return found;
}

BEGIN_MESSAGE_MAP(CVirusLibraryDlg, CDialog)
  ON_BN_CLICKED(kIdcOtherListAll, OnFilterClicked)
  ON_BN_CLICKED(kIdcDestructive, OnFilterClicked)
  ON_BN_CLICKED(kIdcFastPropagating, OnFilterClicked)
  ON_BN_CLICKED(kIdcResidentStealth, OnFilterClicked)
  ON_BN_CLICKED(kIdcTargetsListAll, OnFilterClicked)
  ON_BN_CLICKED(kIdcComExe, OnFilterClicked)
  ON_BN_CLICKED(kIdcBootSector, OnFilterClicked)
  ON_BN_CLICKED(kIdcOtherFiles, OnFilterClicked)
  ON_LBN_SELCHANGE(kIdcVirusList, OnVirusSelected)
  ON_EN_CHANGE(kIdcFindField, OnFindChanged)
  ON_BN_CLICKED(ui::IDHELP, OnHelp)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CVirusLibraryDlg::CVirusLibraryDlg(plat::fw::CWnd* parent) : CDialog(kIddVirusLibrary, parent) {
  // The count is read once, so the dialog has to be made after EngineStartup, which clears the
  // record before loading the database.
  m_variantText.Format("Total number of virus variants: %4d", g_engineInfo.variantCount);
}

void CVirusLibraryDlg::DoDataExchange(plat::fw::CDataExchange* dx) {
  DDX_Check(dx, kIdcOtherListAll, m_otherListAll);
  DDX_Check(dx, kIdcDestructive, m_destructive);
  DDX_Check(dx, kIdcFastPropagating, m_fast);
  DDX_Check(dx, kIdcResidentStealth, m_residentStealth);
  DDX_Check(dx, kIdcComExe, m_comExe);
  DDX_Check(dx, kIdcBootSector, m_bootSector);
  DDX_Check(dx, kIdcOtherFiles, m_otherFiles);
  DDX_Check(dx, kIdcTargetsListAll, m_targetsListAll);
  DDX_Text(dx, kIdcVariantText, m_variantText);
}

plat::fw::BOOL CVirusLibraryDlg::OnInitDialog() {
  m_otherListAll = m_targetsListAll = 1;
  m_destructive = m_fast = m_residentStealth = m_comExe = m_bootSector = m_otherFiles = 1;
  for (int& s : m_saved) s = 1;
  m_otherListAllBefore = m_targetsListAllBefore = 1;
  m_flagMask = kLibraryFlagMask;
  m_kindMask = kLibraryKindMask;
  CDialog::OnInitDialog();
  for (int id : {kIdcDestructive, kIdcFastPropagating, kIdcResidentStealth, kIdcComExe, kIdcBootSector, kIdcOtherFiles})
    ui::EnableWindow(ui::GetDlgItem(m_hWnd, id), false);
  SetWindowText(SchedString(kIdsVirusLibraryTitle));
  SetDlgItemText(kIdcListGroup, SchedString(kIdsListOfViruses));
  SetDlgItemText(kIdcFindGroup, SchedString(kIdsFindVirus));
  SetDlgItemText(ui::IDHELP, SchedString(kIdsHelp));
  // The first fill applies the initial masks, so that the list and the lookup agree.
  FillList();
  ui::Hwnd list = ui::GetDlgItem(m_hWnd, kIdcVirusList);
  ui::Send(list, ui::LB_SETCURSEL, 0);
  ui::SetFocus(list);
  // False because the focus has been set here; true would let the dialog manager move it.
  return plat::fw::FALSE;
}

void CVirusLibraryDlg::FillList() {
  ui::Hwnd list = ui::GetDlgItem(m_hWnd, kIdcVirusList);
  ui::Send(list, ui::LB_RESETCONTENT);
  // The names go in walk order and their positions serve as indexes for FindListedVirus, so the
  // list box must not sort.
  for (const std::string& name : ListVirusNames(m_flagMask, m_kindMask))
    ui::Send(list, ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(name.c_str()));
}

void CVirusLibraryDlg::OnFilterClicked() {
  UpdateData(plat::fw::TRUE);
  // The members are bound by reference or pointer, so the loop below changes the dialog's own
  // fields for both groups. The two share m_saved, entries 0 to 2 and 3 to 5.
  struct Group {
    int& listAll;
    int& before;
    int* boxes[3];
    int ids[3];
    int* saved;
  } groups[2] = {
      {m_otherListAll, m_otherListAllBefore, {&m_destructive, &m_fast, &m_residentStealth},
       {kIdcDestructive, kIdcFastPropagating, kIdcResidentStealth}, m_saved},
      {m_targetsListAll, m_targetsListAllBefore, {&m_comExe, &m_bootSector, &m_otherFiles},
       {kIdcComExe, kIdcBootSector, kIdcOtherFiles}, m_saved + 3},
  };
  for (Group& g : groups) {
    // Unlocking alone changes no filter: the three boxes are still checked, so the list is not
    // refilled.
    if (g.before && !g.listAll) {  // just cleared: the group's boxes are free to change
      g.before = 0;
      for (int id : g.ids) ui::EnableWindow(ui::GetDlgItem(m_hWnd, id), true);
      return;
    }
    if (!g.before && g.listAll) {  // just checked: all three count as checked
      g.before = 1;
      // Read before the boxes are forced to 1. If all three were checked already, the masks stay
      // the same and the refill below is skipped.
      bool allChecked = *g.boxes[0] && *g.boxes[1] && *g.boxes[2];
      for (int i = 0; i < 3; ++i) {
        *g.boxes[i] = 1;
        g.saved[i] = 1;
        ui::EnableWindow(ui::GetDlgItem(m_hWnd, g.ids[i]), false);
      }
      UpdateData(plat::fw::FALSE);
      if (allChecked) return;
    }
  }
  // One box may stand for two bits: with just the resident and stealth box checked, the flag mask
  // is kResultResident | kResultStealth, and an unchecked box adds 0.
  m_flagMask = (m_destructive ? engine::kResultPayload : 0) | (m_fast ? engine::kResultFastPropagator : 0) |
               (m_residentStealth ? engine::kResultResident | engine::kResultStealth : 0);
  m_kindMask = (m_comExe ? engine::kInfectsCom | engine::kInfectsExe : 0) | (m_otherFiles ? engine::kInfectsOther : 0) |
               (m_bootSector ? engine::kInfectsBoot : 0);
  int* boxes[6] = {&m_destructive, &m_fast, &m_residentStealth, &m_comExe, &m_bootSector, &m_otherFiles};
  for (int i = 0; i < 6; ++i) m_saved[i] = *boxes[i];
  FillList();
}

void CVirusLibraryDlg::ShowProperties(int index) {
  engine::VirusResult v{};
  // An index of -1, meaning no selection, leaves the fields as they are.
  if (index < 0 || !FindListedVirus(index, m_flagMask, m_kindMask, &v)) return;
  SetDlgItemText(kIdcPropertyGroup, plat::core::FieldText(v.name));
  const bool destructive = (v.resultFlags & engine::kResultPayload) != 0;
  const bool fast = (v.resultFlags & engine::kResultFastPropagator) != 0;
  // Set before the sentences are written, since the repaint asks OnCtlColor for its colour.
  // Payload and fast propagator together give 2 red lines, either alone gives 1.
  m_redLines = destructive && fast ? 2 : destructive || fast ? 1 : 0;
  std::vector<std::string> lines = VirusProperties(v);
  // Fields past the last sentence are emptied, or the previous virus's lines would remain.
  for (int i = 0; i < kPropertyLines; ++i)
    SetDlgItemText(kIdcFirstProperty + i, i < static_cast<int>(lines.size()) ? lines[i] : std::string());
}

void CVirusLibraryDlg::OnVirusSelected() {
  ShowProperties(static_cast<int>(SendDlgItemMessage(kIdcVirusList, ui::LB_GETCURSEL)));
}

void CVirusLibraryDlg::OnFindChanged() {
  char text[100];
  plat::core::CopyBounded(text, ui::GetDlgItemText(m_hWnd, kIdcFindField));
  if (text[0] == '\0') return;
  // LB_FINDSTRING matches the start of a name regardless of case, and -1 starts from the top.
  int found = static_cast<int>(
      SendDlgItemMessage(kIdcVirusList, ui::LB_FINDSTRING, static_cast<Wparam>(-1), reinterpret_cast<Lparam>(text)));
  if (found < 0) return;
  // Selecting by message raises no LBN_SELCHANGE, so the properties are shown directly.
  SendDlgItemMessage(kIdcVirusList, ui::LB_SETCURSEL, static_cast<Wparam>(found));
  ShowProperties(found);
}

void CVirusLibraryDlg::OnHelp() { ui::WinHelp(m_hWnd, g_helpFilePath, ui::HELP_KEY, 0, "virus library:"); }

ui::GdiObject CVirusLibraryDlg::OnCtlColor(plat::fw::CDC* dc, plat::fw::CWnd* wnd, plat::fw::UINT type) {
  ui::GdiObject brush = CDialog::OnCtlColor(dc, wnd, type);
  const int id = wnd ? wnd->GetDlgCtrlID() : 0;
  // The sentence fields turn red by count: 1 colours the first, 2 the first two.
  if ((id == kIdcFirstProperty && m_redLines >= 1) || (id == kIdcFirstProperty + 1 && m_redLines >= 2))
    dc->SetTextColor(ui::Rgb(255, 0, 0));
  else if (id == kIdcVariantText || id == kIdcTargetsLabel || id == kIdcOtherLabel || id == kIdcPropertyGroup)
    dc->SetTextColor(ui::Rgb(0, 0, 255));
  return brush;
}

}  // namespace qtx
