// CCmdTarget and CWnd: the class library's window object with message maps.
//
// A message map is a static table per class, chained to its base class's table. Each entry
// names the message (or command/notification code and id range) and a small thunk that
// casts the object to the declaring class and calls its handler, so maps are plain C++ with
// the class library's macro names. A CWnd attached to a window subclasses it with
// AfxWndProc; messages no entry claims go to the window's previous procedure (Default()).
// Commands, notifications, control colours and owner-draw messages are first offered to the
// child control that sent them (reflection), as the class library does.
#pragma once
#include "platform/mfc/cgeom.h"
#include "platform/mfc/cstring.h"
#include "platform/ui/winuser.h"

class CCmdTarget;
class CWnd;
class CDC;
class CFont;
class CMenu;

#define WM_REFLECT_BASE 0xBC00
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// A thunk: TRUE when the handler took the message; *result is what the window answers.
typedef BOOL (*AFX_PMSG)(CCmdTarget* self, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;      // window message; WM_COMMAND/WM_NOTIFY for command and notify entries
  UINT nCode;         // notification code for command and notify entries
  UINT nID;           // first control id
  UINT nLastID;       // last control id
  const UINT* pnMsg;  // registered message id (ON_REGISTERED_MESSAGE), else nullptr
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The message-map entries read as a table, one per line.
// clang-format off
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    typedef theClass ThisClass;                                                  \
    typedef baseClass TheBaseClass;                                              \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                 \
  { 0, 0, 0, 0, nullptr, nullptr }                                                        \
  }                                                                                       \
  ;                                                                                       \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                     \
  }

#define AFX_THUNK(body) \
  [](CCmdTarget * _self, WPARAM wParam, LPARAM lParam, LRESULT * pResult) -> BOOL { \
    ThisClass* self = static_cast<ThisClass*>(_self);                                \
    (void)self;                                                                      \
    (void)wParam;                                                                    \
    (void)lParam;                                                                    \
    (void)pResult;                                                                   \
    body;                                                                            \
    return TRUE;                                                                     \
  }

// Generic and command entries.
#define ON_MESSAGE(msg, fn) {(UINT)(msg), 0, 0, 0, nullptr, AFX_THUNK(*pResult = self->fn(wParam, lParam))},
#define ON_REGISTERED_MESSAGE(var, fn) {0, 0, 0, 0, &(var), AFX_THUNK(*pResult = self->fn(wParam, lParam))},
#define ON_COMMAND(id, fn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->fn())},
#define ON_COMMAND_RANGE(id, idLast, fn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(self->fn((UINT)wParam))},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->fn())},
#define ON_CONTROL_RANGE(code, id, idLast, fn) \
  {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), nullptr, AFX_THUNK(self->fn((UINT)wParam))},
#define ON_NOTIFY(code, id, fn) \
  {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, AFX_THUNK(self->fn((NMHDR*)lParam, pResult))},
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                     \
  {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast), nullptr, \
   AFX_THUNK(self->fn((UINT)wParam, (NMHDR*)lParam, pResult))},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

// Reflected entries, handled by the control that sent the notification.
#define ON_CONTROL_REFLECT(code, fn) \
  {WM_COMMAND + WM_REFLECT_BASE, (UINT)(code), 0, 0, nullptr, AFX_THUNK(self->fn())},
#define ON_CONTROL_REFLECT_EX(code, fn) \
  {WM_COMMAND + WM_REFLECT_BASE, (UINT)(code), 0, 0, nullptr, AFX_THUNK(return self->fn())},
#define ON_NOTIFY_REFLECT(code, fn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(code), 0, 0, nullptr, AFX_THUNK(self->fn((NMHDR*)lParam, pResult))},
#define ON_NOTIFY_REFLECT_EX(code, fn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(code), 0, 0, nullptr, AFX_THUNK(return self->fn((NMHDR*)lParam, pResult))},
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)
#define ON_EN_CHANGE_REFLECT(fn) ON_CONTROL_REFLECT(EN_CHANGE, fn)
#define ON_WM_CTLCOLOR_REFLECT()                                                                        \
  {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, nullptr,                                                     \
   AFX_THUNK(HBRUSH b = self->CtlColor(CDC::FromHandle((HDC)wParam), AfxCurrentCtlColor()); *pResult = \
                 (LRESULT)b;                                                                            \
             return b != nullptr)},

