// Objects, message maps, command updates, texts and windows of the framework.
#include "platform/fw/wnd.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/bounded.h"
#include "platform/fw/app.h"

namespace plat::fw {

// ---- objects ----

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};
const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Follows the base links and compares addresses, not names. A class counts as derived from itself,
// and a null base gives false because the walk stops before comparing null.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

// ---- message maps ----

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root of every chain: no entries but the end marker, and a null base that stops the search
  // loops. Maps link to their base through a function, so a map is built when first asked for and
  // does not depend on the order in which source files are initialized.
  static const MessageEntry entries[] = {{MessageEntry::kEnd, 0, 0, 0, nullptr}};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

// Searches this object's maps from the most derived class to the base, and the first matching
// entry decides. Its thunk's result is returned as it is, so a base class's entry for the same id
// is not tried afterwards. Overrides can add further targets to the route.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* pExtra) {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const MessageEntry* e = map->entries; e->kind != MessageEntry::kEnd; ++e) {
      // The range includes both ends; an entry for a single id has the same value in both.
      if (id < e->firstId || id > e->lastId) continue;
      Lresult r = 0;
      if (code == CN_UPDATE_COMMAND_UI) {
        if (e->kind == MessageEntry::kUpdateUi) return e->thunk(this, id, reinterpret_cast<Lparam>(pExtra), &r);
      } else if (code == CN_HAS_HANDLER) {
        // Answers without running the handler. Only command entries count here, not control
        // notifications.
        if (e->kind == MessageEntry::kCommand) return TRUE;
      } else if (e->kind == MessageEntry::kCommand && code == CN_COMMAND) {
        return e->thunk(this, id, 0, &r);
      } else if (e->kind == MessageEntry::kControl && static_cast<int>(e->message) == code) {
        // Control entries are compared by notification code. An entry whose code is 0 also matches
        // CN_COMMAND, in which case the order in the table decides between it and a command entry.
        return e->thunk(this, id, 0, &r);
      }
    }
  }
  return FALSE;
}

// Same search order as OnCmdMsg, but by message number alone. The first entry for the message ends
// the search, whatever its thunk returns.
bool CCmdTarget::DispatchMapMessage(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const MessageEntry* e = map->entries; e->kind != MessageEntry::kEnd; ++e) {
      if (e->kind == MessageEntry::kMessage && e->message == msg) return e->thunk(this, wp, lp, result);
    }
  }
  return false;
}

// ---- command updates ----

void CCmdUI::Enable(BOOL on) {
  // Tells DoUpdate that the state has been decided, so that its default does not overwrite it.
  m_bEnableChanged = true;
  // Menu items are addressed by position, tool bar buttons by command id, so m_nIndex must be
  // right for a menu and m_nID for a bar.
  if (m_pMenu) ui::EnableMenuItem(m_pMenu, m_nIndex, ui::MF_BYPOSITION | (on ? ui::MF_ENABLED : ui::MF_GRAYED));
  if (m_pOther) ui::Send(m_pOther, ui::TB_ENABLEBUTTON, m_nID, ui::MakeLong(on ? 1 : 0, 0));
}

void CCmdUI::SetCheck(int check) {
  // A check value other than 0 counts as checked, so 2 looks the same as 1.
  if (m_pMenu) ui::CheckMenuItem(m_pMenu, m_nIndex, ui::MF_BYPOSITION | (check ? ui::MF_CHECKED : ui::MF_UNCHECKED));
  if (m_pOther) ui::Send(m_pOther, ui::TB_CHECKBUTTON, m_nID, ui::MakeLong(check ? 1 : 0, 0));
}

