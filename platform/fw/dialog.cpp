// Dialogs, dialog data exchange and property sheets.
#include <algorithm>

#include "platform/fw/app.h"
#include "platform/fw/wnd.h"

namespace plat::fw {

// ---- dialogs ----

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(ui::IDOK, OnOK)
  ON_COMMAND(ui::IDCANCEL, OnCancel)
END_MESSAGE_MAP()

intptr_t FrameworkDlgProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  // The creating call passes the object's address as the init parameter, which arrives here as lp.
  // Attaching the handle now lets the lookup below find the object for this message and the ones
  // after it.
  if (msg == ui::WM_INITDIALOG && lp) {
    CWnd* owner = reinterpret_cast<CWnd*>(lp);
    if (!owner->m_hWnd) owner->Attach(h);
  }
  CWnd* w = CWnd::FromHandlePermanent(h);
  // Messages that come before WM_INITDIALOG have no object yet; 0 reports them as not handled.
  if (!w) return 0;
  // A handler may cause another message to the same window before it returns, so the outer message
  // is kept here and put back afterwards.
  CWnd::Current saved = w->m_current;
  w->m_current = CWnd::Current{msg, wp, lp};
  w->EnterProc();
  Lresult r = 0;
  bool handled = w->OnWndMsg(msg, wp, lp, &r);
  w->m_current = saved;
  w->LeaveProc(msg);
  // From LeaveProc on, w is not touched; the rest works from locals and the handle. For
  // WM_NCDESTROY the window is going away, so no result is stored in it.
  if (msg == ui::WM_NCDESTROY) return 0;
  if (!handled) return 0;
  // These messages answer through the procedure's return value.
  if (msg == ui::WM_INITDIALOG || (msg >= ui::WM_CTLCOLORMSGBOX && msg <= ui::WM_CTLCOLORSTATIC) ||
      msg == ui::WM_COMPAREITEM)
    return r;
  // For other messages the return value only says "handled", so the real result is stored with the
  // dialog.
  ui::SetDialogResult(h, r);
  return 1;
}

// WM_INITDIALOG goes straight to OnInitDialog instead of through CWnd, and FrameworkDlgProc hands
// its result back directly.
bool CDialog::OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) {
  if (msg == ui::WM_INITDIALOG) {
    *result = OnInitDialog();
    return true;
  }
  return CWnd::OnWndMsg(msg, wp, lp, result);
}

// The template id is taken from m_nIDHelp, so that field must hold it before the call. Passing
// this as the init parameter is what lets FrameworkDlgProc bind the window to the object.
intptr_t CDialog::DoModal() {
  ui::Module m = m_module ? m_module : AfxGetResourceHandle();
  Hwnd owner = m_pParentWnd ? m_pParentWnd->m_hWnd : 0;
  return ui::DialogBox(m, static_cast<int>(m_nIDHelp), owner, FrameworkDlgProc, reinterpret_cast<Lparam>(this));
}

// The modeless counterpart of DoModal: it returns once the window is made, so the object must
// outlive the call. A null parent keeps the one set earlier.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  if (parent) m_pParentWnd = parent;
  ui::Module m = m_module ? m_module : AfxGetResourceHandle();
  Hwnd owner = m_pParentWnd ? m_pParentWnd->m_hWnd : 0;
  return ui::CreateDialog(m, static_cast<int>(templateId), owner, FrameworkDlgProc, reinterpret_cast<Lparam>(this)) != 0;
}

void CDialog::EndDialog(intptr_t result) { ui::EndDialog(m_hWnd, result); }

// Fills the controls from the members. An override that does not call this has to load the
// controls itself.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When an exchange or check fails, the dialog stays open so that the user can correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(ui::IDOK);
}

void CDialog::OnCancel() { EndDialog(ui::IDCANCEL); }

// The Tab key is posted, not sent, so the focus has not moved yet when this returns.
void CDialog::NextDlgCtrl() const { ui::Post(ui::GetFocus(), ui::WM_KEYDOWN, ui::VK_TAB); }

