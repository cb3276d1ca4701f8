/*
 * Supplies compile-time numbers for window messages and for the styles, codes and flags that
 * travel with them, plus helpers that pack two 16-bit values into one parameter. A message number
 * says what happened or what is asked; its parameters then carry a command id, a notification
 * code, a key or a set of flags from the later groups. A number has meaning just within its own
 * group, so the same value can mean different things for another window class or message. Some
 * groups are single bits to be combined with OR, others are plain choices or choices packed into a
 * masked field, and the two kinds need different tests.
 */
#pragma once
// Message, style, notification and result numbers of the window system. They keep the numbers
// programs of the suite were written against, because those numbers cross process boundaries
// (private messages posted between programs) and appear in stored settings.
#include <cstdint>

namespace plat::ui {

// ---- window messages ----
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_ENDSESSION = 0x0016;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_DRAWITEM = 0x002B;
constexpr uint32_t WM_MEASUREITEM = 0x002C;
constexpr uint32_t WM_SETFONT = 0x0030;
constexpr uint32_t WM_GETFONT = 0x0031;
constexpr uint32_t WM_QUERYDRAGICON = 0x0037;
constexpr uint32_t WM_COMPAREITEM = 0x0039;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_HELP = 0x0053;
constexpr uint32_t WM_SETICON = 0x0080;
constexpr uint32_t WM_NCCREATE = 0x0081;
constexpr uint32_t WM_NCDESTROY = 0x0082;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uint32_t WM_ENTERIDLE = 0x0121;
constexpr uint32_t WM_CTLCOLORMSGBOX = 0x0132;
constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr uint32_t WM_CTLCOLORLISTBOX = 0x0134;
constexpr uint32_t WM_CTLCOLORBTN = 0x0135;
constexpr uint32_t WM_CTLCOLORDLG = 0x0136;
constexpr uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
// The MK_ values are not messages: they are bits that mouse messages carry in wParam for the
// buttons and keys held down. They combine, so a left drag with Shift held gives 0x0001 | 0x0004 =
// 0x0005 and must be tested with &, not ==.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
// Numbers from here up to WM_APP belong to the window class that receives them, so they may repeat
// between classes. WM_USER + 1 (0x0401) is DM_SETDEFID to a dialog, PBM_SETRANGE to a progress
// bar, TB_ENABLEBUTTON to a tool bar and SB_SETTEXT to a status bar; sent to the wrong window it
// is a different request. The window system's own kMsg numbers, 0x03F0 to 0x03F2, lie just below
// this range.
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

// WM_SYSCOMMAND codes.
constexpr uint32_t SC_SIZE = 0xF000;
// The codes are multiples of 16. By Win32 convention the low four bits of wParam may hold extra
// detail, so a handler masks before comparing: 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE.
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_RESTORE = 0xF120;

// ---- window styles ----
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
// This is the top bit, so styles need an unsigned 32-bit type. The WS_ styles occupy the upper 16
// bits and leave the lower 16 to the window's class, which is why BS_, ES_ or LBS_ values can be
// ORed into the same word.
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
// Two bits, one of which is WS_BORDER. A window with a plain border gives a non-zero style &
// WS_CAPTION, so a caption is present when (style & WS_CAPTION) == WS_CAPTION.
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
// WS_MINIMIZEBOX and WS_MAXIMIZEBOX reuse the bits of WS_GROUP and WS_TABSTOP. The bit means a
// title bar button on a captioned window and keyboard navigation on a control in a dialog, so look
// at the kind of window before reading it.
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
// The sum of WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX and WS_MAXIMIZEBOX: C00000 +
// 80000 + 40000 + 20000 + 10000 = CF0000 in hex.
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
// WS_EX_ values go in the separate extended style word (Window::exStyle). Mixed into the ordinary
// style they would be read as class bits: WS_EX_TOOLWINDOW has the same value as DS_MODALFRAME,
// 0x80.
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr uint32_t DS_MODALFRAME = 0x80;
constexpr uint32_t DS_SYSMODAL = 0x02;
constexpr uint32_t DS_CENTER = 0x0800;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
// These are choices, not bits. SW_SHOWMAXIMIZED is 3 but does not combine 1 and 2, so compare with
// ==.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// ---- dialog results and message boxes ----
constexpr int IDOK = 1;
// A button's command id doubles as the result of the dialog it closes, which is why ids and
// results share one list. The list starts at 1, which leaves 0 free: Window::defId uses 0 to stand
// for IDOK.
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;
// Message box flags are packed fields, one hex digit wide for the buttons, the icon and the
// default button. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x4 + 0x20 + 0x100 = 0x124, and
// the three masks give back 0x4, 0x20 and 0x100. Take one value from each field, since ORing two
// from the same field yields a third.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_TYPEMASK = 0xF;
constexpr uint32_t MB_ICONHAND = 0x10;
// The same value as MB_ICONHAND, so a switch that lists both as cases does not compile.
constexpr uint32_t MB_ICONSTOP = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
// 0x30 holds the bits of both MB_ICONHAND and MB_ICONQUESTION. Compare flags & MB_ICONMASK for
// equality; a bare & with MB_ICONHAND would also match this icon.
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_ICONMASK = 0xF0;
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
// Steps of 0x100, so (flags & MB_DEFMASK) >> 8 is the zero-based index of the default button:
// 0x100 gives 1, the second one.
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_DEFMASK = 0xF00;
constexpr uint32_t MB_APPLMODAL = 0x0000;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;
constexpr uint32_t MB_SETFOREGROUND = 0x10000;
constexpr uint32_t MB_TOPMOST = 0x40000;

// ---- keys ----
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
// The Alt key. GetKeyState takes this code together with VK_SHIFT and VK_CONTROL.
constexpr uint32_t VK_MENU = 0x12;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr uint32_t VK_NEXT = 0x22;   // Page Down
constexpr uint32_t VK_DELETE = 0x2E;
// Function keys are numbered in a row, so F3 is 0x70 + 2 = 0x72. Letter and digit keys have no
// names here because their key codes equal the upper-case ASCII character.
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_F3 = 0x72;

// ---- queue status ----
constexpr uint32_t QS_KEY = 0x01;
// One bit for each kind of waiting work, so several can be reported together.
// ThreadQueue::seenStatus remembers which of them the last GetQueueStatus reported.
constexpr uint32_t QS_MOUSEMOVE = 0x02;
constexpr uint32_t QS_MOUSEBUTTON = 0x04;
constexpr uint32_t QS_POSTMESSAGE = 0x08;
constexpr uint32_t QS_TIMER = 0x10;
constexpr uint32_t QS_PAINT = 0x20;
constexpr uint32_t QS_SENDMESSAGE = 0x40;
constexpr uint32_t QS_HOTKEY = 0x80;
constexpr uint32_t QS_INPUT = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON;
// The union of the eight bits above. A ninth bit would not be covered until this mask is widened.
constexpr uint32_t QS_ALLINPUT = 0xFF;

// ---- buttons ----
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_3STATE = 0x5;
constexpr uint32_t BS_AUTO3STATE = 0x6;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_OWNERDRAW = 0xB;
// The button type is a number in the low four bits, not a set of flags. BS_AUTOCHECKBOX | BS_ICON
// is 0x43, and masking gives 3. Without the mask, style & BS_DEFPUSHBUTTON would also be non-zero
// for an automatic check box (3) or a group box (7).
constexpr uint32_t BS_TYPEMASK = 0xF;
constexpr uint32_t BS_ICON = 0x40;
constexpr uint32_t BS_BITMAP = 0x80;
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BM_GETSTATE = 0x00F2;
constexpr uint32_t BM_SETSTATE = 0x00F3;
constexpr uint32_t BM_SETSTYLE = 0x00F4;
constexpr uint32_t BM_CLICK = 0x00F5;
constexpr uint32_t BM_GETIMAGE = 0x00F6;
constexpr uint32_t BM_SETIMAGE = 0x00F7;
// The check state is a number from 0 to 2 in the low two bits, while BST_PUSHED and BST_FOCUS are
// separate bits above it. A checked button that has the focus reports 1 + 8 = 9, so mask with 3
// before comparing the check state.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
constexpr int BST_PUSHED = 4;
constexpr int BST_FOCUS = 8;
// Notification codes of controls travel in the high word of WM_COMMAND's wParam, the control id in
// the low word. With code 0 the whole parameter equals the id. An accelerator puts 1 there, the
// same number as LBN_SELCHANGE and CBN_SELCHANGE, so the high word alone does not tell where a
// command came from.
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t BN_DOUBLECLICKED = 5;
constexpr uint32_t DM_GETDEFID = WM_USER + 0;
constexpr uint32_t DM_SETDEFID = WM_USER + 1;
// Marks a valid answer to DM_GETDEFID: the high word holds this number and the low word the button
// id. For IDOK the answer is 0x534B0001; test the high word before using the low one.
constexpr uint32_t DC_HASDEFID = 0x534B;

// Owner drawing.
constexpr uint32_t ODT_MENU = 1;
constexpr uint32_t ODT_LISTBOX = 2;
constexpr uint32_t ODT_COMBOBOX = 3;
constexpr uint32_t ODT_BUTTON = 4;
constexpr uint32_t ODA_DRAWENTIRE = 0x1;
constexpr uint32_t ODA_SELECT = 0x2;
constexpr uint32_t ODA_FOCUS = 0x4;
// Item states are bits of their own and do not match the menu flags: 0x01 is ODS_SELECTED here but
// MF_GRAYED in a menu. Translate menu flags one by one instead of copying them.
constexpr uint32_t ODS_SELECTED = 0x01;
constexpr uint32_t ODS_GRAYED = 0x02;
constexpr uint32_t ODS_DISABLED = 0x04;
constexpr uint32_t ODS_CHECKED = 0x08;
constexpr uint32_t ODS_FOCUS = 0x10;

// ---- static ----
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t SS_ICON = 0x3;
constexpr uint32_t SS_BITMAP = 0xE;
// The kind of static control is a number in the low five bits. SS_ICON (3) contains the bits of
// SS_CENTER and SS_RIGHT, so mask first and then compare.
constexpr uint32_t SS_TYPEMASK = 0x1F;
constexpr uint32_t SS_NOTIFY = 0x100;
constexpr uint32_t STM_SETICON = 0x0170;
constexpr uint32_t STM_GETICON = 0x0171;
constexpr uint32_t STM_SETIMAGE = 0x0172;
constexpr uint32_t STM_GETIMAGE = 0x0173;
// The image kind passed with the BM_ and STM_ image messages. Zero is a real kind, a bitmap, and
// not a sign that none was given.
constexpr uint32_t IMAGE_BITMAP = 0;
constexpr uint32_t IMAGE_ICON = 1;

// ---- edit ----
constexpr uint32_t ES_LEFT = 0x0;
// Apart from ES_LEFT, which is zero, the edit styles are single bits and can be tested directly
// with &.
constexpr uint32_t ES_MULTILINE = 0x4;
constexpr uint32_t ES_UPPERCASE = 0x8;
constexpr uint32_t ES_LOWERCASE = 0x10;
constexpr uint32_t ES_PASSWORD = 0x20;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t ES_READONLY = 0x800;
constexpr uint32_t ES_NUMBER = 0x2000;
constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_REPLACESEL = 0x00C2;
constexpr uint32_t EM_LIMITTEXT = 0x00C5;
constexpr uint32_t EM_SETREADONLY = 0x00CF;
constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;
constexpr uint32_t EN_SETFOCUS = 0x0100;
constexpr uint32_t EN_KILLFOCUS = 0x0200;
constexpr uint32_t EN_CHANGE = 0x0300;
constexpr uint32_t EN_UPDATE = 0x0400;
constexpr uint32_t EN_MAXTEXT = 0x0501;

// ---- list box ----
constexpr uint32_t LBS_NOTIFY = 0x0001;
constexpr uint32_t LBS_SORT = 0x0002;
constexpr uint32_t LBS_MULTIPLESEL = 0x0008;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t LBS_HASSTRINGS = 0x0040;
constexpr uint32_t LBS_EXTENDEDSEL = 0x0800;
constexpr uint32_t LB_ADDSTRING = 0x0180;
// By convention this inserts at the given index even in a sorted list, while LB_ADDSTRING places
// the text by LBS_SORT. After adding to a sorted list, use the index that comes back instead of
// assuming the end.
constexpr uint32_t LB_INSERTSTRING = 0x0181;
constexpr uint32_t LB_DELETESTRING = 0x0182;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETSEL = 0x0185;
constexpr uint32_t LB_SETCURSEL = 0x0186;
constexpr uint32_t LB_GETSEL = 0x0187;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189;
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr uint32_t LB_SELECTSTRING = 0x018C;
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
constexpr uint32_t LB_FINDSTRING = 0x018F;
constexpr uint32_t LB_GETSELCOUNT = 0x0190;
constexpr uint32_t LB_GETSELITEMS = 0x0191;
constexpr uint32_t LB_GETHORIZONTALEXTENT = 0x0193;
constexpr uint32_t LB_SETHORIZONTALEXTENT = 0x0194;
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
constexpr uint32_t LB_GETITEMDATA = 0x0199;
constexpr uint32_t LB_SETITEMDATA = 0x019A;
constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
// Signed and pointer-wide to match a message result. Once cut to uint32_t, -1 becomes 4294967295
// and no longer equals LB_ERR on a 64-bit build. Index 0 is a valid item, so test against LB_ERR
// and not against zero.
constexpr intptr_t LB_ERR = -1;
constexpr intptr_t LB_ERRSPACE = -2;
constexpr uint32_t LBN_SELCHANGE = 1;
constexpr uint32_t LBN_DBLCLK = 2;

// ---- combo box ----
constexpr uint32_t CBS_SIMPLE = 0x1;
// The combo box kind is a number in the low two bits: CBS_DROPDOWNLIST (3) contains both other
// kinds. Compare style & 3 for equality.
constexpr uint32_t CBS_DROPDOWN = 0x2;
constexpr uint32_t CBS_DROPDOWNLIST = 0x3;
constexpr uint32_t CBS_SORT = 0x100;
// Combo box messages do not sit at a fixed distance from their list box counterparts: the gap is
// 0x3D for ADDSTRING and 0x37 for INSERTSTRING. Code that serves both controls has to map them one
// by one.
constexpr uint32_t CB_LIMITTEXT = 0x0141;
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_DELETESTRING = 0x0144;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_INSERTSTRING = 0x014A;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
constexpr uint32_t CB_FINDSTRING = 0x014C;
constexpr uint32_t CB_SELECTSTRING = 0x014D;
constexpr uint32_t CB_SETCURSEL = 0x014E;
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_GETITEMDATA = 0x0150;
constexpr uint32_t CB_SETITEMDATA = 0x0151;
constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
constexpr intptr_t CB_ERR = -1;
constexpr uint32_t CBN_SELCHANGE = 1;
constexpr uint32_t CBN_EDITCHANGE = 5;
constexpr uint32_t CBN_EDITUPDATE = 6;
constexpr uint32_t CBN_DROPDOWN = 7;
constexpr uint32_t CBN_SELENDOK = 9;

// ---- progress bar ----
constexpr uint32_t PBM_SETRANGE = WM_USER + 1;
constexpr uint32_t PBM_SETPOS = WM_USER + 2;
// Moves by the amount given in the message, whereas PBM_STEPIT moves by the step stored earlier
// with PBM_SETSTEP.
constexpr uint32_t PBM_DELTAPOS = WM_USER + 3;
constexpr uint32_t PBM_SETSTEP = WM_USER + 4;
constexpr uint32_t PBM_STEPIT = WM_USER + 5;

// Scroll bars: the bar keeps a range and a position; the user's scrolling reaches the parent as
// WM_VSCROLL/WM_HSCROLL (code in the low word, the thumb's position in the high word, the bar
// as lParam) and the parent moves the position.
constexpr uint32_t SBS_HORZ = 0x0000;
// Horizontal is zero, so it shows as the absence of this bit; style & SBS_HORZ is 0 for both
// directions.
constexpr uint32_t SBS_VERT = 0x0001;
constexpr uint32_t SBM_SETPOS = 0x00E0;
constexpr uint32_t SBM_GETPOS = 0x00E1;
constexpr uint32_t SBM_SETRANGE = 0x00E2;
constexpr uint32_t SBM_GETRANGE = 0x00E3;
constexpr uint32_t SBM_SETRANGEREDRAW = 0x00E6;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
// The position shares the parameter with the code and so has 16 bits, 0 to 65535. Dragging to 300
// sends MakeLong(SB_THUMBTRACK, 300) = 0x012C0005. For a wider range the parent asks the bar with
// SBM_GETPOS.
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// ---- common notifications ----
constexpr int NM_CLICK = -2;
// WM_NOTIFY codes are negative and sit in separate bands for common, list view, tree view, tab and
// tool bar notifications, so they do not collide. Compare them as signed values: stored unsigned
// in 32 bits, -3 reads as 0xFFFFFFFD.
constexpr int NM_DBLCLK = -3;
constexpr int NM_RETURN = -4;
constexpr int NM_RCLICK = -5;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;

// ---- tab control ----
constexpr uint32_t TCM_FIRST = 0x1300;
constexpr uint32_t TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr uint32_t TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr uint32_t TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr uint32_t TCM_GETITEM = TCM_FIRST + 5;
constexpr uint32_t TCM_SETITEM = TCM_FIRST + 6;
constexpr uint32_t TCM_INSERTITEM = TCM_FIRST + 7;
constexpr uint32_t TCM_DELETEITEM = TCM_FIRST + 8;
constexpr uint32_t TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr uint32_t TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr uint32_t TCM_GETCURSEL = TCM_FIRST + 11;
constexpr uint32_t TCM_SETCURSEL = TCM_FIRST + 12;
constexpr uint32_t TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr uint32_t TCM_GETROWCOUNT = TCM_FIRST + 44;
// The upper end for a range test from TCM_FIRST, 0x1300 + 44 = 0x132C. It has to move when a
// message with a higher offset is added.
constexpr uint32_t TCM_LAST = TCM_GETROWCOUNT;
constexpr uint32_t TCS_MULTILINE = 0x0200;
constexpr uint32_t TCIF_TEXT = 0x1;
constexpr uint32_t TCIF_IMAGE = 0x2;
// 0x8 here, but 0x4 for TVIF_PARAM and LVIF_PARAM. Masks of the three controls are not
// interchangeable: 0x8 means the state field in a tree or list view.
constexpr uint32_t TCIF_PARAM = 0x8;
constexpr int TCN_SELCHANGE = -551;
// The -ING notifications are sent before a change, so that the parent can refuse it, and the
// others afterwards. The numbers do not show this order: here the earlier one is -552 and the
// later -551, while the tree view has -401 before -402.
constexpr int TCN_SELCHANGING = -552;

// ---- tree view ----
constexpr uint32_t TV_FIRST = 0x1100;
constexpr uint32_t TVM_INSERTITEM = TV_FIRST + 0;
constexpr uint32_t TVM_DELETEITEM = TV_FIRST + 1;
constexpr uint32_t TVM_EXPAND = TV_FIRST + 2;
constexpr uint32_t TVM_GETCOUNT = TV_FIRST + 5;
constexpr uint32_t TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr uint32_t TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr uint32_t TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr uint32_t TVM_SELECTITEM = TV_FIRST + 11;
constexpr uint32_t TVM_GETITEM = TV_FIRST + 12;
constexpr uint32_t TVM_SETITEM = TV_FIRST + 13;
constexpr uint32_t TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr uint32_t TVGN_ROOT = 0x0;
constexpr uint32_t TVGN_NEXT = 0x1;
constexpr uint32_t TVGN_PREVIOUS = 0x2;
constexpr uint32_t TVGN_PARENT = 0x3;
constexpr uint32_t TVGN_CHILD = 0x4;
// The selected item. It serves both ways, with TVM_GETNEXTITEM to read the selection and with
// TVM_SELECTITEM to set it. TVGN_ values are choices and are not ORed.
constexpr uint32_t TVGN_CARET = 0x9;
constexpr uint32_t TVIF_TEXT = 0x01;
constexpr uint32_t TVIF_IMAGE = 0x02;
constexpr uint32_t TVIF_PARAM = 0x04;
constexpr uint32_t TVIF_STATE = 0x08;
constexpr uint32_t TVIF_HANDLE = 0x10;
constexpr uint32_t TVIF_SELECTEDIMAGE = 0x20;
constexpr uint32_t TVIF_CHILDREN = 0x40;
constexpr uint32_t TVIS_SELECTED = 0x02;
constexpr uint32_t TVIS_BOLD = 0x10;
constexpr uint32_t TVIS_EXPANDED = 0x20;
constexpr uint32_t TVE_COLLAPSE = 0x1;
constexpr uint32_t TVE_EXPAND = 0x2;
// Equal to TVE_COLLAPSE | TVE_EXPAND, so test for it with == before looking at either single bit.
constexpr uint32_t TVE_TOGGLE = 0x3;
constexpr uint32_t TVC_UNKNOWN = 0;
constexpr uint32_t TVC_BYMOUSE = 1;
constexpr uint32_t TVC_BYKEYBOARD = 2;
constexpr uint32_t TVSIL_NORMAL = 0;
constexpr uint32_t TVSIL_STATE = 2;
constexpr int TVN_SELCHANGING = -401;
constexpr int TVN_SELCHANGED = -402;
constexpr int TVN_ITEMEXPANDING = -405;
constexpr int TVN_ITEMEXPANDED = -406;
constexpr int TVN_DELETEITEM = -409;
constexpr int TVN_KEYDOWN = -412;

// ---- list view ----
constexpr uint32_t LVM_FIRST = 0x1000;
constexpr uint32_t LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr uint32_t LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr uint32_t LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr uint32_t LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr uint32_t LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr uint32_t LVM_GETITEM = LVM_FIRST + 5;
constexpr uint32_t LVM_SETITEM = LVM_FIRST + 6;
constexpr uint32_t LVM_INSERTITEM = LVM_FIRST + 7;
constexpr uint32_t LVM_DELETEITEM = LVM_FIRST + 8;
constexpr uint32_t LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr uint32_t LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr uint32_t LVM_FINDITEM = LVM_FIRST + 13;
constexpr uint32_t LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr uint32_t LVM_GETCOLUMN = LVM_FIRST + 25;
constexpr uint32_t LVM_SETCOLUMN = LVM_FIRST + 26;
constexpr uint32_t LVM_INSERTCOLUMN = LVM_FIRST + 27;
constexpr uint32_t LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr uint32_t LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr uint32_t LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr uint32_t LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr uint32_t LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr uint32_t LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr uint32_t LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr uint32_t LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr uint32_t LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr uint32_t LVM_GETITEMTEXT = LVM_FIRST + 45;
constexpr uint32_t LVM_SETITEMTEXT = LVM_FIRST + 46;
constexpr uint32_t LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr uint32_t LVS_ICON = 0x0;
constexpr uint32_t LVS_REPORT = 0x1;
constexpr uint32_t LVS_SMALLICON = 0x2;
// The view is a number in the low two bits, and LVS_LIST contains the bits of LVS_REPORT and
// LVS_SMALLICON. Report view is (style & 3) == LVS_REPORT; the styles from LVS_SINGLESEL on are
// real bits.
constexpr uint32_t LVS_LIST = 0x3;
constexpr uint32_t LVS_SINGLESEL = 0x4;
constexpr uint32_t LVS_SHOWSELALWAYS = 0x8;
constexpr uint32_t LVIF_TEXT = 0x1;
constexpr uint32_t LVIF_IMAGE = 0x2;
constexpr uint32_t LVIF_PARAM = 0x4;
constexpr uint32_t LVIF_STATE = 0x8;
// Focus and selection are independent bits. An item can have either, both (0x3) or neither, and
// changing one should leave the other alone through the state mask.
constexpr uint32_t LVIS_FOCUSED = 0x1;
constexpr uint32_t LVIS_SELECTED = 0x2;
constexpr uint32_t LVNI_ALL = 0x0;
constexpr uint32_t LVNI_FOCUSED = 0x1;
constexpr uint32_t LVNI_SELECTED = 0x2;
constexpr uint32_t LVCF_FMT = 0x1;
constexpr uint32_t LVCF_WIDTH = 0x2;
// Column masks differ from item masks. LVIF_TEXT (0x1) used with a column would announce LVCF_FMT,
// and the text would not be taken into account.
constexpr uint32_t LVCF_TEXT = 0x4;
constexpr uint32_t LVCF_SUBITEM = 0x8;
constexpr uint32_t LVSIL_NORMAL = 0;
constexpr uint32_t LVSIL_SMALL = 1;
constexpr int LVN_ITEMCHANGING = -100;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_INSERTITEM = -102;
constexpr int LVN_DELETEITEM = -103;
constexpr int LVN_DELETEALLITEMS = -104;
constexpr int LVN_COLUMNCLICK = -108;
constexpr int LVN_KEYDOWN = -155;

// ---- menus ----
constexpr uint32_t MF_STRING = 0x0000;
constexpr uint32_t MF_BYCOMMAND = 0x0000;
// Four menu flags are zero and cannot be found with &. Enabled means that MF_GRAYED and
// MF_DISABLED are clear, and addressing by command means that MF_BYPOSITION is clear.
constexpr uint32_t MF_ENABLED = 0x0000;
constexpr uint32_t MF_UNCHECKED = 0x0000;
constexpr uint32_t MF_GRAYED = 0x0001;
constexpr uint32_t MF_DISABLED = 0x0002;
constexpr uint32_t MF_CHECKED = 0x0008;
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_BYPOSITION = 0x0400;
// GetMenuState returns a pop-up's item count in the high byte of the same value. With the count in
// bits 8 to 15, as in Win32, a pop-up of 8 items gives 0x0800 | MF_POPUP = 0x0810, which looks
// like a separator. Test MF_POPUP first.
constexpr uint32_t MF_SEPARATOR = 0x0800;
constexpr uint32_t TPM_RETURNCMD = 0x0100;
// Accelerator flags.
constexpr uint8_t FVIRTKEY = 0x01;
// Modifier bits that go with FVIRTKEY in one byte: Ctrl+Shift on a virtual key is 0x01 | 0x04 |
// 0x08 = 0x0D.
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

// ---- tool bar and status bar ----
constexpr uint32_t TB_ENABLEBUTTON = WM_USER + 1;
constexpr uint32_t TB_CHECKBUTTON = WM_USER + 2;
constexpr uint32_t TB_PRESSBUTTON = WM_USER + 3;
constexpr uint32_t TB_HIDEBUTTON = WM_USER + 4;
constexpr uint32_t TB_ISBUTTONENABLED = WM_USER + 9;
constexpr uint32_t TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr uint32_t TB_SETSTATE = WM_USER + 17;
constexpr uint32_t TB_GETSTATE = WM_USER + 18;
constexpr uint32_t TB_BUTTONCOUNT = WM_USER + 24;
// Turns a command id into a button index. Button state messages name the button by command id, so
// the index is needed just where a position is expected.
constexpr uint32_t TB_COMMANDTOINDEX = WM_USER + 25;
// A tool bar with this style shows the tool tip of the button under the pointer.
constexpr uint32_t TBSTYLE_TOOLTIPS = 0x0100;
// WM_NOTIFY of a tool bar when the button under the pointer changes (ToolBarHotItem).
constexpr int TBN_FIRST = -700;
// -700 - 13 = -713: notification numbers count downwards from their base.
constexpr int TBN_HOTITEMCHANGE = TBN_FIRST - 13;
constexpr uint32_t HICF_MOUSE = 0x01;
constexpr uint32_t HICF_LEAVING = 0x20;
// From here SB_ names are status bar messages, unrelated to the scroll codes with the same prefix:
// SB_SETTEXT is 0x0401, SB_LINEDOWN is 1.
constexpr uint32_t SB_SETTEXT = WM_USER + 1;
constexpr uint32_t SB_GETTEXT = WM_USER + 2;
constexpr uint32_t SB_GETTEXTLENGTH = WM_USER + 3;
constexpr uint32_t SB_SETPARTS = WM_USER + 4;
constexpr uint32_t SB_GETPARTS = WM_USER + 6;
constexpr uint32_t SB_SIMPLE = WM_USER + 9;

// ---- tray icon mouse messages arrive as the owner's callback message with these in lParam ----

// ---- colours (system colour indexes) ----
constexpr int COLOR_ACTIVECAPTION = 2;
// Indexes into the system colours, not colour values, and with gaps in the numbering, so do not
// loop over them.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;

// Packing helpers for message parameters.
constexpr uint32_t MakeLong(uint32_t lo, uint32_t hi) { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }
// Undoes MakeLong: for 0x012C0005 the low word is 5 and the high word 300. Results are unsigned,
// so a packed coordinate of -1 comes back as 65535 and needs a cast to int16_t where negative
// values can occur.
constexpr uint32_t LoWord(uintptr_t v) { return static_cast<uint32_t>(v) & 0xFFFF; }
// The cast comes before the shift, so this is bits 16 to 31 even when the parameter is 64 bits
// wide; anything above is dropped.
constexpr uint32_t HiWord(uintptr_t v) { return (static_cast<uint32_t>(v) >> 16) & 0xFFFF; }

}  // namespace plat::ui