void CCmdUI::SetText(const char* text) {
  if (!m_pMenu) return;
  // ModifyMenu sets the item's state along with its text, so the check and grey bits are read
  // first and passed on again. Tool bars are left alone.
  uint32_t state = ui::GetMenuState(m_pMenu, m_nIndex, ui::MF_BYPOSITION);
  ui::ModifyMenu(m_pMenu, m_nIndex, ui::MF_BYPOSITION | (state & (ui::MF_CHECKED | ui::MF_GRAYED)), m_nID, text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  // The same object may be used for one item after another, and a flag left from the last item
  // would suppress the default for this one.
  m_bEnableChanged = false;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
  // Without an update handler an item is enabled exactly when some command handler exists.
  if (!handled && disableIfNoHandler && !m_bEnableChanged) Enable(target->OnCmdMsg(m_nID, CN_HAS_HANDLER, nullptr));
  return handled;
}

// ---- texts ----

void CString::Format(const char* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  va_list b;
  // The first vsnprintf uses up its argument list, so the second pass needs a copy made before it.
  va_copy(b, a);
  int n = std::vsnprintf(nullptr, 0, fmt, a);
  va_end(a);
  // A negative length means that formatting failed; the string is then left empty.
  if (n < 0) {
    va_end(b);
    clear();
    return;
  }
  // The extra character is room for the terminating zero, which resize cuts off again: "%d" with
  // 42 gives n = 2, a buffer of 3 and a result of 2 characters.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, b);
  va_end(b);
  out.resize(static_cast<size_t>(n));
  // The result is built in a separate buffer, so an argument may point into this very string.
  assign(out);
}

// The old contents are replaced in either case; the return value tells a missing string from one
// that is empty.
BOOL CString::LoadString(UINT id) {
  bool found = false;
  assign(ui::LoadString(AfxGetResourceHandle(), static_cast<int>(id), &found));
  return found;
}

void CString::MakeUpper() {
  // toupper is undefined for negative values other than EOF, so the character passes through
  // unsigned char first.
  for (char& c : *this) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CDC::FillSolidRect(const ui::Rect& r, ui::Color c) {
  // The brush exists for this one call and is released right after the fill.
  ui::GdiObject b = ui::CreateSolidBrush(c);
  ui::FillRect(m_hDC, r, b);
  ui::DeleteObject(b);
}

// ---- windows ----

IMPLEMENT_DYNAMIC(CWnd, CObject)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// The lock guards the three maps. permanent holds objects that belong to others and have been
// attached to a window; temporary owns plain wrappers for windows without such an object;
// systemMenus keeps the menus GetSystemMenu has built.
struct Handles {
  std::mutex mu;
  std::map<Hwnd, CWnd*> permanent;
  std::map<Hwnd, std::unique_ptr<CWnd>> temporary;
  std::map<Hwnd, ui::Menu> systemMenus;
};
// The maps are not destroyed at exit, so a window object with static lifetime can still detach
// itself in its destructor.
Handles& H() {
  static Handles* h = new Handles;
  return *h;
}

// The object whose window is being created on this thread (attached at WM_NCCREATE).
thread_local CWnd* t_creating = nullptr;

}  // namespace

// Takes the object out of the handle map but does not destroy the window, which may outlive it.
CWnd::~CWnd() {
  if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandlePermanent(Hwnd h) {
  std::lock_guard<std::mutex> lk(H().mu);
  auto it = H().permanent.find(h);
  return it == H().permanent.end() ? nullptr : it->second;
}

// Prefers the attached object and otherwise returns a wrapper kept in the map. The wrapper belongs
// to the map, so callers must not delete it or hold on to it once the window may be gone.
CWnd* CWnd::FromHandle(Hwnd h) {
  if (!h) return nullptr;
  // This lookup takes the lock itself, so it has to come before the lock below: the mutex is not
  // recursive.
  if (CWnd* w = FromHandlePermanent(h)) return w;
  std::lock_guard<std::mutex> lk(H().mu);
  // Wrappers of windows that are gone are dropped as new ones are made.
  for (auto it = H().temporary.begin(); it != H().temporary.end();) {
    if (ui::IsWindow(it->first)) {
      ++it;
      continue;
    }
    it->second->m_hWnd = 0;  // its destructor must not detach: that takes the lock held here
    it = H().temporary.erase(it);
  }
  auto& slot = H().temporary[h];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = h;
  }
  return slot.get();
}

BOOL CWnd::Attach(Hwnd h) {
  // An object stands for one window at a time, so it must be detached before it can take another
  // handle.
  if (!h || m_hWnd) return FALSE;
  std::lock_guard<std::mutex> lk(H().mu);
  m_hWnd = h;
  H().permanent[h] = this;
  H().temporary.erase(h);
  return TRUE;
}

// Gives the handle back and leaves the window alive, now without this object. A second call
// returns 0.
Hwnd CWnd::Detach() {
  Hwnd h = m_hWnd;
  if (!h) return 0;
  {
    std::lock_guard<std::mutex> lk(H().mu);
    auto it = H().permanent.find(h);
    // The entry goes only if it points to this object; another object may be registered for the
    // handle.
    if (it != H().permanent.end() && it->second == this) H().permanent.erase(it);
  }
  // A subclassed window gets its earlier procedure back if it still exists. The lock has been
  // released by now.
  if (m_oldProc && ui::IsWindow(h)) ui::SetWindowProc(h, m_oldProc);
  m_oldProc = nullptr;
  m_hWnd = 0;
  return h;
}

BOOL CWnd::SubclassWindow(Hwnd h) {
  // Attaching comes first, so that FrameworkProc can find the object as soon as it is installed.
  if (!Attach(h)) return FALSE;
  m_oldProc = ui::SetWindowProc(h, FrameworkProc);
  // If the window already used FrameworkProc, keeping it as the old procedure would make
  // DefWindowProc call back into it without end.
  if (m_oldProc == FrameworkProc) m_oldProc = nullptr;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // If the item yields no handle, Attach refuses the 0 and the result is FALSE.
  return parent ? SubclassWindow(ui::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

// Overrides may change the creation parameters or return FALSE to stop the creation. Without a
// class name the window gets one whose procedure is FrameworkProc.
BOOL CWnd::PreCreateWindow(ui::CreateParams& cs) {
  if (cs.cls.empty()) {
    cs.cls = "AfxWnd";
    ui::WindowClass c;
    c.name = cs.cls;
    c.proc = FrameworkProc;
    ui::RegisterClass(c);
  }
  return TRUE;
}

// The object is handed over through t_creating: the first message that reaches FrameworkProc
// during CreateWindow attaches it, so even the earliest messages go to this object.
BOOL CWnd::CreateEx(const ui::CreateParams& p) {
  ui::CreateParams cs = p;
  if (!PreCreateWindow(cs)) return FALSE;
  t_creating = this;
  Hwnd h = ui::CreateWindow(cs);
  // FrameworkProc clears the pointer when it takes the object. If it is still set, the window's
  // class has a procedure of its own and the window is subclassed below.
  bool attached = t_creating == nullptr;
  t_creating = nullptr;
  if (!h) return FALSE;
  // A predefined control keeps its own procedure behind ours.
  if (!attached) SubclassWindow(h);
  return TRUE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ui::DestroyWindow(m_hWnd) : FALSE; }

Lresult CWnd::FrameworkProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp) {
  CWnd* w = FromHandlePermanent(h);
  if (!w && t_creating) {
    w = t_creating;
    // Cleared before the message is handled, so that a window created by a handler is not mistaken
    // for this one.
    t_creating = nullptr;
    w->Attach(h);
  }
  if (!w) return ui::DefWindowProc(h, msg, wp, lp);
  w->EnterProc();
  Lresult r = w->WindowProc(msg, wp, lp);
  // LeaveProc may end in PostNcDestroy, where an override can delete the object, so the result is
  // already in r and w is not used afterwards.
  w->LeaveProc(msg);
  return r;
}

// PostNcDestroy has to wait until the outermost call has returned. If a command handler destroys
// its own window, WM_NCDESTROY runs at nesting 2 and leaves 1, so only the flag is set; the
// command's own return reaches 0 and makes the call.
void CWnd::LeaveProc(uint32_t msg) {
  --m_nesting;
  if (msg == ui::WM_NCDESTROY) {
    Detach();
    m_ncDestroyed = true;
  }
  if (m_ncDestroyed && m_nesting == 0) {
    // Reset first, because the object may no longer exist after PostNcDestroy.
    m_ncDestroyed = false;
    PostNcDestroy();
  }
}

Lresult CWnd::WindowProc(uint32_t msg, Wparam wp, Lparam lp) {
  // Handlers can cause further messages to the same object. Saving and restoring the current
  // message lets Default pass on the right one after such a nested call.
  Current saved = m_current;
  m_current = Current{msg, wp, lp};
  Lresult r = 0;
  if (!OnWndMsg(msg, wp, lp, &r)) r = DefWindowProc(msg, wp, lp);
  m_current = saved;
  return r;
}

Lresult CWnd::DefWindowProc(uint32_t msg, Wparam wp, Lparam lp) {
  // A subclassed control falls back to its original procedure and so keeps its built-in behaviour.
  if (m_oldProc) return ui::CallWindowProc(m_oldProc, m_hWnd, msg, wp, lp);
  return ui::DefWindowProc(m_hWnd, msg, wp, lp);
}

Lresult CWnd::Default() { return DefWindowProc(m_current.msg, m_current.wp, m_current.lp); }

// Commands and notifications have their own routes and do not reach the message entries. For other
// messages the map goes first, so a WM_DRAWITEM handler there takes precedence over the control's
// DrawItem.
bool CWnd::OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) {
  if (msg == ui::WM_COMMAND) {
    if (!OnCommand(wp, lp)) return false;
    *result = 0;
    return true;
  }
  if (msg == ui::WM_NOTIFY) return OnNotify(wp, lp, result);
  if (DispatchMapMessage(msg, wp, lp, result)) return true;
  if (msg == ui::WM_DRAWITEM) {
    // Owner drawing goes to the control's own object.
    auto* di = reinterpret_cast<ui::DrawItem*>(lp);
    if (CWnd* ctl = di ? FromHandlePermanent(di->hwndItem) : nullptr) {
      ctl->DrawItem(di);
      *result = 1;
      return true;
    }
  }
  return false;
}

BOOL CWnd::OnCommand(Wparam wp, Lparam lp) {
  UINT id = ui::LoWord(wp);
  int code = static_cast<int>(ui::HiWord(wp));
  // Code 1 from a control is its notification (LBN_SELCHANGE, CBN_SELCHANGE) when a handler
  // takes it as one; otherwise, as from an accelerator, a command.
  if (code == 1) {
    if (lp != 0 && OnCmdMsg(id, code, nullptr)) return TRUE;
    code = CN_COMMAND;
  }
  return OnCmdMsg(id, code, nullptr);
}

BOOL CWnd::OnNotify(Wparam, Lparam lp, Lresult* result) {
  auto* nh = reinterpret_cast<ui::NotifyHeader*>(lp);
  if (!nh) return FALSE;
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const MessageEntry* e = map->entries; e->kind != MessageEntry::kEnd; ++e) {
      // The code is stored unsigned in the entry and compared as int, which lets negative
      // notification codes match.
      if (e->kind == MessageEntry::kNotify && static_cast<int>(e->message) == nh->code && nh->idFrom >= e->firstId &&
          nh->idFrom <= e->lastId) {
        *result = 0;
        return e->thunk(this, 0, lp, result);
      }
    }
  }
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(ui::Msg*) { return FALSE; }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(ui::GetDlgItem(m_hWnd, id)); }