// The help id is ignored. Before there is an application object the title is empty.
int AfxMessageBox(std::string_view text, UINT type, UINT) {
  CString title = AfxGetApp() ? AfxGetApp()->m_pszAppName : CString();
  return ui::MessageBox(0, text, title, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
  CString s;
  s.LoadString(stringId);
  return AfxMessageBox(s, type, helpId);
}

// ---- data exchange ----

Hwnd CDataExchange::PrepareCtrl(int id) {
  // Remembered for Fail and for the DDV checks, which are given no control id of their own.
  m_idLastControl = id;
  return ui::GetDlgItem(m_pDlgWnd->m_hWnd, id);
}

// Failure is a flag, not an exception: the calls that follow still run but return at once through
// Skip. The focus goes to the control prepared last.
void CDataExchange::Fail() {
  m_bFail = true;
  if (Hwnd c = ui::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) ui::SetFocus(c);
}

namespace {

// Each exchange stops once one has failed, as the first failure aborts the rest.
bool Skip(CDataExchange* dx) { return dx->m_bFail; }

// Loading shows the value and cannot fail. Saving assigns only after a successful parse, so a bad
// entry leaves the variable as it was; a missing control counts as a bad entry too.
template <class T>
void TextNumber(CDataExchange* dx, int id, T& value, bool isSigned, const char* complaint) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ui::SetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, static_cast<int>(value), isSigned);
    return;
  }
  bool ok = false;
  int v = ui::GetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, &ok, isSigned);
  if (!c || !ok) {
    AfxMessageBox(complaint, ui::MB_ICONEXCLAMATION);
    dx->Fail();
    return;
  }
  value = static_cast<T>(v);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = ui::GetWindowText(c);
  } else {
    ui::SetWindowText(c, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) { TextNumber(dx, id, value, true, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, long& value) { TextNumber(dx, id, value, true, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  TextNumber(dx, id, value, false, "Please enter a positive integer.");
}

// The raw check state is carried over in both directions, not reduced to a yes or no.
void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(ui::Send(c, ui::BM_GETCHECK));
  } else {
    ui::Send(c, ui::BM_SETCHECK, static_cast<Wparam>(value));
  }
}

// The id names the first button of a group, and the value is the position of the checked button
// among the group's radio buttons. With children radio A, a label, radio B, then radio C with
// WS_GROUP, A is 0, B is 1 and C ends the walk. Saving with nothing checked gives -1; loading -1
// clears them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (Skip(dx)) return;
  Hwnd first = dx->PrepareCtrl(id);
  std::vector<Hwnd> sib = ui::Children(dx->m_pDlgWnd->m_hWnd);
  auto it = std::find(sib.begin(), sib.end(), first);
  if (it == sib.end()) return;
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (auto at = it; at != sib.end(); ++at) {
    // The first button usually carries WS_GROUP itself, so only a later one ends the group.
    if (at != it && (ui::GetStyle(*at) & ui::WS_GROUP)) break;
    uint32_t kind = ui::GetStyle(*at) & ui::BS_TYPEMASK;
    // Other controls between the buttons are passed over without using up an index.
    if (kind != ui::BS_RADIOBUTTON && kind != ui::BS_AUTORADIOBUTTON) continue;
    if (dx->m_bSaveAndValidate) {
      if (ui::Send(*at, ui::BM_GETCHECK) == ui::BST_CHECKED) value = index;
    } else {
      // Each button of the group is set, not just the chosen one, so that an earlier check does
      // not remain.
      ui::Send(*at, ui::BM_SETCHECK, index == value ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(ui::Send(c, ui::CB_GETCURSEL));
  } else {
    ui::Send(c, ui::CB_SETCURSEL, static_cast<Wparam>(index));
  }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = ui::GetWindowText(c);
    return;
  }
  Lparam text = reinterpret_cast<Lparam>(value.c_str());
  // Loading first looks for the string in the list. If it is not there, a combo box with an edit
  // field shows it as text; a drop-down list has no such field and is left alone.
  if (ui::Send(c, ui::CB_SELECTSTRING, static_cast<Wparam>(-1), text) == ui::CB_ERR &&
      (ui::GetStyle(c) & 0x3) != ui::CBS_DROPDOWNLIST) {
    ui::SetWindowText(c, value);
  }
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    int i = static_cast<int>(ui::Send(c, ui::LB_GETCURSEL));
    // A negative index means that nothing is selected, which is saved as an empty string.
    value = i >= 0 ? ui::ListBoxText(c, i) : std::string();
  } else if (value.empty() ||
             ui::Send(c, ui::LB_SELECTSTRING, static_cast<Wparam>(-1), reinterpret_cast<Lparam>(value.c_str())) == ui::LB_ERR) {
    // Reached for an empty value, without any search, or for a string the list does not have; -1
    // removes the selection.
    ui::Send(c, ui::LB_SETCURSEL, static_cast<Wparam>(-1));
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  if (Skip(dx)) return;
  Hwnd c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(ui::Send(c, ui::LB_GETCURSEL));
  } else {
    ui::Send(c, ui::LB_SETCURSEL, static_cast<Wparam>(index));
  }
}