// Window messages with cracked arguments (the handler names the class library uses).
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, nullptr, AFX_THUNK(*pResult = self->OnCreate((LPCREATESTRUCT)lParam))},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, nullptr, AFX_THUNK(self->OnDestroy())},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, nullptr, AFX_THUNK(self->OnNcDestroy())},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, nullptr, AFX_THUNK(self->OnClose())},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, nullptr, AFX_THUNK(self->OnPaint())},
#define ON_WM_NCPAINT() {WM_NCPAINT, 0, 0, 0, nullptr, AFX_THUNK(self->OnNcPaint())},
#define ON_WM_NCACTIVATE() \
  {WM_NCACTIVATE, 0, 0, 0, nullptr, AFX_THUNK(*pResult = self->OnNcActivate((BOOL)wParam))},
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, nullptr, AFX_THUNK(*pResult = self->OnEraseBkgnd(CDC::FromHandle((HDC)wParam)))},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, nullptr, AFX_THUNK(self->OnTimer((UINT_PTR)wParam))},
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0, 0, nullptr, AFX_THUNK(self->OnSize((UINT)wParam, (SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)))},
#define ON_WM_MOVE() \
  {WM_MOVE, 0, 0, 0, nullptr, AFX_THUNK(self->OnMove((SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)))},
#define ON_WM_SHOWWINDOW() \
  {WM_SHOWWINDOW, 0, 0, 0, nullptr, AFX_THUNK(self->OnShowWindow((BOOL)wParam, (UINT)lParam))},
#define ON_WM_ACTIVATE()                                                                           \
  {WM_ACTIVATE, 0, 0, 0, nullptr,                                                                  \
   AFX_THUNK(self->OnActivate(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam)))},
#define ON_WM_SETFOCUS() \
  {WM_SETFOCUS, 0, 0, 0, nullptr, AFX_THUNK(self->OnSetFocus(CWnd::FromHandle((HWND)wParam)))},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS, 0, 0, 0, nullptr, AFX_THUNK(self->OnKillFocus(CWnd::FromHandle((HWND)wParam)))},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, nullptr, AFX_THUNK(self->OnEnable((BOOL)wParam))},
#define ON_WM_SYSCOMMAND() \
  {WM_SYSCOMMAND, 0, 0, 0, nullptr, AFX_THUNK(self->OnSysCommand((UINT)wParam, lParam))},
#define ON_WM_QUERYDRAGICON() \
  {WM_QUERYDRAGICON, 0, 0, 0, nullptr, AFX_THUNK(*pResult = (LRESULT)self->OnQueryDragIcon())},
#define ON_WM_SYSCOLORCHANGE() {WM_SYSCOLORCHANGE, 0, 0, 0, nullptr, AFX_THUNK(self->OnSysColorChange())},
#define ON_WM_CTLCOLOR()                                                                                    \
  {WM_CTLCOLOR, 0, 0, 0, nullptr,                                                                           \
   AFX_THUNK(*pResult = (LRESULT)self->OnCtlColor(CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam), \
                                                  AfxCurrentCtlColor()))},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM, 0, 0, 0, nullptr, AFX_THUNK(self->OnDrawItem((int)wParam, (LPDRAWITEMSTRUCT)lParam))},
#define ON_WM_MEASUREITEM() \
  {WM_MEASUREITEM, 0, 0, 0, nullptr, AFX_THUNK(self->OnMeasureItem((int)wParam, (LPMEASUREITEMSTRUCT)lParam))},
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, nullptr, AFX_THUNK(*pResult = self->OnGetDlgCode())},
#define ON_WM_DEVICECHANGE() \
  {WM_DEVICECHANGE, 0, 0, 0, nullptr, AFX_THUNK(*pResult = self->OnDeviceChange((UINT)wParam, (DWORD_PTR)lParam))},
#define AFX_MOUSE_ENTRY(msg, fn) \
  {msg, 0, 0, 0, nullptr, AFX_THUNK(self->fn((UINT)wParam, CPoint(lParam)))},
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSELEAVE() {WM_MOUSELEAVE, 0, 0, 0, nullptr, AFX_THUNK(self->OnMouseLeave())},
#define AFX_KEY_ENTRY(msg, fn) \
  {msg, 0, 0, 0, nullptr, AFX_THUNK(self->fn((UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)))},
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_HSCROLL()                                                                          \
  {WM_HSCROLL, 0, 0, 0, nullptr,                                                                 \
   AFX_THUNK(self->OnHScroll(LOWORD(wParam), (SHORT)HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam)))},