int CWnd::GetDlgItemText(int id, CString& out) const {
  out = ui::GetDlgItemText(m_hWnd, id);
  return out.GetLength();
}

UINT CWnd::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const {
  bool good = false;
  int v = ui::GetDlgItemInt(m_hWnd, id, &good, isSigned != 0);
  // ok may be null. A negative number comes back as its unsigned form, so a signed caller casts
  // it: -5 survives the round trip.
  if (ok) *ok = good;
  return static_cast<UINT>(v);
}

// The menu is built on first request and then kept per window, so items a caller adds stay. With
// revert the old menu is destroyed and a fresh one built at once, but the result is 0.
ui::Menu CWnd::GetSystemMenu(BOOL revert) const {
  std::lock_guard<std::mutex> lk(H().mu);
  ui::Menu& m = H().systemMenus[m_hWnd];
  if (revert && m) {
    ui::DestroyMenu(m);
    m = 0;
  }
  if (!m) {
    m = ui::CreatePopupMenu();
    ui::AppendMenu(m, ui::MF_STRING, ui::SC_RESTORE, "&Restore");
    ui::AppendMenu(m, ui::MF_STRING, ui::SC_MOVE, "&Move");
    ui::AppendMenu(m, ui::MF_STRING, ui::SC_SIZE, "&Size");
    ui::AppendMenu(m, ui::MF_STRING, ui::SC_MINIMIZE, "Mi&nimize");
    ui::AppendMenu(m, ui::MF_STRING, ui::SC_MAXIMIZE, "Ma&ximize");
    ui::AppendMenu(m, ui::MF_SEPARATOR, 0, "");
    ui::AppendMenu(m, ui::MF_STRING, ui::SC_CLOSE, "&Close");
  }
  return revert ? 0 : m;
}

