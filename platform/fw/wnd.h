/*
 * Wraps window-system handles in objects: outgoing calls become ui functions or messages, and
 * incoming messages become virtual calls. A message enters through FrameworkProc or
 * FrameworkDlgProc, goes to the object for that window, and passes through OnWndMsg and the
 * message map to a typed handler, whose CWnd version falls back on Default(). m_hWnd links an
 * object to its window, so it must be set before the operations are of use. Dialogs move values
 * between members and controls in DoDataExchange, with a CDataExchange carrying the direction and
 * any failure. A property sheet holds pointers to its pages and switches between them through its
 * tab control.
 */
#pragma once
// Windows, drawing, dialogs, dialog data exchange, property sheets and control wrappers of the
// application framework, on the window system of plat::ui.
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fw/msgmap.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"

namespace plat::fw {

// Text with the few operations the suite uses.
class CString : public std::string {
 public:
  using std::string::string;
  // Needed because inherited constructors do not include the default one, and declaring the next
  // constructor suppresses the implicit one.
  CString() = default;
  // The using-declaration does not bring in the base's copy constructor, so this one turns
  // std::string results, such as those of substr, back into a CString.
  CString(const std::string& s) : std::string(s) {}
  int GetLength() const { return static_cast<int>(size()); }
  bool IsEmpty() const { return empty(); }
  void Empty() { clear(); }
  // The pointer stays valid only until the text is changed or destroyed. The conversion is not
  // applied to variadic arguments, so a CString given to Format for %s needs an explicit cast to
  // const char*.
  operator const char*() const { return c_str(); }
  // The implicit this counts as argument 1, so the attribute names the format as argument 2 and
  // the first value as argument 3; the compiler can then check calls against the format.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  BOOL LoadString(UINT id);  // from the program's string table
  // A negative n counts as 0 and gives an empty text. An n beyond the end gives the whole text,
  // because substr clamps its length: Left(10) of "abc" is "abc".
  CString Left(int n) const { return CString(substr(0, n < 0 ? 0 : static_cast<size_t>(n))); }
  // first is zero-based and expected to be 0 or more. The length test comes first because substr
  // throws when it starts past the end; Mid(1) of "abc" is "bc" and Mid(3) is empty.
  CString Mid(int first) const { return first >= GetLength() ? CString() : CString(substr(first)); }
  // Expects n of 0 or more. Asking for at least the whole length returns a copy, which keeps
  // size() - n from wrapping below zero; Right(2) of "abc" starts at 3 - 2 = 1 and gives "bc".
  CString Right(int n) const { return n >= GetLength() ? *this : CString(substr(size() - n)); }
  int Find(char c) const {
    size_t p = find(c);
    // npos is the largest size_t, so it is turned into -1 explicitly for callers that test an int
    // index.
    return p == npos ? -1 : static_cast<int>(p);
  }
  void MakeUpper();
};

class CWnd;
class CDataExchange;

// A drawing context.
class CDC {
 public:
  ui::Dc m_hDC = 0;
  CDC() = default;
  explicit CDC(ui::Dc dc) : m_hDC(dc) {}
  BOOL TextOut(int x, int y, std::string_view text) { return ui::TextOut(m_hDC, x, y, text); }
  int DrawText(std::string_view text, ui::Rect* r, UINT format) { return ui::DrawText(m_hDC, text, r, format); }
  ui::Size GetTextExtent(std::string_view text) { return ui::GetTextExtent(m_hDC, text); }
  void FillRect(const ui::Rect& r, ui::GdiObject brush) { ui::FillRect(m_hDC, r, brush); }
  void FillSolidRect(const ui::Rect& r, ui::Color c);
  BOOL Rectangle(int l, int t, int r, int b) { return ui::Rectangle(m_hDC, l, t, r, b); }
  ui::GdiObject SelectObject(ui::GdiObject o) { return ui::SelectObject(m_hDC, o); }
  ui::Color SetTextColor(ui::Color c) { return ui::SetTextColor(m_hDC, c); }
  ui::Color SetBkColor(ui::Color c) { return ui::SetBkColor(m_hDC, c); }
  int SetBkMode(int mode) { return ui::SetBkMode(m_hDC, mode); }
  BOOL DrawIcon(int x, int y, ui::Icon icon) { return ui::DrawIcon(m_hDC, x, y, icon); }
  BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int sx, int sy, UINT rop) {
    // A null src passes 0 as the source context, for raster operations that read no source pixels.
    return ui::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : 0, sx, sy, rop);
  }
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  // Zero while the object has no window. The inline operations below pass it on unchecked, so what
  // they do without a window depends on the ui function called.
  Hwnd m_hWnd = 0;
  CWnd() = default;
  ~CWnd() override;
  // Copying is forbidden because two objects would then claim the same window, while messages are
  // routed to one object per handle.
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  operator Hwnd() const { return m_hWnd; }
  Hwnd GetSafeHwnd() const { return m_hWnd; }

  // The object attached to a window, or a temporary wrapper (kept until the window goes).
  static CWnd* FromHandle(Hwnd h);
  static CWnd* FromHandlePermanent(Hwnd h);
  BOOL Attach(Hwnd h);
  Hwnd Detach();
  // Routes the control's messages through this object (its own procedure handles the rest).
  BOOL SubclassWindow(Hwnd h);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // Creation with the framework's procedure; the class must be registered with FrameworkProc.
  virtual BOOL CreateEx(const ui::CreateParams& p);
  virtual BOOL PreCreateWindow(ui::CreateParams& cs);
  virtual BOOL DestroyWindow();
  // Static because a window procedure is a plain function with no this; the object has to be found
  // from h on each call.
  static Lresult FrameworkProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);

  // ---- operations ----
  void SetWindowText(std::string_view text) { ui::SetWindowText(m_hWnd, text); }
  CString GetWindowText() const { return ui::GetWindowText(m_hWnd); }
  void GetWindowText(CString& out) const { out = ui::GetWindowText(m_hWnd); }
  BOOL ShowWindow(int cmd) { return ui::ShowWindow(m_hWnd, cmd); }
  // The comparison with 0 turns any nonzero BOOL into a proper true, so a value such as 2 still
  // enables the window.
  BOOL EnableWindow(BOOL on = TRUE) { return ui::EnableWindow(m_hWnd, on != 0); }
  BOOL IsWindowEnabled() const { return ui::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ui::IsWindowVisible(m_hWnd); }
  BOOL IsIconic() const { return ui::IsIconic(m_hWnd); }
  Lresult SendMessage(uint32_t msg, Wparam wp = 0, Lparam lp = 0) const { return ui::Send(m_hWnd, msg, wp, lp); }
  // Unlike SendMessage, this queues the message and returns before it is handled. Anything wp or
  // lp points to must therefore outlive the call, so the address of a local variable is not
  // suitable.
  BOOL PostMessage(uint32_t msg, Wparam wp = 0, Lparam lp = 0) const { return ui::Post(m_hWnd, msg, wp, lp); }
  // The id comes back as the argument of OnTimer, by way of OnTimerMsg_, and is also what
  // KillTimer needs; keep ids distinct within a window.
  uintptr_t SetTimer(uintptr_t id, UINT ms) { return ui::SetTimer(m_hWnd, id, ms); }
  BOOL KillTimer(uintptr_t id) { return ui::KillTimer(m_hWnd, id); }
  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const { return FromHandle(ui::GetParent(m_hWnd)); }
  int GetDlgCtrlID() const { return ui::GetDlgCtrlId(m_hWnd); }
  void SetDlgItemText(int id, std::string_view text) { ui::SetDlgItemText(m_hWnd, id, text); }
  int GetDlgItemText(int id, CString& out) const;
  void SetDlgItemInt(int id, int v, BOOL isSigned = TRUE) { ui::SetDlgItemInt(m_hWnd, id, v, isSigned != 0); }
  // The result is unsigned even for a signed read: -5 in a 32-bit UINT appears as 4294967291 and
  // must be cast to int. ok exists because a result of 0 alone cannot tell a typed zero from text
  // that is no number.
  UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check) { ui::CheckDlgButton(m_hWnd, id, static_cast<int>(check)); }
  UINT IsDlgButtonChecked(int id) const { return static_cast<UINT>(ui::IsDlgButtonChecked(m_hWnd, id)); }
  void CheckRadioButton(int first, int last, int check) { ui::CheckRadioButton(m_hWnd, first, last, check); }
  Lresult SendDlgItemMessage(int id, uint32_t msg, Wparam wp = 0, Lparam lp = 0) const {
    return ui::SendDlgItemMessage(m_hWnd, id, msg, wp, lp);
  }
  // The unnamed argument is ignored, so TRUE and FALSE have the same effect. MoveWindow treats its
  // last argument the same way.
  void Invalidate(BOOL = TRUE) { ui::InvalidateRect(m_hWnd); }
  void UpdateWindow() { ui::UpdateWindow(m_hWnd); }
  void MoveWindow(int x, int y, int cx, int cy, BOOL = TRUE) { ui::MoveWindow(m_hWnd, x, y, cx, cy); }
  // r is written without a test, here and in GetWindowRect, so it must not be null.
  void GetClientRect(ui::Rect* r) const { *r = ui::GetClientRect(m_hWnd); }
  void GetWindowRect(ui::Rect* r) const { *r = ui::GetWindowRect(m_hWnd); }
  void CenterWindow(CWnd* = nullptr) {}
  CWnd* SetFocus() { return FromHandle(ui::SetFocus(m_hWnd)); }
  BOOL SetForegroundWindow() { return ui::SetForegroundWindow(m_hWnd); }
  CWnd* GetLastActivePopup() const { return FromHandle(ui::GetLastActivePopup(m_hWnd)); }
  ui::Menu GetMenu() const { return ui::GetMenu(m_hWnd); }
  BOOL SetMenu(ui::Menu m) { return ui::SetMenu(m_hWnd, m); }
  ui::Menu GetSystemMenu(BOOL revert) const;
  UINT GetStyle() const { return ui::GetStyle(m_hWnd); }
  BOOL ModifyStyle(UINT remove, UINT add);
  int MessageBox(std::string_view text, std::string_view caption = {}, UINT type = ui::MB_OK);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void SetIcon(ui::Icon icon, BOOL big);

  // ---- overridables ----
  virtual Lresult WindowProc(uint32_t msg, Wparam wp, Lparam lp);
  virtual Lresult DefWindowProc(uint32_t msg, Wparam wp, Lparam lp);
  virtual BOOL PreTranslateMessage(ui::Msg* m);
  virtual BOOL OnCommand(Wparam wp, Lparam lp);
  virtual BOOL OnNotify(Wparam wp, Lparam lp, Lresult* result);
  // Empty here, so a window without exchanged fields needs no override. A dialog overrides it with
  // a list of DDX_ and DDV_ calls, and the same list serves both directions because the direction
  // is held in the CDataExchange.
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void PostNcDestroy() {}
  // Owner drawing reflected to the control's own object.
  virtual void DrawItem(ui::DrawItem*) {}

  // Handlers reached through the ON_WM_* entries.
  virtual int OnCreate(ui::CreateParams*) { return static_cast<int>(Default()); }
  virtual void OnDestroy() { Default(); }
  virtual void OnTimer(uintptr_t) { Default(); }
  virtual void OnPaint() { Default(); }
  virtual void OnClose() { Default(); }
  virtual void OnSize(UINT, int, int) { Default(); }
  virtual void OnSysCommand(UINT, Lparam) { Default(); }
  virtual ui::GdiObject OnCtlColor(CDC*, CWnd*, UINT) { return static_cast<ui::GdiObject>(Default()); }
  virtual void OnLButtonDown(UINT, ui::Point) { Default(); }
  virtual void OnRButtonDown(UINT, ui::Point) { Default(); }
  virtual void OnKeyDown(UINT, UINT, UINT) { Default(); }

  // The adapters give message map entries one uniform signature and unpack wp and lp for the
  // virtual handler, so an override in a derived class is reached without a new adapter. This one
  // passes the handler's result back, since creation depends on it; the adapters of void handlers
  // return 0.
  Lresult OnCreateMsg_(Wparam, Lparam lp) { return OnCreate(reinterpret_cast<ui::CreateParams*>(lp)); }
  Lresult OnDestroyMsg_(Wparam, Lparam) { OnDestroy(); return 0; }
  Lresult OnTimerMsg_(Wparam wp, Lparam) { OnTimer(wp); return 0; }
  Lresult OnPaintMsg_(Wparam, Lparam) { OnPaint(); return 0; }
  Lresult OnCloseMsg_(Wparam, Lparam) { OnClose(); return 0; }
  Lresult OnSizeMsg_(Wparam wp, Lparam lp) {
    // The width is in the low word of lp and the height in the high word: 0x00C80140 gives 0x0140
    // = 320 wide and 0x00C8 = 200 high.
    OnSize(static_cast<UINT>(wp), ui::LoWord(static_cast<uintptr_t>(lp)), ui::HiWord(static_cast<uintptr_t>(lp)));
    return 0;
  }
  Lresult OnSysCommandMsg_(Wparam wp, Lparam lp) { OnSysCommand(static_cast<UINT>(wp), lp); return 0; }
  Lresult OnCtlColorMsg_(Wparam wp, Lparam lp);
  Lresult OnLButtonDownMsg_(Wparam wp, Lparam lp) {
    // The casts to int16_t keep the sign, which matters when the pointer is left of or above the
    // client area, for example on a second monitor or during capture. With lp = 0x0005FFFE, x is
    // 0xFFFE = -2 and y is 5; without the casts x would be 65534.
    OnLButtonDown(static_cast<UINT>(wp), {static_cast<int16_t>(lp & 0xFFFF), static_cast<int16_t>((lp >> 16) & 0xFFFF)});
    return 0;
  }
  Lresult OnRButtonDownMsg_(Wparam wp, Lparam lp) {
    OnRButtonDown(static_cast<UINT>(wp), {static_cast<int16_t>(lp & 0xFFFF), static_cast<int16_t>((lp >> 16) & 0xFFFF)});
    return 0;
  }
  Lresult OnKeyDownMsg_(Wparam wp, Lparam lp) {
    // The low word of lp is the repeat count and the rest holds the key flags: 0x001E0001 gives a
    // count of 1 and flags of 0x1E.
    OnKeyDown(static_cast<UINT>(wp), static_cast<UINT>(lp & 0xFFFF), static_cast<UINT>(lp >> 16));
    return 0;
  }

  // The default processing of the message being handled.
  Lresult Default();

 protected:
  // Dispatches one message through the message map; false when nothing handled it.
  virtual bool OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result);
  // Null while no earlier procedure has been saved. Once a window is subclassed, messages this
  // object does not handle must still reach this procedure, or the control loses its built-in
  // behaviour.
  ui::WndProc m_oldProc = nullptr;  // the procedure before subclassing
  // Keeps the message for Default(). There is a single slot per object, so a handler that causes
  // another message to the same object relies on the outer values being put back before it calls
  // Default().
  struct Current {
    uint32_t msg;
    Wparam wp;
    Lparam lp;
  } m_current{};
  // Calls of this object's procedure in progress; PostNcDestroy (which may delete the object)
  // waits until the outermost one has returned.
  int m_nesting = 0;
  // Kept apart from the count because the window's last message can arrive in an inner call, while
  // PostNcDestroy has to wait for the outermost one.
  bool m_ncDestroyed = false;
  // Each call needs a matching LeaveProc on every way out, or the count never returns to 0 and
  // PostNcDestroy never runs.
  void EnterProc() { ++m_nesting; }
  // The object may be gone when this returns, so the caller must not touch its members afterwards
  // and must already have copied any result it needs.
  void LeaveProc(uint32_t msg);
  // Derivation alone lets CDialog use protected members only through a CDialog; friendship lets it
  // use them through a CWnd pointer too. FrameworkDlgProc is a free function and needs the same
  // access.
  friend class CDialog;
  friend intptr_t FrameworkDlgProc(Hwnd, uint32_t, Wparam, Lparam);
  DECLARE_MESSAGE_MAP()
};

