// CWnd: attaching objects to windows, the message-map walk, command routing and reflection.
//
// A CWnd becomes a window's object either when it creates the window (a creation hook
// attaches it before WM_NCCREATE, so even that message reaches the map) or when it
// subclasses an existing one. The object map holds permanent objects; FromHandle makes
// temporary ones for other windows and forgets them once their window is gone.
#include "platform/mfc/cwnd.h"
#include "platform/mfc/cdc.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"

namespace {

std::recursive_mutex& MapLock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}
std::map<HWND, CWnd*>& Permanent() {
  static auto* m = new std::map<HWND, CWnd*>();
  return *m;
}
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  static auto* m = new std::map<HWND, std::unique_ptr<CWnd>>();
  return *m;
}

thread_local CWnd* t_wndInit = nullptr;
thread_local HHOOK t_cbtHook = nullptr;
thread_local std::vector<MSG> t_msgStack;

void AttachPermanent(HWND hwnd, CWnd* wnd) {
  std::lock_guard<std::recursive_mutex> lock(MapLock());
  Permanent()[hwnd] = wnd;
  Temporary().erase(hwnd);
}

void DetachPermanent(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(MapLock());
  Permanent().erase(hwnd);
}

}  // namespace

// Attaches the object being created to its window before the window's first message.
LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_wndInit) {
    CWnd* wnd = t_wndInit;
    t_wndInit = nullptr;
    HWND hwnd = (HWND)wParam;
    wnd->m_hWnd = hwnd;
    AttachPermanent(hwnd, wnd);
    WNDPROC old = (WNDPROC)SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    wnd->m_pfnSuper = old == AfxWndProc ? nullptr : old;
  }
  return CallNextHookEx(t_cbtHook, code, wParam, lParam);
}

namespace {}  // namespace

void AfxHookWindowCreate(CWnd* wnd) {
  if (!t_cbtHook) t_cbtHook = SetWindowsHookExA(WH_CBT, AfxCbtHook, nullptr, GetCurrentThreadId());
  t_wndInit = wnd;
}
void AfxUnhookWindowCreate() { t_wndInit = nullptr; }

namespace {

void PruneTemporaries() {
  auto& t = Temporary();
  if (t.size() < 64) return;
  for (auto it = t.begin(); it != t.end();) {
    if (!IsWindow(it->first))
      it = t.erase(it);
    else
      ++it;
  }
}

}  // namespace

const MSG* AfxGetCurrentMessage() {
  static thread_local MSG empty{};
  return t_msgStack.empty() ? &empty : &t_msgStack.back();
}

UINT AfxCurrentCtlColor() {
  UINT m = AfxGetCurrentMessage()->message;
  return (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) ? m - WM_CTLCOLORMSGBOX : CTLCOLOR_DLG;
}

LPCTSTR AfxDefaultWndClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AfxWnd";
    RegisterClassA(&wc);
    return "AfxWnd";
  }();
  return name;
}

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex lock;
  static std::map<std::string, std::string> names;
  char name[96];
  snprintf(name, sizeof(name), "Afx:%x:%p:%p:%p", classStyle, (void*)cursor, (void*)background, (void*)icon);
  std::lock_guard<std::mutex> guard(lock);
  auto it = names.find(name);
  if (it != names.end()) return it->second.c_str();
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
  return names.emplace(name, name).first->second.c_str();
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return DefWindowProcA(hwnd, msg, wParam, lParam);
  t_msgStack.push_back(MSG{hwnd, msg, wParam, lParam, 0, {0, 0}});
  LRESULT r = wnd->WindowProc(msg, wParam, lParam);
  t_msgStack.pop_back();
  if (msg == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
    // The window is gone; the object lets go of it and may delete itself.
    if (wnd->m_pfnSuper) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)wnd->m_pfnSuper);
    DetachPermanent(hwnd);
    wnd->m_hWnd = nullptr;
    wnd->PostNcDestroy();
  }
  return r;
}

// ---- CCmdTarget ------------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      UINT m = e->pnMsg ? *e->pnMsg : e->nMessage;
      if (m != message || (e->pnMsg && !*e->pnMsg)) continue;
      if (message == WM_COMMAND || message == WM_NOTIFY) {
        if (e->nCode != code || id < e->nID || id > e->nLastID) continue;
      } else if (message >= WM_REFLECT_BASE && e->nCode != code) {
        continue;
      }
      return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, (UINT)nCode, nID);
  if (!e) return FALSE;
  LRESULT r = 0;
  return e->pfn(this, nID, 0, &r);
}