// Binds the control on the first pass, whichever direction that is; later passes find the window
// already attached and do nothing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (Skip(dx) || control.m_hWnd) return;
  control.SubclassWindow(dx->PrepareCtrl(id));
}

// Call it right after the DDX call for the same control, since both the limit and Fail use the
// last prepared id. Loading limits what can be typed; saving checks the length, so with a maximum
// of 10, 10 characters pass and 11 fail.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (Skip(dx)) return;
  if (!dx->m_bSaveAndValidate) {
    ui::SendDlgItemMessage(dx->m_pDlgWnd->m_hWnd, dx->m_idLastControl, ui::EM_LIMITTEXT, static_cast<Wparam>(maxChars));
    return;
  }
  if (value.GetLength() > maxChars) {
    CString s;
    s.Format("Please enter no more than %d characters.", maxChars);
    AfxMessageBox(s, ui::MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

// Both bounds are allowed values. Loading is not checked, so an initial value outside the range is
// shown without complaint. On failure, a value the DDX call has already stored is not put back.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
  if (Skip(dx) || !dx->m_bSaveAndValidate) return;
  if (value < minVal || value > maxVal) {
    CString s;
    s.Format("Please enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(s, ui::MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

// ---- property sheets ----

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_nIDTemplate(templateId) {
  // Without a caption id the caption stays empty, and the sheet then labels the tab with the
  // template's title.
  if (captionId) m_strCaption.LoadString(captionId);
}

void CPropertyPage::SetModified(BOOL changed) {
  // The sheet sets m_pSheet when it opens and clears it when it is destroyed, so calls outside
  // that time have no effect.
  if (m_pSheet && m_pSheet->m_hWnd) ui::EnableWindow(ui::GetDlgItem(m_pSheet->m_hWnd, CPropertySheet::kApplyId), changed != 0);
}

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_COMMAND(ui::IDOK, OnOK)
  ON_COMMAND(ui::IDCANCEL, OnCancel)
  ON_COMMAND(CPropertySheet::kApplyId, OnApplyNow)
  ON_COMMAND(ui::IDHELP, OnHelp)
  ON_NOTIFY(ui::TCN_SELCHANGING, CPropertySheet::kTabId, OnTabChanging)
  ON_NOTIFY(ui::TCN_SELCHANGE, CPropertySheet::kTabId, OnTabChanged)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent), m_nStartPage(selectPage) {}

namespace {

// The area of the pages inside the tab control, in dialog units.
constexpr int kTabX = 4, kTabY = 4, kTabTop = 14, kMargin = 4;

}  // namespace

// Builds the sheet's template in memory around the largest page, in dialog units. For a largest
// page of 250 by 140, the tab control is 258 by 158 and the sheet 266 by 186. The buttons sit at y
// 168, with OK at x 50, Cancel at 104, Apply at 158 and Help at 212, ending 4 units from the right
// edge.
intptr_t CPropertySheet::DoModal() {
  ui::Module m = AfxGetResourceHandle();
  int cx = 100, cy = 60;
  for (CPropertyPage* p : m_pages) {
    if (const ui::DialogTemplate* t = ui::FindDialogTemplate(m, static_cast<int>(p->m_nIDTemplate))) {
      cx = std::max(cx, t->cx);
      cy = std::max(cy, t->cy);
    }
  }
  ui::DialogTemplate t;
  t.title = m_strCaption;
  int tabCx = cx + 2 * kMargin, tabCy = cy + kTabTop + kMargin;
  t.cx = tabCx + 2 * kTabX;
  t.cy = tabCy + kTabY + 24;
  t.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  int by = kTabY + tabCy + 6, bw = 50;
  // Tabs that do not fit one row wrap into more; the sheet makes room for them when it opens.
  t.items = {{kTabId, ui::kTabClass, "", kTabX, kTabY, tabCx, tabCy, ui::WS_TABSTOP | ui::TCS_MULTILINE, 0},
             {ui::IDOK, ui::kButtonClass, "OK", t.cx - 4 * (bw + 4), by, bw, 14, ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, 0},
             {ui::IDCANCEL, ui::kButtonClass, "Cancel", t.cx - 3 * (bw + 4), by, bw, 14, ui::WS_TABSTOP, 0},
             {kApplyId, ui::kButtonClass, "&Apply", t.cx - 2 * (bw + 4), by, bw, 14, ui::WS_TABSTOP | ui::WS_DISABLED, 0},
             {ui::IDHELP, ui::kButtonClass, "Help", t.cx - (bw + 4), by, bw, 14, ui::WS_TABSTOP, 0}};
  Hwnd owner = m_pParentWnd ? m_pParentWnd->m_hWnd : 0;
  Hwnd dlg = ui::CreateDialogIndirect(t, m, owner, FrameworkDlgProc, reinterpret_cast<Lparam>(this));
  if (!dlg) return -1;
  return ui::RunModalLoop(dlg);
}

bool CPropertySheet::OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) {
  // The order matters: the tabs go in first because their rows determine the room left for pages,
  // and the page area must be known before SetActivePage places the first page in it.
  if (msg == ui::WM_INITDIALOG) {
    m_tab.Attach(ui::GetDlgItem(m_hWnd, kTabId));
    for (CPropertyPage* p : m_pages) {
      CString caption = p->m_strCaption;
      if (caption.empty()) {
        if (const ui::DialogTemplate* t = ui::FindDialogTemplate(AfxGetResourceHandle(), static_cast<int>(p->m_nIDTemplate))) {
          caption = t->title;
        }
      }
      m_tab.InsertItem(m_tab.GetItemCount(), caption);
      p->m_pSheet = this;
    }
    MakeRoomForPages();
    // Clears the index left from an earlier run; otherwise SetActivePage could take the page for
    // already active and return without creating its window.
    m_active = -1;
    // A start page past the end becomes the last one: 7 with three pages opens index 2. With no
    // pages, SetActivePage's range check turns the index down.
    SetActivePage(static_cast<int>(std::min<size_t>(m_nStartPage, m_pages.size() - 1)));
    *result = TRUE;
    return true;
  }
  if (msg == ui::WM_DESTROY) {
    // Lets go of the tab control's handle and the pages' back pointers, as the page and tab
    // objects can outlive the window.
    m_tab.Detach();
    for (CPropertyPage* p : m_pages) p->m_pSheet = nullptr;
  }
  return CWnd::OnWndMsg(msg, wp, lp, result);
}

// The page area is what the tab control leaves under its rows of tabs; when the largest page
// does not fit it, the tab control and the sheet grow and the buttons move down.
void CPropertySheet::MakeRoomForPages() {
  int cy = 0;
  for (CPropertyPage* p : m_pages) {
    if (const ui::DialogTemplate* t = ui::FindDialogTemplate(AfxGetResourceHandle(), static_cast<int>(p->m_nIDTemplate))) {
      cy = std::max(cy, ui::DialogUnitsToPixelsY(t->cy));
    }
  }
  Hwnd tab = m_tab.m_hWnd;
  ui::Rect r = ui::GetWindowRect(tab);
  m_pageArea = r;
  m_tab.AdjustRect(FALSE, &m_pageArea);
  // If the tallest page needs 200 pixels and the area has 180, grow is 20: the tab control and the
  // sheet become 20 taller, the buttons move down 20 and the page area gains 20. Spare room is
  // never taken away.
  int grow = cy - m_pageArea.Height();
  if (grow <= 0) return;
  for (Hwnd c : ui::Children(m_hWnd)) {
    ui::Rect cr = ui::GetWindowRect(c);
    if (c == tab) {
      ui::MoveWindow(c, cr.left, cr.top, cr.Width(), cr.Height() + grow);
    } else if (cr.top >= r.bottom) {
      ui::MoveWindow(c, cr.left, cr.top + grow, cr.Width(), cr.Height());
    }
  }
  ui::Rect me = ui::GetWindowRect(m_hWnd);
  ui::MoveWindow(m_hWnd, me.left, me.top, me.Width(), me.Height() + grow);
  m_pageArea.bottom += grow;
}

// The outgoing page is asked first and can refuse through OnKillActive, in which case nothing has
// changed. Asking for the page already shown succeeds without validating it.
BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= static_cast<int>(m_pages.size())) return FALSE;
  if (index == m_active) return TRUE;
  if (m_active >= 0) {
    CPropertyPage* old = m_pages[m_active];
    if (!old->OnKillActive()) return FALSE;
    old->ShowWindow(ui::SW_HIDE);
  }
  CPropertyPage* page = m_pages[index];
  if (!page->m_hWnd) {
    // A page is made the first time it is shown.
    ui::Module m = AfxGetResourceHandle();
    const ui::DialogTemplate* t = ui::FindDialogTemplate(m, static_cast<int>(page->m_nIDTemplate));
    if (!t) return FALSE;
    // Works on a copy, so the page's own template keeps its style. As a child without WS_VISIBLE,
    // the page stays hidden until it has been positioned and OnSetActive has run.
    ui::DialogTemplate child = *t;
    child.style = (child.style & ~(ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE)) | ui::WS_CHILD;
    // FrameworkDlgProc attaches the window to the page object, so later visits find m_hWnd set and
    // reuse the window with its contents.
    Hwnd h = ui::CreateDialogIndirect(child, m, m_hWnd, FrameworkDlgProc, reinterpret_cast<Lparam>(page));
    if (!h) return FALSE;
    ui::MoveWindow(h, m_pageArea.left, m_pageArea.top, ui::DialogUnitsToPixelsX(t->cx), ui::DialogUnitsToPixelsY(t->cy));
  }
  m_active = index;
  m_tab.SetCurSel(index);
  page->OnSetActive();
  page->ShowWindow(ui::SW_SHOW);
  return TRUE;
}