// ---- dialog data exchange ----
class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
  CWnd* m_pDlgWnd;
  // TRUE moves values from the controls to the variables and checks them; FALSE fills the controls
  // from the variables.
  BOOL m_bSaveAndValidate;
  bool m_bFail = false;
  // Lets a later check find the control it concerns, as the DDV_ functions are given a value but
  // no control id.
  int m_idLastControl = 0;
  Hwnd PrepareCtrl(int id);
  // Stops the exchange (the control that failed keeps the focus).
  void Fail();
};

// The variable is a non-const reference because the exchange may write to it. Its type selects the
// overload and must match exactly: a short or an enum does not bind to any of these.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// value: the index of the checked button of the group that starts at id, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Takes no control id, so a failure can only be tied to the control last prepared in dx. Call a
// DDV_ function directly after the DDX_ call for the same field; with another DDX_ in between, the
// wrong control would be blamed.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);

// ---- dialogs ----
intptr_t FrameworkDlgProc(Hwnd h, uint32_t msg, Wparam wp, Lparam lp);

// A window built from a dialog template, run either by DoModal, which returns when the dialog
// ends, or by Create, which returns at once, so that the object must then live as long as its
// window.
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
  // Set from the constructor's templateId, which this class keeps in no other field. Create is
  // given its template id separately.
  UINT m_nIDHelp;
  CWnd* m_pParentWnd;
  ui::Module m_module = 0;
  // Runs the dialog modally on the calling thread; IDOK, IDCANCEL or EndDialog's value, -1
  // when the template is missing.
  virtual intptr_t DoModal();
  // Modeless.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(intptr_t result);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void NextDlgCtrl() const;
  // ctl is dereferenced and so must not be null.
  void GotoDlgCtrl(CWnd* ctl) { ui::SetFocus(ctl->m_hWnd); }
  void SetDefID(UINT id) { SendMessage(ui::DM_SETDEFID, id); }

 protected:
  bool OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) override;
  // Calls nothing, because a dialog procedure leaves default processing to the dialog manager,
  // which does it once the procedure reports the message as unhandled. Calling the general default
  // as well would process the message twice.
  Lresult DefWindowProc(uint32_t, Wparam, Lparam) override { return 0; }
  DECLARE_MESSAGE_MAP()
};