BOOL CWnd::ModifyStyle(UINT remove, UINT add) {
  UINT old = GetStyle();
  // Bits are removed before others are added, so a bit in both arguments ends up set: old 6,
  // remove 2, add 1 gives 5. An unchanged style returns FALSE and does not touch the window.
  UINT now = (old & ~remove) | add;
  if (now == old) return FALSE;
  ui::SetStyle(m_hWnd, now);
  return TRUE;
}

int CWnd::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  // An empty caption becomes the application's name; without an application object it stays empty.
  CString title = caption.empty() && AfxGetApp() ? AfxGetApp()->m_pszAppName : CString(std::string(caption));
  return ui::MessageBox(m_hWnd, text, title, type);
}

// TRUE moves the controls' contents into the members, FALSE the members into the controls. The
// result is FALSE when the exchange was marked as failed.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFail;
}

void CWnd::SetIcon(ui::Icon icon, BOOL big) { SendMessage(ui::WM_SETICON, big ? 1 : 0, static_cast<Lparam>(icon)); }

Lresult CWnd::OnCtlColorMsg_(Wparam wp, Lparam lp) {
  CDC dc(static_cast<ui::Dc>(wp));
  // The thunk passes only wp and lp, so the message number comes from m_current, which WindowProc
  // set. The control kind is its distance from the first message of the group.
  UINT type = m_current.msg - ui::WM_CTLCOLORMSGBOX;
  return static_cast<Lresult>(OnCtlColor(&dc, FromHandle(static_cast<Hwnd>(lp)), type));
}

