#pragma once
// Objects, runtime classes, message maps and command routing of the application framework.
//
// A message map is a table of handlers per class, searched from the most derived class to its
// bases:
//
//   class CMyDlg : public CDialog {
//     ...
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//     ON_BN_CLICKED(1014, OnViewReport)
//     ON_WM_TIMER()
//   END_MESSAGE_MAP()
#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/ui.h"

namespace plat::fw {

using plat::ui::Hwnd;
using plat::ui::Lparam;
using plat::ui::Lresult;
using plat::ui::Wparam;
using UINT = uint32_t;
using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

class CObject;
struct CRuntimeClass {
  const char* m_lpszClassName;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)
#define DECLARE_DYNAMIC(cls)            \
 public:                                \
  static const ::plat::fw::CRuntimeClass class##cls; \
  const ::plat::fw::CRuntimeClass* GetRuntimeClass() const override;
#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static ::plat::fw::CObject* CreateObject();
#define IMPLEMENT_DYNAMIC(cls, base)                                                          \
  const ::plat::fw::CRuntimeClass cls::class##cls = {#cls, nullptr, RUNTIME_CLASS(base)};      \
  const ::plat::fw::CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }
#define IMPLEMENT_DYNCREATE(cls, base)                                                          \
  ::plat::fw::CObject* cls::CreateObject() { return new cls; }                                  \
  const ::plat::fw::CRuntimeClass cls::class##cls = {#cls, cls::CreateObject, RUNTIME_CLASS(base)}; \
  const ::plat::fw::CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

class CCmdTarget;
class CCmdUI;

// One handler of a message map. The thunk casts the target to the class that declared the
// entry and calls the member; it returns false when the entry does not apply after all.
struct MessageEntry {
  enum Kind : uint8_t { kEnd, kMessage, kCommand, kUpdateUi, kControl, kNotify };
  Kind kind;
  uint32_t message;  // kMessage: the window message; kControl: notification code; kNotify: code
  uint32_t firstId, lastId;
  bool (*thunk)(CCmdTarget* target, Wparam wp, Lparam lp, Lresult* result);
};

struct MessageMap {
  const MessageMap* (*base)();
  const MessageEntry* entries;
};

// OnCmdMsg codes besides control notifications.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_HAS_HANDLER = -2;  // only asks whether a command handler exists

class CCmdTarget : public CObject {
 public:
  // Commands (code 0 from menus, accelerators and tool bars, else a control's notification)
  // and CCmdUI updates (pExtra is the CCmdUI*): true when a handler took it.
  virtual BOOL OnCmdMsg(UINT id, int code, void* pExtra);
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }

 protected:
  // Looks for a handler of a window message in the maps of this object's classes.
  bool DispatchMapMessage(uint32_t msg, Wparam wp, Lparam lp, Lresult* result);
};

// What a menu item or tool bar button is to show; handlers of ON_UPDATE_COMMAND_UI set it.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  ui::Menu m_pMenu = 0;
  Hwnd m_pOther = 0;  // a tool bar
  bool m_bEnableChanged = false;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const char* text);
  // Asks target (and its routing) for the state; false when no handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

namespace detail {

// The class that declares a member function, so that entries may name inherited handlers.
template <class>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};
template <auto F>
using MemberClass = typename MemberOf<decltype(F)>::type;

template <auto F>
bool CommandThunk(CCmdTarget* t, Wparam, Lparam, Lresult*) {
  (static_cast<MemberClass<F>*>(t)->*F)();
  return true;
}
template <auto F>
bool CommandRangeThunk(CCmdTarget* t, Wparam wp, Lparam, Lresult*) {
  (static_cast<MemberClass<F>*>(t)->*F)(static_cast<UINT>(wp));
  return true;
}
template <auto F>
bool UpdateThunk(CCmdTarget* t, Wparam, Lparam lp, Lresult*) {
  (static_cast<MemberClass<F>*>(t)->*F)(reinterpret_cast<CCmdUI*>(lp));
  return true;
}
template <auto F>
bool NotifyThunk(CCmdTarget* t, Wparam, Lparam lp, Lresult* r) {
  (static_cast<MemberClass<F>*>(t)->*F)(reinterpret_cast<ui::NotifyHeader*>(lp), r);
  return true;
}
template <auto F>
bool MessageThunk(CCmdTarget* t, Wparam wp, Lparam lp, Lresult* r) {
  *r = (static_cast<MemberClass<F>*>(t)->*F)(wp, lp);
  return true;
}

}  // namespace detail