// ---- control wrappers ----
class CStatic : public CWnd {
 public:
  // Hides the two-argument CWnd::SetIcon for a CStatic. The icon travels in wp, whereas SetBitmap
  // sends the image type in wp and the handle in lp.
  ui::Icon SetIcon(ui::Icon icon) { return static_cast<ui::Icon>(SendMessage(ui::STM_SETICON, icon)); }
  ui::Icon GetIcon() const { return static_cast<ui::Icon>(SendMessage(ui::STM_GETICON)); }
  ui::Bitmap SetBitmap(ui::Bitmap b) { return static_cast<ui::Bitmap>(SendMessage(ui::STM_SETIMAGE, ui::IMAGE_BITMAP, b)); }
};

class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(SendMessage(ui::BM_GETCHECK)); }
  void SetCheck(int c) { SendMessage(ui::BM_SETCHECK, static_cast<Wparam>(c)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(ui::BM_GETSTATE)); }
  // Changes only the pushed look of the button; the check mark belongs to SetCheck.
  void SetState(BOOL pushed) { SendMessage(ui::BM_SETSTATE, pushed); }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(ui::BM_SETSTYLE, style, redraw); }
};

// An owner-drawn button showing bitmaps for its states.
class CBitmapButton : public CButton {
 public:
  // Zero marks a state without a bitmap of its own; LoadBitmaps requires only the first id and
  // defaults the others to 0.
  ui::Bitmap m_bitmap = 0, m_bitmapSel = 0, m_bitmapFocus = 0, m_bitmapDisabled = 0;
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  BOOL AutoLoad(UINT id, CWnd* parent);
  void SizeToContent() {}
  void DrawItem(ui::DrawItem* di) override;
};