#define ON_WM_VSCROLL()                                                                          \
  {WM_VSCROLL, 0, 0, 0, nullptr,                                                                 \
   AFX_THUNK(self->OnVScroll(LOWORD(wParam), (SHORT)HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam)))},
#define ON_WM_SETCURSOR()                                                                               \
  {WM_SETCURSOR, 0, 0, 0, nullptr,                                                                      \
   AFX_THUNK(*pResult = self->OnSetCursor(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam)))},
#define ON_WM_WINDOWPOSCHANGED() \
  {WM_WINDOWPOSCHANGED, 0, 0, 0, nullptr, AFX_THUNK(self->OnWindowPosChanged((WINDOWPOS*)lParam))},
// clang-format on

// The message being handled on this thread (Default() and reflection use it).
const MSG* AfxGetCurrentMessage();
// The CTLCOLOR_* kind of the WM_CTLCOLOR* message being handled.
UINT AfxCurrentCtlColor();
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

class CObject {
 public:
  virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
 public:
  // Runs the command or notification entry for (id, code); TRUE when one exists.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry of this object's maps for the message/code/id, walking to the base.
  const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
  friend class CWnd;
};

class CScrollBar;

// DDX/DDV state for UpdateData: which way values move, the control the last exchange
// touched (validation failures go back to it), and whether the exchange failed.
class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_idLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
  // The control with that id (remembered for Fail); nullptr when it is missing.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Validation failed: focus the last control (selecting an edit's text) and mark the
  // exchange failed, so the remaining DDX/DDV calls do nothing.
  void Fail();
  bool m_failed = false;
};

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The permanent object of a window, or a temporary one made on demand (valid while the
  // window lives); nullptr for no window.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Creation. className nullptr uses the class library's default window class.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Messages.
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND child, LRESULT* pResult = nullptr);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();
  virtual void DoDataExchange(class CDataExchange* pDX);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // Runs PreTranslateMessage from the message's window up to (not past) stop.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

  // Window state.
  void SetWindowText(LPCTSTR text);
  int GetWindowText(LPTSTR buffer, int size) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  BOOL ShowWindow(int cmd);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL IsChild(const CWnd* wnd) const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner);
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT cmd) const;
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* out) const;
  static CWnd* GetFocus();
  CWnd* SetFocus();
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();
  static CWnd* GetForegroundWindow();
  BOOL SetForegroundWindow();
  static CWnd* GetCapture();
  CWnd* SetCapture();
  static CWnd* GetDesktopWindow();
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;

  // Geometry and painting.
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT p) const;
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const;
  void ScreenToClient(LPRECT r) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
  void MapWindowPoints(CWnd* to, LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void BringWindowToTop();
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CWnd* ChildWindowFromPoint(POINT p) const;

  // Timers.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Dialog-item helpers.
  void SetDlgItemText(int id, LPCTSTR text);
  int GetDlgItemText(int id, LPTSTR buffer, int size) const;
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last);
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  // Default handlers the message-map macros call (the class library's names).
 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  void OnNcPaint();
  BOOL OnNcActivate(BOOL active);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnShowWindow(BOOL show, UINT status);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnEnable(BOOL enable);
  void OnSysCommand(UINT id, LPARAM lParam);
  HCURSOR OnQueryDragIcon();
  void OnSysColorChange();
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnDrawItem(int id, struct DRAWITEMSTRUCT* dis);
  void OnMeasureItem(int id, struct MEASUREITEMSTRUCT* mis);
  UINT OnGetDlgCode();
  BOOL OnDeviceChange(UINT eventType, DWORD_PTR data);
  void OnMouseMove(UINT flags, CPoint p);
  void OnLButtonDown(UINT flags, CPoint p);
  void OnLButtonUp(UINT flags, CPoint p);
  void OnLButtonDblClk(UINT flags, CPoint p);
  void OnRButtonDown(UINT flags, CPoint p);
  void OnRButtonUp(UINT flags, CPoint p);
  void OnMouseLeave();
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnWindowPosChanged(WINDOWPOS* wp);

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

  WNDPROC m_pfnSuper = nullptr;  // the window's procedure before we subclassed it
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK AfxCbtHook(int, WPARAM, LPARAM);
  friend class CDialog;
};

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The next window this thread creates is attached to wnd before its first message.
void AfxHookWindowCreate(CWnd* wnd);
void AfxUnhookWindowCreate();
// The class library's default window class, registered on first use.
LPCTSTR AfxDefaultWndClass();
// Registers a window class (CS_* style, cursor, background, icon) and returns its name.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
