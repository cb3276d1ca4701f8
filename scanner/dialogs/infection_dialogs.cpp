// The virus-found question with the administrator's alert texts, the move and delete
// confirmations, and the decoration of virus names.
#include "scanner/dialogs/infection_dialogs.h"

#include <cstring>

#include "platform/core/bounded.h"
#include "platform/fs/path.h"
#include "scanner/app/path_choosers.h"
#include "scanner/dialogs/scan_dialog_ids.h"
#include "scanner/dialogs/scanning_dlg.h"
#include "scanner/options/alert_template.h"
#include "scanner/options/options.h"
#include "scanner/run/scan_strings.h"

namespace qtx {

namespace ui = plat::ui;
using plat::fw::BOOL;
using plat::fw::CDialog;
using plat::fw::TRUE;

namespace {

// Alert texts of the template: the boot-sector and the file text.
constexpr int kAlertBootSector = 3;
constexpr int kAlertFile = 4;
constexpr size_t kAlertTextLimit = 255;

// The text of R after marker, kept only when it begins with a blank.
std::string RestAfter(const std::string& r, size_t at, size_t markerLength) {
  std::string rest = r.substr(at + markerLength);
  return !rest.empty() && rest[0] == ' ' ? rest : std::string();
}

}  // namespace

void DecorateVirusName(std::string& text) {
  if (size_t at = text.find("[P]"); at != std::string::npos) {
    text.erase(at, 3);
    text += ScanString(g_scanRun.options.additional.MoreSpecificNames ? kIdsNewVariant : kIdsRelated);
  }
  if (size_t at = text.find("[G]"); at != std::string::npos) {
    text = text.substr(0, at) + ScanString(kIdsPossibleUnknown);
  }
  if (size_t at = text.find("[B]"); at != std::string::npos) {
    // The character before the marker tells the kind; a name that begins with it has none.
    std::string kind = at > 0 ? text.substr(at - 1, 1) : std::string();
    text = "Systemvirus unknown type" + kind;
  }
}

std::string FillAlertTemplate(const std::string& text, const std::string& location) {
  size_t loc = text.find("@LOC@");
  if (loc == std::string::npos) return text;
  size_t gt = location.rfind('>');
  // The place ends before the "-" of its " -> "; the virus name follows the ">".
  std::string place = gt == std::string::npos ? location : location.substr(0, gt > 0 ? gt - 1 : 0);
  std::string virus = gt == std::string::npos ? std::string() : location.substr(gt + 1);
  std::string r = text.substr(0, loc) + place + RestAfter(text, loc, 5);
  if (size_t vir = r.find("@VIR@"); vir != std::string::npos) r = r.substr(0, vir) + virus + RestAfter(r, vir, 5);
  return r;
}

// ---- Possible virus found ----

CVirusFoundDlg::CVirusFoundDlg(const std::string& location)
    : CDialog(kVirusFoundDlgTemplate, nullptr), m_location(location) {}

void CVirusFoundDlg::DoDataExchange(plat::fw::CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  plat::fw::DDX_Text(dx, kIdcVirusMessage, m_message);
}

BOOL CVirusFoundDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Made without a parent, the dialog belongs to the main window's last active pop-up: the
  // progress dialog while a scan runs. Owned by the main window itself there is no scan to stop.
  ui::Hwnd main = ui::GetMainWindow();
  if (main && ui::GetOwner(m_hWnd) == main) {
    ui::ShowWindow(ui::GetDlgItem(m_hWnd, ui::IDCANCEL), ui::SW_HIDE);
    SetDlgItemText(ui::IDOK, "OK");
  }
  if (g_msgSwitches & alerts::msg::kSwNoAbort) ui::EnableWindow(ui::GetDlgItem(m_hWnd, ui::IDCANCEL), false);
  SendDlgItemMessage(kIdcVirusIcon, ui::STM_SETICON, ui::LoadIcon(0, kIdiVirusFound));
  m_message = ScanString(kIdsVirusFoundIn) + m_location;
  ui::ShowWindow(ui::GetDlgItem(m_hWnd, kIdcVirusDeleteFile), ui::SW_HIDE);
  ui::ShowWindow(ui::GetDlgItem(m_hWnd, kIdcVirusMoveFile), ui::SW_HIDE);
  int which = m_location.find(':') != std::string::npos ? kAlertFile : kAlertBootSector;
  if (const char* t = g_alertTexts[which]) {
    // An over-long text stays cut for the rest of the run; the copy is the program's own.
    if (std::strlen(t) > kAlertTextLimit) const_cast<char*>(t)[kAlertTextLimit] = '\0';
    m_message = FillAlertTemplate(t, m_location);
  }
  UpdateData(plat::fw::FALSE);
  return TRUE;
}

void CVirusFoundDlg::OnCancel() {
  ui::Hwnd stop = ui::GetDlgItem(m_hWnd, ui::IDCANCEL);
  // A grey or hidden Cancel scan is no answer the user can give.
  if (stop && (!ui::IsWindowEnabled(stop) || !(ui::GetStyle(stop) & ui::WS_VISIBLE))) return;
  CDialog::OnCancel();
}

// ---- Move infected files ----

BEGIN_MESSAGE_MAP(CMoveInfectedDlg, CDialog)
  ON_BN_CLICKED(kIdcOtherDir, OnOtherDir)
END_MESSAGE_MAP()

CMoveInfectedDlg::CMoveInfectedDlg() : CDialog(kMoveInfectedDlgTemplate, nullptr) {}

void CMoveInfectedDlg::DoDataExchange(plat::fw::CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  plat::fw::DDX_Text(dx, kIdcMoveFirstLine, m_firstLine);
  plat::fw::DDX_Text(dx, kIdcMoveQuestion, m_question);
}

BOOL CMoveInfectedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(ScanString(kIdsMoveTitle));
  SetDlgItemText(kIdcOtherDir, ScanString(kIdsOtherDir));
  SetDlgItemText(ui::IDCANCEL, ScanString(kIdsCancel));
  RunOptions& run = g_scanRun.options;
  if (run.MoveDirectory().empty()) run.SetMoveDirectory(plat::fs::CurrentDirectory());
  m_firstLine = ScanString(kIdsVirusDetected);
  m_question = ScanString(kIdsMoveQuestion) + run.MoveDirectory() + "?";
  UpdateData(plat::fw::FALSE);
  return TRUE;
}

void CMoveInfectedDlg::OnOtherDir() {
  CFindDirDlg find;
  if (find.DoModal() != ui::IDOK) return;
  // The choice holds for this program run; the registry keeps the stored one.
  g_scanRun.options.SetMoveDirectory(g_chosenPath);
  m_question = ScanString(kIdsMoveQuestion) + g_chosenPath + "?";
  UpdateData(plat::fw::FALSE);
}

// ---- Delete infected files ----

CDeleteInfectedDlg::CDeleteInfectedDlg() : CDialog(kDeleteInfectedDlgTemplate, nullptr) {}

BOOL CDeleteInfectedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(ScanString(kIdsDeleteTitle));
  SetDlgItemText(kIdcDeleteFirstLine, ScanString(kIdsVirusDetected));
  SetDlgItemText(kIdcDeleteQuestion, ScanString(kIdsDeleteQuestion));
  SetDlgItemText(ui::IDCANCEL, ScanString(kIdsCancel));
  return TRUE;
}

}  // namespace qtx