class CEdit : public CWnd {
 public:
  void LimitText(int n) { SendMessage(ui::EM_LIMITTEXT, static_cast<Wparam>(n)); }
  // Positions count characters and end is exclusive, so 2 and 5 select three characters. 0 and -1
  // select the whole text, and a start of -1 removes the selection.
  void SetSel(int start, int end) { SendMessage(ui::EM_SETSEL, static_cast<Wparam>(start), end); }
  // The 0 in wp means the replacement cannot be undone by the user.
  void ReplaceSel(const char* text) { SendMessage(ui::EM_REPLACESEL, 0, reinterpret_cast<Lparam>(text)); }
  BOOL SetReadOnly(BOOL on = TRUE) { return static_cast<BOOL>(SendMessage(ui::EM_SETREADONLY, on)); }
};

// Failing calls give the list box error value -1. Deleting an item lowers the index of those after
// it, so a loop that deletes should run from the last index down. GetCurSel and SetCurSel suit
// single-selection lists; GetSel, SetSel and GetSelCount serve multiple selection.
class CListBox : public CWnd {
 public:
  int AddString(const char* s) { return static_cast<int>(SendMessage(ui::LB_ADDSTRING, 0, reinterpret_cast<Lparam>(s))); }
  // An index of -1 appends. The text stays at the given place even in a sorted list, whereas
  // AddString puts it in sorted order.
  int InsertString(int i, const char* s) {
    return static_cast<int>(SendMessage(ui::LB_INSERTSTRING, static_cast<Wparam>(i), reinterpret_cast<Lparam>(s)));
  }
  int DeleteString(int i) { return static_cast<int>(SendMessage(ui::LB_DELETESTRING, static_cast<Wparam>(i))); }
  void ResetContent() { SendMessage(ui::LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(ui::LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(ui::LB_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(ui::LB_SETCURSEL, static_cast<Wparam>(i))); }
  int GetSel(int i) const { return static_cast<int>(SendMessage(ui::LB_GETSEL, static_cast<Wparam>(i))); }
  // The flag goes in wp and the index in lp, the reverse of what the parameter order suggests. An
  // index of -1 applies the flag to all items.
  int SetSel(int i, BOOL on = TRUE) { return static_cast<int>(SendMessage(ui::LB_SETSEL, on, i)); }
  int GetSelCount() const { return static_cast<int>(SendMessage(ui::LB_GETSELCOUNT)); }
  void GetText(int i, CString& out) const { out = ui::ListBoxText(m_hWnd, i); }
  int GetTextLen(int i) const { return static_cast<int>(SendMessage(ui::LB_GETTEXTLEN, static_cast<Wparam>(i))); }
  // An error of -1 becomes the largest uintptr_t, so that value should not be stored as item data
  // if errors must be recognised.
  uintptr_t GetItemData(int i) const { return static_cast<uintptr_t>(SendMessage(ui::LB_GETITEMDATA, static_cast<Wparam>(i))); }
  int SetItemData(int i, uintptr_t d) {
    return static_cast<int>(SendMessage(ui::LB_SETITEMDATA, static_cast<Wparam>(i), static_cast<Lparam>(d)));
  }
  // The search starts after the item at the given index and wraps round, so -1 searches from the
  // top. This form matches the beginning of an item, while FindStringExact needs the whole text.
  int FindString(int after, const char* s) const {
    return static_cast<int>(SendMessage(ui::LB_FINDSTRING, static_cast<Wparam>(after), reinterpret_cast<Lparam>(s)));
  }
  int FindStringExact(int after, const char* s) const {
    return static_cast<int>(SendMessage(ui::LB_FINDSTRINGEXACT, static_cast<Wparam>(after), reinterpret_cast<Lparam>(s)));
  }
  void SetHorizontalExtent(int cx) { SendMessage(ui::LB_SETHORIZONTALEXTENT, static_cast<Wparam>(cx)); }
  int GetHorizontalExtent() const { return static_cast<int>(SendMessage(ui::LB_GETHORIZONTALEXTENT)); }
};

class CComboBox : public CWnd {
 public:
  int AddString(const char* s) { return static_cast<int>(SendMessage(ui::CB_ADDSTRING, 0, reinterpret_cast<Lparam>(s))); }
  int InsertString(int i, const char* s) {
    return static_cast<int>(SendMessage(ui::CB_INSERTSTRING, static_cast<Wparam>(i), reinterpret_cast<Lparam>(s)));
  }
  int DeleteString(int i) { return static_cast<int>(SendMessage(ui::CB_DELETESTRING, static_cast<Wparam>(i))); }
  void ResetContent() { SendMessage(ui::CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(ui::CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(ui::CB_GETCURSEL)); }
  // An index of -1 clears the selection, and GetCurSel then gives -1.
  int SetCurSel(int i) { return static_cast<int>(SendMessage(ui::CB_SETCURSEL, static_cast<Wparam>(i))); }
  void GetLBText(int i, CString& out) const { out = ui::ComboText(m_hWnd, i); }
  uintptr_t GetItemData(int i) const { return static_cast<uintptr_t>(SendMessage(ui::CB_GETITEMDATA, static_cast<Wparam>(i))); }
  int SetItemData(int i, uintptr_t d) {
    return static_cast<int>(SendMessage(ui::CB_SETITEMDATA, static_cast<Wparam>(i), static_cast<Lparam>(d)));
  }
  void LimitText(int n) { SendMessage(ui::CB_LIMITTEXT, static_cast<Wparam>(n)); }
};

class CProgressCtrl : public CWnd {
 public:
  // Both limits are packed into one lp, low word first: 0 to 100 becomes 0x00640000. They are
  // 16-bit, so a total above 32767 must be scaled down, and positions with it.
  void SetRange(int16_t lo, int16_t hi) { SendMessage(ui::PBM_SETRANGE, 0, ui::MakeLong(lo, hi)); }
  int SetPos(int p) { return static_cast<int>(SendMessage(ui::PBM_SETPOS, static_cast<Wparam>(p))); }
  int OffsetPos(int d) { return static_cast<int>(SendMessage(ui::PBM_DELTAPOS, static_cast<Wparam>(d))); }
  int SetStep(int s) { return static_cast<int>(SendMessage(ui::PBM_SETSTEP, static_cast<Wparam>(s))); }
  // Advances by the amount given to SetStep and starts again from the low limit on passing the
  // high one.
  int StepIt() { return static_cast<int>(SendMessage(ui::PBM_STEPIT)); }
};

// Owns nothing automatically: there is no destructor, so the list lives until DeleteImageList, and
// a copy shares the handle. Delete the old list before calling Create again, since Create
// overwrites the handle.
class CImageList {
 public:
  ui::ImageList m_hImageList = 0;
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    m_hImageList = ui::ImageListCreate(cx, cy, flags, initial, grow);
    return m_hImageList != 0;
  }
  int Add(ui::Icon icon) { return ui::ImageListAddIcon(m_hImageList, icon); }
  int GetImageCount() const { return ui::ImageListCount(m_hImageList); }
  BOOL DeleteImageList() {
    BOOL ok = ui::ImageListDestroy(m_hImageList);
    // Cleared so that the object no longer refers to the destroyed list.
    m_hImageList = 0;
    return ok;
  }
};

class CTabCtrl : public CWnd {
 public:
  int InsertItem(int i, const char* text);
  int GetCurSel() const { return static_cast<int>(SendMessage(ui::TCM_GETCURSEL)); }
  int SetCurSel(int i) { return static_cast<int>(SendMessage(ui::TCM_SETCURSEL, static_cast<Wparam>(i))); }
  int GetItemCount() const { return static_cast<int>(SendMessage(ui::TCM_GETITEMCOUNT)); }
  BOOL GetItemRect(int i, ui::Rect* r) const {
    return static_cast<BOOL>(SendMessage(ui::TCM_GETITEMRECT, static_cast<Wparam>(i), reinterpret_cast<Lparam>(r)));
  }
  // r is both input and output. With larger TRUE it goes in as the display area and comes out as
  // the window rectangle needed around it; with FALSE it is converted the other way.
  void AdjustRect(BOOL larger, ui::Rect* r) { SendMessage(ui::TCM_ADJUSTRECT, larger, reinterpret_cast<Lparam>(r)); }
};

class CListCtrl : public CWnd {
 public:
  int InsertColumn(int i, const char* heading, int fmt = 0, int width = -1);
  int InsertItem(int i, const char* text, int image = 0);
  BOOL SetItemText(int i, int sub, const char* text);
  CString GetItemText(int i, int sub) const { return ui::ListViewText(m_hWnd, i, sub); }
  BOOL SetItemData(int i, uintptr_t d);
  uintptr_t GetItemData(int i) const;
  BOOL SetItemState(int i, UINT state, UINT mask);
  UINT GetItemState(int i, UINT mask) const { return static_cast<UINT>(SendMessage(ui::LVM_GETITEMSTATE, static_cast<Wparam>(i), mask)); }
  // Looks after item i, so start with -1 and feed each result back until -1 returns. With items 2
  // and 5 selected and the flag for selected items, the calls give 2, 5 and then -1.
  int GetNextItem(int i, UINT flags) const {
    return static_cast<int>(SendMessage(ui::LVM_GETNEXTITEM, static_cast<Wparam>(i), flags));
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(ui::LVM_GETITEMCOUNT)); }
  int GetSelectedCount() const { return static_cast<int>(SendMessage(ui::LVM_GETSELECTEDCOUNT)); }
  BOOL DeleteItem(int i) { return static_cast<BOOL>(SendMessage(ui::LVM_DELETEITEM, static_cast<Wparam>(i))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(ui::LVM_DELETEALLITEMS)); }
  CImageList* SetImageList(CImageList* il, int which);
  BOOL SetTextColor(ui::Color c) { return static_cast<BOOL>(SendMessage(ui::LVM_SETTEXTCOLOR, 0, static_cast<Lparam>(c))); }
};

class CTreeCtrl : public CWnd {
 public:
  ui::TreeItem InsertItem(const char* text, int image, int selImage, ui::TreeItem parent = ui::kTreeRoot,
                          ui::TreeItem after = ui::kTreeLast);
  BOOL DeleteItem(ui::TreeItem i) { return static_cast<BOOL>(SendMessage(ui::TVM_DELETEITEM, 0, static_cast<Lparam>(i))); }
  // The root constant stands for the whole tree in the delete message, so one call removes every
  // item.
  BOOL DeleteAllItems() { return DeleteItem(ui::kTreeRoot); }
  ui::TreeItem GetChildItem(ui::TreeItem i) const { return Next(i, ui::TVGN_CHILD); }
  // To visit the children of an item, start with GetChildItem and repeat this until it gives 0.
  // When deleting on the way, fetch the next sibling first, because a deleted item can no longer
  // be asked for it.
  ui::TreeItem GetNextSiblingItem(ui::TreeItem i) const { return Next(i, ui::TVGN_NEXT); }
  ui::TreeItem GetParentItem(ui::TreeItem i) const { return Next(i, ui::TVGN_PARENT); }
  ui::TreeItem GetRootItem() const { return Next(0, ui::TVGN_ROOT); }
  ui::TreeItem GetSelectedItem() const { return Next(0, ui::TVGN_CARET); }
  BOOL SelectItem(ui::TreeItem i) {
    return static_cast<BOOL>(SendMessage(ui::TVM_SELECTITEM, ui::TVGN_CARET, static_cast<Lparam>(i)));
  }
  BOOL Expand(ui::TreeItem i, UINT code) { return static_cast<BOOL>(SendMessage(ui::TVM_EXPAND, code, static_cast<Lparam>(i))); }
  CString GetItemText(ui::TreeItem i) const { return ui::TreeText(m_hWnd, i); }
  BOOL SetItemData(ui::TreeItem i, uintptr_t d);
  uintptr_t GetItemData(ui::TreeItem i) const;
  CImageList* SetImageList(CImageList* il, int which);