// ---- control wrappers ----

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  ui::Module m = AfxGetResourceHandle();
  m_bitmap = ui::LoadBitmap(m, static_cast<int>(up));
  // The id 0 means that the button has no picture for that state and DrawItem keeps the one chosen
  // so far. Only the normal picture decides the result.
  m_bitmapSel = down ? ui::LoadBitmap(m, static_cast<int>(down)) : 0;
  m_bitmapFocus = focus ? ui::LoadBitmap(m, static_cast<int>(focus)) : 0;
  m_bitmapDisabled = disabled ? ui::LoadBitmap(m, static_cast<int>(disabled)) : 0;
  return m_bitmap != 0;
}

// Only ties the object to the dialog item; the pictures come from LoadBitmaps.
BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) { return SubclassDlgItem(id, parent); }

void CBitmapButton::DrawItem(ui::DrawItem* di) {
  ui::Bitmap b = m_bitmap;
  // Later tests override earlier ones: disabled wins over selected, and focus counts only while
  // the button is not selected.
  if ((di->itemState & ui::ODS_SELECTED) && m_bitmapSel) b = m_bitmapSel;
  if ((di->itemState & ui::ODS_FOCUS) && m_bitmapFocus && !(di->itemState & ui::ODS_SELECTED)) b = m_bitmapFocus;
  if ((di->itemState & ui::ODS_DISABLED) && m_bitmapDisabled) b = m_bitmapDisabled;
  ui::Dc mem = ui::CreateCompatibleDC(di->dc);
  ui::GdiObject obj = ui::CreateBitmapObject(b, di->rcItem.Width(), di->rcItem.Height());
  ui::SelectObject(mem, obj);
  ui::BitBlt(di->dc, 0, 0, di->rcItem.Width(), di->rcItem.Height(), mem, 0, 0, ui::SRCCOPY);
  // The memory context goes first, because the bitmap is still selected into it and GDI does not
  // delete a selected bitmap.
  ui::DeleteDC(mem);
  ui::DeleteObject(obj);
}

int CTabCtrl::InsertItem(int i, const char* text) {
  ui::TabItem it;
  it.mask = ui::TCIF_TEXT;
  it.text = text ? text : "";
  return static_cast<int>(SendMessage(ui::TCM_INSERTITEM, static_cast<Wparam>(i), reinterpret_cast<Lparam>(&it)));
}

int CListCtrl::InsertColumn(int i, const char* heading, int fmt, int width) {
  ui::ListViewColumn c;
  // A negative width leaves the width flag out of the mask, so the control ignores cx and uses its
  // own default.
  c.mask = ui::LVCF_TEXT | ui::LVCF_FMT | (width >= 0 ? ui::LVCF_WIDTH : 0);
  c.text = heading ? heading : "";
  c.fmt = fmt;
  c.cx = width;
  return static_cast<int>(SendMessage(ui::LVM_INSERTCOLUMN, static_cast<Wparam>(i), reinterpret_cast<Lparam>(&c)));
}