void CPropertySheet::OnTabChanging(ui::NotifyHeader*, Lresult* result) {
  // Refuses the change when the page's data do not validate.
  *result = (m_active >= 0 && !m_pages[m_active]->OnKillActive()) ? TRUE : FALSE;
}

// Runs after the tab control has already moved its selection. With m_active at -1, SetActivePage
// neither validates nor hides the old page, which is why it is hidden here. If the wanted page
// cannot be shown, going back to the old one also resets the selected tab.
void CPropertySheet::OnTabChanged(ui::NotifyHeader*, Lresult* result) {
  int want = m_tab.GetCurSel();
  if (m_active >= 0) {
    m_pages[m_active]->ShowWindow(ui::SW_HIDE);
    int was = m_active;
    m_active = -1;  // validated by TCN_SELCHANGING already
    if (!SetActivePage(want)) SetActivePage(was);
  } else {
    SetActivePage(want);
  }
  *result = 0;
}

void CPropertySheet::OnOK() {
  // Only the active page needs the check here, since the others were checked when the user left
  // them. Pages never shown have no window and are skipped below.
  if (m_active >= 0 && !m_pages[m_active]->OnKillActive()) return;
  for (CPropertyPage* p : m_pages) {
    if (p->m_hWnd) p->OnOK();
  }
  EndDialog(ui::IDOK);
}

// Nothing is validated; the pages that were created are told before the sheet closes.
void CPropertySheet::OnCancel() {
  for (CPropertyPage* p : m_pages) {
    if (p->m_hWnd) p->OnCancel();
  }
  EndDialog(ui::IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
  if (m_active >= 0 && !m_pages[m_active]->OnKillActive()) return;
  for (CPropertyPage* p : m_pages) {
    if (p->m_hWnd) p->OnApply();
  }
  // The sheet stays open, and Apply is greyed until a page calls SetModified again.
  ui::EnableWindow(ui::GetDlgItem(m_hWnd, kApplyId), false);
}

void CPropertySheet::OnHelp() {
  // Sent on as a command so that the active page's own message map can answer it.
  if (CPropertyPage* p = GetActivePage()) p->SendMessage(ui::WM_COMMAND, ui::IDHELP, 0);
}

}  // namespace plat::fw