 private:
  // The relation goes in wp and the starting item in lp. The root and caret relations need no
  // starting item, so their callers pass 0.
  ui::TreeItem Next(ui::TreeItem i, UINT code) const {
    return static_cast<ui::TreeItem>(SendMessage(ui::TVM_GETNEXTITEM, code, static_cast<Lparam>(i)));
  }
};

// ---- property sheets ----
class CPropertySheet;

// A page: a child dialog of its sheet, created when it is first shown.
class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  UINT m_nIDTemplate;
  CString m_strCaption;
  CPropertySheet* m_pSheet = nullptr;
  virtual BOOL OnSetActive() { return TRUE; }
  // Leaving the page: its data are validated (UpdateData); false keeps it.
  virtual BOOL OnKillActive() { return UpdateData(TRUE); }
  // Empty, so OK handling in a page does not run that of CDialog; ending the dialog is left to the
  // sheet. A page that has values to commit overrides this.
  void OnOK() override {}
  void OnCancel() override {}
  virtual BOOL OnApply() {
    // Goes through the virtual OnOK, so a page that commits its values there also does so on apply
    // and needs no second override.
    OnOK();
    return TRUE;
  }
  void SetModified(BOOL changed = TRUE);
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  CString m_strCaption;
  CWnd* m_pParentWnd;
  UINT m_nStartPage;
  // Stores the pointer only. The sheet has no code here that deletes pages, so they stay the
  // caller's and must outlive its use of them. The order of calls sets the page indexes, from 0.
  void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // Not range-checked: i must be from 0 to GetPageCount() - 1.
  CPropertyPage* GetPage(int i) const { return m_pages[i]; }
  // Null while no page is active, so callers must test the result before using it.
  CPropertyPage* GetActivePage() const { return m_active >= 0 ? m_pages[m_active] : nullptr; }
  int GetActiveIndex() const { return m_active; }
  BOOL SetActivePage(int i);
  CTabCtrl* GetTabControl() { return &m_tab; }
  // Modal: IDOK or IDCANCEL.
  virtual intptr_t DoModal();
  void EndDialog(intptr_t result) { ui::EndDialog(m_hWnd, result); }
  // Ids of the sheet's own buttons and tab control.
  static constexpr int kApplyId = 0x3021;
  static constexpr int kTabId = 0x3020;