int CListCtrl::InsertItem(int i, const char* text, int image) {
  ui::ListViewItem it;
  it.mask = ui::LVIF_TEXT | ui::LVIF_IMAGE;
  it.item = i;
  it.text = text ? text : "";
  it.image = image;
  return static_cast<int>(SendMessage(ui::LVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&it)));
}

// The row travels in wParam and the column in the structure, unlike SetItemData, which puts the
// row in the structure.
BOOL CListCtrl::SetItemText(int i, int sub, const char* text) {
  ui::ListViewItem it;
  it.subItem = sub;
  it.text = text ? text : "";
  return static_cast<BOOL>(SendMessage(ui::LVM_SETITEMTEXT, static_cast<Wparam>(i), reinterpret_cast<Lparam>(&it)));
}

BOOL CListCtrl::SetItemData(int i, uintptr_t d) {
  ui::ListViewItem it;
  it.mask = ui::LVIF_PARAM;
  it.item = i;
  it.param = static_cast<Lparam>(d);
  return static_cast<BOOL>(SendMessage(ui::LVM_SETITEM, 0, reinterpret_cast<Lparam>(&it)));
}

uintptr_t CListCtrl::GetItemData(int i) const {
  ui::ListViewItem it;
  it.mask = ui::LVIF_PARAM;
  it.item = i;
  // The control writes its answer into the structure, so the value is read from it and not from
  // the message's result.
  SendMessage(ui::LVM_GETITEM, 0, reinterpret_cast<Lparam>(&it));
  return static_cast<uintptr_t>(it.param);
}

BOOL CListCtrl::SetItemState(int i, UINT state, UINT mask) {
  ui::ListViewItem it;
  it.state = state;
  // The mask selects the bits to change: with mask 3 and state 1, bit 0 is set, bit 1 is cleared
  // and the rest stay.
  it.stateMask = mask;
  return static_cast<BOOL>(SendMessage(ui::LVM_SETITEMSTATE, static_cast<Wparam>(i), reinterpret_cast<Lparam>(&it)));
}

CImageList* CListCtrl::SetImageList(CImageList* il, int which) {
  // A null list sends 0 as the handle. The function's own result is null in either case.
  SendMessage(ui::LVM_SETIMAGELIST, static_cast<Wparam>(which), il ? static_cast<Lparam>(il->m_hImageList) : 0);
  return nullptr;
}

ui::TreeItem CTreeCtrl::InsertItem(const char* text, int image, int selImage, ui::TreeItem parent, ui::TreeItem after) {
  ui::TreeInsert ins;
  ins.parent = parent;
  // The new item goes under parent, behind the sibling given by after.
  ins.after = after;
  ins.item.mask = ui::TVIF_TEXT | ui::TVIF_IMAGE | ui::TVIF_SELECTEDIMAGE;
  ins.item.text = text ? text : "";
  ins.item.image = image;
  ins.item.selectedImage = selImage;
  return static_cast<ui::TreeItem>(SendMessage(ui::TVM_INSERTITEM, 0, reinterpret_cast<Lparam>(&ins)));
}

BOOL CTreeCtrl::SetItemData(ui::TreeItem i, uintptr_t d) {
  ui::TreeItemData it;
  it.mask = ui::TVIF_PARAM;
  it.item = i;
  // The value is stored as it is and handed back by GetItemData; a pointer kept here is not owned
  // by the tree.
  it.param = static_cast<Lparam>(d);
  return static_cast<BOOL>(SendMessage(ui::TVM_SETITEM, 0, reinterpret_cast<Lparam>(&it)));
}

uintptr_t CTreeCtrl::GetItemData(ui::TreeItem i) const {
  ui::TreeItemData it;
  it.mask = ui::TVIF_PARAM;
  it.item = i;
  SendMessage(ui::TVM_GETITEM, 0, reinterpret_cast<Lparam>(&it));
  return static_cast<uintptr_t>(it.param);
}

CImageList* CTreeCtrl::SetImageList(CImageList* il, int which) {
  SendMessage(ui::TVM_SETIMAGELIST, static_cast<Wparam>(which), il ? static_cast<Lparam>(il->m_hImageList) : 0);
  return nullptr;
}

}  // namespace plat::fw