#define DECLARE_MESSAGE_MAP()                              \
 protected:                                                \
  static const ::plat::fw::MessageMap* GetThisMessageMap(); \
  const ::plat::fw::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
  const ::plat::fw::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::plat::fw::MessageMap* theClass::GetThisMessageMap() {                            \
    using ThisClass [[maybe_unused]] = theClass;                                           \
    using TheBaseClass = baseClass;                                                        \
    static const ::plat::fw::MessageEntry entries[] = {
#define END_MESSAGE_MAP()                                                     \
  {::plat::fw::MessageEntry::kEnd, 0, 0, 0, nullptr}};                        \
  static const ::plat::fw::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                \
  }

#define ON_COMMAND(id, fn) \
  {::plat::fw::MessageEntry::kCommand, 0, (id), (id), &::plat::fw::detail::CommandThunk<&ThisClass::fn>},
#define ON_COMMAND_RANGE(first, last, fn)                    \
  {::plat::fw::MessageEntry::kCommand, 0, (first), (last), \
   &::plat::fw::detail::CommandRangeThunk<&ThisClass::fn>},
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {::plat::fw::MessageEntry::kUpdateUi, 0, (id), (id), &::plat::fw::detail::UpdateThunk<&ThisClass::fn>},
#define ON_CONTROL(code, id, fn)                              \
  {::plat::fw::MessageEntry::kControl, (code), (id), (id), \
   &::plat::fw::detail::CommandThunk<&ThisClass::fn>},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(::plat::ui::BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(::plat::ui::BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(::plat::ui::EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(::plat::ui::EN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(::plat::ui::LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(::plat::ui::LBN_DBLCLK, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(::plat::ui::CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(::plat::ui::CBN_EDITCHANGE, id, fn)
#define ON_NOTIFY(code, id, fn)                                                      \
  {::plat::fw::MessageEntry::kNotify, static_cast<uint32_t>(code), (id), (id), \
   &::plat::fw::detail::NotifyThunk<&ThisClass::fn>},
#define ON_MESSAGE(msg, fn) \
  {::plat::fw::MessageEntry::kMessage, (msg), 0, 0, &::plat::fw::detail::MessageThunk<&ThisClass::fn>},

// The standard window messages, each calling the handler of the usual name.
#define ON_WM_CREATE() ON_MESSAGE(::plat::ui::WM_CREATE, OnCreateMsg_)
#define ON_WM_DESTROY() ON_MESSAGE(::plat::ui::WM_DESTROY, OnDestroyMsg_)
#define ON_WM_TIMER() ON_MESSAGE(::plat::ui::WM_TIMER, OnTimerMsg_)
#define ON_WM_PAINT() ON_MESSAGE(::plat::ui::WM_PAINT, OnPaintMsg_)
#define ON_WM_CLOSE() ON_MESSAGE(::plat::ui::WM_CLOSE, OnCloseMsg_)
#define ON_WM_SIZE() ON_MESSAGE(::plat::ui::WM_SIZE, OnSizeMsg_)
#define ON_WM_SYSCOMMAND() ON_MESSAGE(::plat::ui::WM_SYSCOMMAND, OnSysCommandMsg_)
#define ON_WM_CTLCOLOR() \
  ON_MESSAGE(::plat::ui::WM_CTLCOLORSTATIC, OnCtlColorMsg_) ON_MESSAGE(::plat::ui::WM_CTLCOLORDLG, OnCtlColorMsg_) \
  ON_MESSAGE(::plat::ui::WM_CTLCOLORBTN, OnCtlColorMsg_) ON_MESSAGE(::plat::ui::WM_CTLCOLOREDIT, OnCtlColorMsg_) \
  ON_MESSAGE(::plat::ui::WM_CTLCOLORLISTBOX, OnCtlColorMsg_)
#define ON_WM_LBUTTONDOWN() ON_MESSAGE(::plat::ui::WM_LBUTTONDOWN, OnLButtonDownMsg_)
#define ON_WM_RBUTTONDOWN() ON_MESSAGE(::plat::ui::WM_RBUTTONDOWN, OnRButtonDownMsg_)
#define ON_WM_KEYDOWN() ON_MESSAGE(::plat::ui::WM_KEYDOWN, OnKeyDownMsg_)

}  // namespace plat::fw