 protected:
  void OnOK();
  void OnCancel();
  void OnApplyNow();
  void OnHelp();
  void OnTabChanged(ui::NotifyHeader*, Lresult*);
  // The tab control sends this notice before it switches and takes a nonzero result as a refusal.
  // The changed notice comes after the switch and can no longer prevent it, so a page that must
  // not be left has to be held here.
  void OnTabChanging(ui::NotifyHeader*, Lresult*);
  bool OnWndMsg(uint32_t msg, Wparam wp, Lparam lp, Lresult* result) override;
  Lresult DefWindowProc(uint32_t, Wparam, Lparam) override { return 0; }
  void MakeRoomForPages();
  std::vector<CPropertyPage*> m_pages;
  // An index into m_pages, or -1 before any page is active; GetActivePage relies on it being in
  // range whenever it is not negative.
  int m_active = -1;
  ui::Rect m_pageArea;  // in the sheet's client coordinates
  CTabCtrl m_tab;
  friend class CPropertyPage;
  DECLARE_MESSAGE_MAP()
};

// The program's string table and message boxes.
int AfxMessageBox(std::string_view text, UINT type = ui::MB_OK, UINT helpId = 0);
// Chosen when the argument is an integer, while a text literal selects the overload above. Being
// free functions, both can be called where no CWnd is at hand.
int AfxMessageBox(UINT stringId, UINT type = ui::MB_OK, UINT helpId = 0);

}  // namespace plat::fw