// ---- CWnd: attaching -------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    if (IsWindow(h) && GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
      // Destroying a window whose object is going away: its last messages must not reach us.
      if (m_pfnSuper) SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
      DetachPermanent(h);
      m_hWnd = nullptr;
      ::DestroyWindow(h);
    } else {
      DetachPermanent(h);
    }
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(MapLock());
  auto it = Permanent().find(hwnd);
  return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(MapLock());
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  auto& t = Temporary();
  auto it = t.find(hwnd);
  if (it != t.end()) return it->second.get();
  PruneTemporaries();
  auto w = std::make_unique<CWnd>();
  w->m_hWnd = hwnd;
  CWnd* raw = w.get();
  t[hwnd] = std::move(w);
  return raw;
}

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  AttachPermanent(hwnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) DetachPermanent(h);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old = (WNDPROC)SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND h = parent ? ::GetDlgItem(parent->m_hWnd, (int)id) : nullptr;
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  CREATESTRUCT cs{};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className ? className : AfxDefaultWndClass();
  cs.lpszName = windowName;
  cs.style = (LONG)style;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = idOrMenu;
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) return FALSE;
  AfxHookWindowCreate(this);
  HWND h = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                           cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  t_wndInit = nullptr;
  return h != nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_failed;
}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_idLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (m_idLastControl) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_idLastControl, EM_SETSEL, 0, (LPARAM)-1);
  }
  m_failed = true;
}

// ---- CWnd: messages ----------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, msg, wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG* m = AfxGetCurrentMessage();
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT nr = 0;
    if (!OnNotify(wParam, lParam, &nr)) return FALSE;
    *pResult = nr;
    return TRUE;
  }
  UINT key = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? (UINT)WM_CTLCOLOR : message;
  const AFX_MSGMAP_ENTRY* e = FindEntry(key, 0, 0);
  if (!e) return FALSE;
  if (!e->pfn(this, wParam, lParam, &r)) return FALSE;
  *pResult = r;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  HWND ctl = (HWND)lParam;
  int code = HIWORD(wParam);
  if (!ctl) {
    if (code == 1) code = CN_COMMAND;  // accelerators arrive as commands
  } else {
    if (ReflectLastMsg(ctl)) return TRUE;  // the control handled its own notification
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
  if (!nm) return FALSE;
  if (nm->hwndFrom && ReflectLastMsg(nm->hwndFrom, pResult)) return TRUE;
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, nm->code, (UINT)nm->idFrom);
  if (!e) return FALSE;
  return e->pfn(this, nm->idFrom, lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* pResult) {
  CWnd* w = FromHandlePermanent(child);
  if (!w) return FALSE;
  const MSG* m = AfxGetCurrentMessage();
  LRESULT local = 0;
  return w->OnChildNotify(m->message, m->wParam, m->lParam, pResult ? pResult : &local);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  UINT key = message, code = 0;
  switch (message) {
    case WM_COMMAND: code = HIWORD(wParam); break;
    case WM_NOTIFY: code = reinterpret_cast<NMHDR*>(lParam)->code; break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: key = WM_CTLCOLOR; break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY: break;
    default: return FALSE;
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(key + WM_REFLECT_BASE, code, 0);
  if (!e) return FALSE;
  LRESULT r = 0;
  BOOL handled = e->pfn(this, wParam, lParam, &r);
  if (handled && pResult) *pResult = r;
  return handled;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    CWnd* w = FromHandlePermanent(h);
    if (w && w->PreTranslateMessage(msg)) return TRUE;
    if (h == stop) break;
  }
  return FALSE;
}

// ---- CWnd: default handlers the macros reach -------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
void CWnd::OnSysColorChange() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
  LRESULT r = 0;
  if (wnd && ReflectLastMsg(wnd->m_hWnd, &r)) return (HBRUSH)r;
  return (HBRUSH)Default();
}
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* dis) {
  if (dis && dis->CtlType != ODT_MENU && ReflectLastMsg(dis->hwndItem)) return;
  Default();
}
void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT*) {
  HWND child = ::GetDlgItem(m_hWnd, id);
  if (child && ReflectLastMsg(child)) return;
  Default();
}
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return (BOOL)Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar) {
  if (bar && ReflectLastMsg(((CWnd*)bar)->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar) {
  if (bar && ReflectLastMsg(((CWnd*)bar)->m_hWnd)) return;
  Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }

// CWnd's own map: the owner-draw, colour and scroll messages reflect to the sending control
// even in classes that do not map them.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()
