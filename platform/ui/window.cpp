// The HWND table and window classes: creation, destruction, attributes and the parent/child
// tree. Geometry, showing and activation live in geometry.cpp; messages in queue.cpp.
//
// An HWND is a number from one process-wide counter, never reused, so a stale handle can
// never reach a newer window. Top-level windows are children of the desktop record; a
// WS_CHILD window created with the desktop as parent (the library's hidden window) is a
// top-level window too.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/text.h"
#include "platform/ui/ui_internal.h"

namespace sim {
namespace {

// Maps each handle value to its record, which the map owns. The map is allocated once and never
// deleted, so it stays usable while other statics are destroyed at exit.
std::map<uintptr_t, std::unique_ptr<CWindowRec>>& Table() {
  static auto* table = new std::map<uintptr_t, std::unique_ptr<CWindowRec>>();
  return *table;
}
// Registered classes in registration order. Lookups scan it linearly and take the first match.
// Windows hold their class by shared_ptr, so unregistering does not free a class that is still in
// use.
std::vector<std::shared_ptr<CWndClass>>& Classes() {
  static auto* classes = new std::vector<std::shared_ptr<CWndClass>>();
  return *classes;
}
std::atomic<uintptr_t> g_nextHwnd{0x10000};
ATOM g_nextAtom = 0xC100;  // class atoms; registered messages use 0xC000.. in their own table
// Created on first use by EnsureDesktop and never destroyed (DestroyWindow refuses it).
HWND g_desktop = nullptr;

}  // namespace
// Declared outside the unnamed namespace so that it names the sim function of this name with
// external linkage.
LRESULT CALLBACK UiStaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
namespace {

void EnsureSystemClasses() {
  // The flag is only read and set from FindClassLocked under UiLock, which keeps it consistent
  // across threads.
  static bool done = false;
  if (done) return;
  done = true;
  // The core knows only "static", which the library's hidden window uses; the control
  // library registers the full set over it.
  auto cls = std::make_shared<CWndClass>();
  // Stored as "Static". Lookups ignore case, so CreateWindowExA(…"static"…) finds it.
  cls->name = "Static";
  cls->atom = g_nextAtom++;
  cls->proc = UiStaticProc;
  Classes().push_back(cls);
}

std::shared_ptr<CWndClass> FindClassLocked(LPCSTR name) {
  EnsureSystemClasses();
  for (auto& c : Classes()) {
    // An atom-form name is compared with class atoms. A null name is atom 0, which no class has
    // because atoms are counted from 0xC100, so it matches nothing.
    if (IS_INTRESOURCE(name)) {
      if (c->atom == (ATOM)(ULONG_PTR)name) return c;
    } else if (name && AnsiCompareNoCase(c->name.c_str(), name) == 0) {
      return c;
    }
  }
  return nullptr;
}

// The desktop has no class and no surface, and it is marked created so that no WM_NCCREATE is ever
// expected of it. Its rectangle is the screen size.
HWND EnsureDesktop() {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  if (g_desktop) return g_desktop;
  auto rec = std::make_unique<CWindowRec>();
  rec->hwnd = (HWND)g_nextHwnd.fetch_add(1);
  rec->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  rec->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  rec->proc = DefWindowProcA;
  rec->text = "";
  rec->created = true;
  g_desktop = rec->hwnd;
  Table()[(uintptr_t)g_desktop] = std::move(rec);
  return g_desktop;
}

// Collects the window and all its descendants depth-first, parent before children, in z-order. The
// caller holds UiLock.
void CollectTree(HWND hwnd, std::vector<HWND>* out) {
  CWindowRec* w = UiFind(hwnd);
  if (!w) return;
  out->push_back(hwnd);
  for (HWND c : w->children) CollectTree(c, out);
}

// Removes the window from its parent's child list. If the parent record is already gone, there is
// nothing to unlink.
void Unlink(CWindowRec* w) {
  CWindowRec* p = UiFind(w->parent);
  if (!p) return;
  auto& v = p->children;
  v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
}

// Like UiFind, but it also sets ERROR_INVALID_WINDOW_HANDLE for a dead handle. The caller holds
// UiLock.
CWindowRec* CheckWindow(HWND hwnd) {
  CWindowRec* w = UiFind(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

}  // namespace

void CSurface::Resize(int w, int h) {
  // Negative sizes become 0. The same size returns early, so that serial and damage stay
  // untouched.
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (w == width && h == height) return;
  // New pixels are white, and the overlapping top-left part is copied. For example, a 4x2 surface
  // resized to 2x3 keeps columns 0 and 1 of rows 0 and 1, and row 2 is white.
  std::vector<uint32_t> next((size_t)w * (size_t)h, 0x00FFFFFF);
  for (int y = 0; y < std::min(h, height); ++y)
    for (int x = 0; x < std::min(w, width); ++x) next[(size_t)y * w + x] = pixels[(size_t)y * width + x];
  pixels.swap(next);
  width = w;
  height = h;
  ++serial;
  // After a resize the presenter must send the whole surface, not just the damage box.
  damageAll = true;
}

std::recursive_mutex& UiLock() {
  // The lock is recursive because locked functions call other locked ones; UiTopLevels, for
  // example, calls EnsureDesktop. Like the table, it is never destroyed.
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

// Takes no lock itself. The pointer is valid only while the caller keeps UiLock, since
// FinalDestroy erases records.
CWindowRec* UiFind(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& t = Table();
  auto it = t.find((uintptr_t)hwnd);
  return it == t.end() ? nullptr : it->second.get();
}

std::vector<HWND> UiTopLevels() {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* d = UiFind(EnsureDesktop());
  // Returns a copy of the desktop's child list, topmost first, so callers can iterate without the
  // lock.
  return d ? d->children : std::vector<HWND>();
}

HWND UiTopLevelOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  while (w && w->parent && w->parent != g_desktop) w = UiFind(w->parent);
  return w ? w->hwnd : nullptr;
}

bool UiIsReallyVisible(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  for (CWindowRec* w = UiFind(hwnd); w; w = UiFind(w->parent)) {
    // Reaching the desktop ends the walk as visible, whatever the desktop's own style.
    if (w->hwnd == g_desktop) return true;
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

void UiRegisterSystemClass(const WNDCLASSA& wc) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  // An existing class of the same name is updated in place rather than replaced. It keeps its
  // atom, and windows already made from it pick up the new procedure for their next windows of
  // that class.
  std::shared_ptr<CWndClass> cls = FindClassLocked(wc.lpszClassName);
  if (!cls) {
    cls = std::make_shared<CWndClass>();
    cls->atom = g_nextAtom++;
    Classes().push_back(cls);
  }
  cls->name = wc.lpszClassName;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->clsExtra = wc.cbClsExtra;
  cls->wndExtra = wc.cbWndExtra;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
}

}  // namespace sim

using namespace sim;

// ---- classes ---------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // Negative extra-byte counts are refused because they would size the per-window byte vector.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  // Only string names are checked for duplicates. Lookup ignores case, so "uitestextra" clashes
  // with "UiTestExtra".
  if (!IS_INTRESOURCE(wc->lpszClassName) && FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<CWndClass>();
  cls->name = wc->lpszClassName;
  cls->atom = g_nextAtom++;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->iconSmall = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  // Only a string menu name is kept. An integer resource id is dropped.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) cls->menuName = wc->lpszMenuName;
  Classes().push_back(cls);
  return cls->atom;
}

// Copies the fields into the EX form, leaving hIconSm null, and shares all validation with
// RegisterClassExA.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof(ex);
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

// The instance is ignored. Windows already made from the class keep their shared_ptr to it and go
// on working.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  auto cls = FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  auto& v = Classes();
  v.erase(std::remove(v.begin(), v.end(), cls), v.end());
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, LPWNDCLASSEXA wc) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  auto cls = FindClassLocked(className);
  if (!cls || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = cls->clsExtra;
  wc->cbWndExtra = cls->wndExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hIconSm = cls->iconSmall;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  wc->lpszMenuName = nullptr;
  // GetClassInfoExA points lpszClassName at the class record's own string rather than copying it.
  wc->lpszClassName = cls->name.c_str();  // lives as long as the class
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
  WNDCLASSEXA ex{};
  if (!wc || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  wc->style = ex.style;
  wc->lpfnWndProc = ex.lpfnWndProc;
  wc->cbClsExtra = ex.cbClsExtra;
  wc->cbWndExtra = ex.cbWndExtra;
  wc->hInstance = ex.hInstance;
  wc->hIcon = ex.hIcon;
  wc->hCursor = ex.hCursor;
  wc->hbrBackground = ex.hbrBackground;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  std::string name = w->cls ? w->cls->name : "";
  // The return value is the length of what landed in the buffer, so a name cut to fit gives the
  // cut length.
  SafeCopy(buffer, (size_t)size, name.c_str());
  return (int)strlen(buffer);
}

// A window without a class (the desktop) returns 0 without setting an error.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w || !w->cls) return 0;
  switch (index) {
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)w->cls->background;
    case GCLP_HCURSOR: return (ULONG_PTR)w->cls->cursor;
    case GCLP_HICON: return (ULONG_PTR)w->cls->icon;
    case GCLP_HICONSM: return (ULONG_PTR)w->cls->iconSmall;
    case GCLP_WNDPROC: return (ULONG_PTR)w->cls->proc;
    case GCL_STYLE: return w->cls->style;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// ---- creation and destruction ----------------------------------------------------------

HWND GetDesktopWindow() { return EnsureDesktop(); }

// Makes the record under the lock, then releases the lock and sends the creation messages: the CBT
// hook, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, then the show. A
// failure or veto at any step destroys the window and returns null, and so does a procedure that
// destroyed its own window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  HWND desktop = EnsureDesktop();
  HWND hwnd;
  CREATESTRUCTA cs{};
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    auto cls = FindClassLocked(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // A message-only parent is treated as no parent, so the window becomes an ordinary top-level
    // window.
    if (parent == HWND_MESSAGE) parent = nullptr;
    CWindowRec* p = parent ? UiFind(parent) : nullptr;
    if (parent && !p) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    auto rec = std::make_unique<CWindowRec>();
    rec->hwnd = (HWND)g_nextHwnd.fetch_add(1);
    rec->cls = cls;
    rec->proc = cls->proc;
    // WS_VISIBLE is held back and applied only at the end through ShowWindow, after WM_CREATE has
    // run.
    rec->style = style & ~(DWORD)WS_VISIBLE;
    rec->exStyle = exStyle;
    rec->instance = instance;
    rec->threadId = GetCurrentThreadId();
    rec->text = windowName ? windowName : "";
    // Extra bytes start zeroed, one byte per cbWndExtra.
    rec->extra.assign((size_t)cls->wndExtra, 0);
    if (style & WS_CHILD) {
      rec->parent = parent;
      rec->id = (UINT_PTR)menu;
    } else {
      rec->parent = desktop;
      // The owner of a top-level window is the top-level window of the parent it was given.
      if (parent && parent != desktop) rec->owner = UiTopLevelOf(parent);
    }
    // CW_USEDEFAULT in x places the window at (0, 0) and ignores y. In width it gives 640 by 480
    // and ignores the given height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = 640;
      height = 480;
    }
    rec->rect = RECT{x, y, x + width, y + height};
    rec->normalRect = rec->rect;
    // Every window whose parent record is the desktop gets a surface, including a WS_CHILD window
    // made under the desktop.
    if (rec->parent == desktop) {
      rec->surface = std::make_shared<CSurface>();
      rec->surface->Resize(width, height);
    }
    hwnd = rec->hwnd;
    CWindowRec* pr = UiFind(rec->parent);
    // Children keep creation order (the first made is on top, which is also the dialog
    // manager's tab order); a new top-level window goes in front.
    if (rec->parent == desktop)
      pr->children.insert(pr->children.begin(), hwnd);
    else
      pr->children.push_back(hwnd);
    // The record enters the table only after it is fully linked, all under the one lock, so no
    // other thread sees it half built.
    Table()[(uintptr_t)hwnd] = std::move(rec);
  }
  // Creates this thread's queue if it has none, before the first message is sent.
  UiMyQueue();  // the window's messages go to this thread's queue
  // Only top-level windows join the bus, since broadcasts go to top-level windows.
  if (!(style & WS_CHILD) || parent == desktop) UiEnsureBus();

  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = (LONG)style;
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  // The class library attaches its objects here, before the window sees any message.
  CBT_CREATEWNDA cbt{&cs, HWND_TOP};
  // A nonzero CBT answer vetoes creation before the window has seen any message.
  if (UiRunCbtHook(HCBT_CREATEWND, (WPARAM)hwnd, (LPARAM)&cbt) != 0) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
    DestroyWindow(hwnd);
    // The error is set after DestroyWindow so that the destruction cannot overwrite it.
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    // The window may already have been destroyed during WM_NCCREATE, hence the lookup instead of a
    // kept pointer.
    if (CWindowRec* w = UiFind(hwnd)) w->created = true;
  }
  RECT calc{};
  GetWindowRect(hwnd, &calc);
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&calc);
  if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed its own window during WM_CREATE without returning -1.
  if (!IsWindow(hwnd)) return nullptr;
  RECT client{};
  GetClientRect(hwnd, &client);
  // WM_SIZE carries the client size. For the test's 200 by 150 popup with no frame, that is 200 by
  // 150.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  POINT origin{0, 0};
  // WM_MOVE carries the client origin in the parent's client coordinates. For a top-level window
  // the parent is the desktop, so these are screen coordinates.
  MapWindowPoints(hwnd, GetAncestor(hwnd, GA_PARENT), &origin, 1);
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)(UINT_PTR)menu), (LPARAM)hwnd);
  // The parent's answer to WM_PARENTNOTIFY may have destroyed the new child.
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_MINIMIZE)
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
  else if (style & WS_VISIBLE)
    ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// Sends WM_DESTROY to the window before its children. The child list is read after the message, so
// it reflects what the procedure did to it.
void SendDestroyTree(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    if (CWindowRec* w = UiFind(hwnd)) kids = w->children;
  }
  for (HWND c : kids) SendDestroyTree(c);
}

// Children first, then WM_NCDESTROY, then timers and posted messages are dropped and the record is
// unlinked and erased. The lock is released around each message.
void FinalDestroy(HWND hwnd) {
  std::vector<HWND> kids;
  DWORD tid = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) return;
    kids = w->children;
    tid = w->threadId;
  }
  for (HWND c : kids) FinalDestroy(c);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  UiForgetWindow(tid, hwnd);
  bool top = false;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    if (CWindowRec* w = UiFind(hwnd)) {
      // Whether the window was top-level has to be read before the record is erased, since only
      // top-level windows are reported to the presenter.
      top = w->parent == g_desktop;
      Unlink(w);
      Table().erase((uintptr_t)hwnd);
    }
  }
  if (top) UiNotifyDestroyed(hwnd);
}

}  // namespace

// Marks the window as destroying, then runs the CBT hook, hides the window, destroys owned
// windows, notifies the parent and drops focus and capture. After that come WM_DESTROY top-down
// and WM_NCDESTROY bottom-up. Only the window's own thread may destroy it.
BOOL DestroyWindow(HWND hwnd) {
  HWND parent = nullptr;
  bool child = false;
  bool notify = false;
  UINT_PTR id = 0;
  std::vector<HWND> owned;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = CheckWindow(hwnd);
    if (!w || hwnd == g_desktop) return FALSE;
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A nested call for a window already being destroyed returns TRUE without starting over. This
    // covers DestroyWindow issued from inside its WM_DESTROY.
    if (w->destroying) return TRUE;
    w->destroying = true;
    parent = w->parent;
    // A WS_CHILD window under the desktop is treated as top-level here, so it sends no
    // WM_PARENTNOTIFY.
    child = (w->style & WS_CHILD) && parent != g_desktop;
    notify = child && !(w->exStyle & WS_EX_NOPARENTNOTIFY);
    id = w->id;
    // Owned windows are found among the desktop's children by their owner field and destroyed
    // before their owner sees WM_DESTROY.
    for (HWND top : UiFind(g_desktop)->children) {
      CWindowRec* t = UiFind(top);
      if (t && t->owner == hwnd) owned.push_back(top);
    }
  }
  UiRunCbtHook(HCBT_DESTROYWND, (WPARAM)hwnd, 0);
  if (IsWindowVisible(hwnd))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND o : owned) DestroyWindow(o);
  if (notify) SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)id), (LPARAM)hwnd);
  // Focus and capture leave the window before WM_DESTROY. That is where the focused child's
  // WM_KILLFOCUS comes from.
  UiLeaveWindow(hwnd);
  SendDestroyTree(hwnd);
  FinalDestroy(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  return UiFind(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w) return 0;
  // Every window in the table belongs to this process, so the process id is always the current
  // one.
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

// ---- tree ------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w) return nullptr;
  // A child reports its parent and a popup reports its owner. An overlapped top-level window
  // reports null.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w || hwnd == g_desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return UiTopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      CWindowRec* t = UiFind(UiTopLevelOf(hwnd));
      while (t && t->owner) t = UiFind(t->owner);
      return t ? t->hwnd : nullptr;
    }
    default: return nullptr;
  }
}

HWND SetParent(HWND hwnd, HWND parent) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  // A null parent means the desktop, which makes the window top-level.
  if (!parent) parent = EnsureDesktop();
  CWindowRec* p = UiFind(parent);
  if (!w || !p || hwnd == g_desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Walks up from the new parent. Meeting the window itself, including parent == hwnd, would make
  // a cycle.
  for (CWindowRec* a = p; a; a = UiFind(a->parent))
    if (a == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  HWND old = w->parent;
  Unlink(w);
  w->parent = parent;
  // The moved window goes to the top of its new siblings' z-order.
  p->children.insert(p->children.begin(), hwnd);
  // Gaining the desktop as parent creates a surface sized to the window. Any other parent drops
  // the surface. The style is not changed.
  if (parent == g_desktop && !w->surface) {
    w->surface = std::make_shared<CSurface>();
    w->surface->Resize(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
  } else if (parent != g_desktop) {
    w->surface.reset();
  }
  return old;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  // Follows WS_CHILD links only, stopping at a top-level window. A popup is never a child of its
  // owner here.
  while (w && (w->style & WS_CHILD) && w->parent != g_desktop) {
    if (w->parent == parent) return TRUE;
    w = UiFind(w->parent);
  }
  return FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  // Always null here.
  if (cmd == GW_ENABLEDPOPUP) return nullptr;
  // Sibling queries read the parent's child list, topmost first. The list is never empty because
  // it holds the window itself.
  CWindowRec* p = UiFind(w->parent);
  if (!p) return nullptr;
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    case GW_HWNDNEXT: return (it == v.end() || it + 1 == v.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == v.begin() || it == v.end()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // A null handle asks for the topmost top-level window.
  if (!hwnd) hwnd = EnsureDesktop();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(dialog);
  if (!w) return nullptr;
  // Searches direct children only, in z-order, and returns the first one whose id matches.
  for (HWND c : w->children) {
    CWindowRec* cw = UiFind(c);
    if (cw && (cw->style & WS_CHILD) && (int)cw->id == id) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  return (w && (w->style & WS_CHILD)) ? (int)w->id : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM param) {
  std::vector<HWND> all;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(parent ? parent : EnsureDesktop());
    if (!w) return FALSE;
    // Snapshots the whole subtree under the lock. The callback then runs unlocked; windows
    // destroyed meanwhile are skipped, and windows made meanwhile are not visited.
    for (HWND c : w->children) CollectTree(c, &all);
  }
  for (HWND h : all)
    if (IsWindow(h) && !fn(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM param) {
  for (HWND h : UiTopLevels())
    if (IsWindow(h) && !fn(h, param)) return FALSE;
  return TRUE;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* p = UiFind(parent ? parent : EnsureDesktop());
  if (!p) return nullptr;
  // Searching starts after childAfter. If childAfter is not among the children, nothing matches
  // and the result is null.
  bool started = childAfter == nullptr;
  for (HWND c : p->children) {
    if (!started) {
      started = c == childAfter;
      continue;
    }
    CWindowRec* w = UiFind(c);
    if (!w) continue;
    // Class names compare without regard to case. Window text must match exactly.
    if (className && w->cls &&
        (IS_INTRESOURCE(className) ? w->cls->atom != (ATOM)(ULONG_PTR)className
                                   : AnsiCompareNoCase(w->cls->name.c_str(), className) != 0))
      continue;
    if (windowName && w->text != windowName) continue;
    return c;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }

// ---- window longs, text, properties ----------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w) return 0;
  // A non-negative index is a byte offset into the extra bytes, read with memcpy so that any
  // alignment works.
  if (index >= 0) {
    // With 16 extra bytes, index 8 reads bytes 8 to 15. Index 9 needs 17 bytes and is refused.
    if ((size_t)index + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR v;
    memcpy(&v, w->extra.data() + index, sizeof(v));
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return (LONG_PTR)w->id;
    // Going through LONG sign-extends the style to LONG_PTR, as the 32-bit field reads on Windows.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  // The style path drops the lock to send WM_STYLECHANGING, whose handler may rewrite newStyle. It
  // stores what the handler leaves and then sends WM_STYLECHANGED.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    DWORD old;
    {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      CWindowRec* w = CheckWindow(hwnd);
      if (!w) return 0;
      old = index == GWL_STYLE ? w->style : w->exStyle;
    }
    struct {
      DWORD oldStyle, newStyle;
    } ss{old, (DWORD)value};
    SendMessageA(hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
    {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      CWindowRec* w = UiFind(hwnd);
      // The window may have been destroyed during WM_STYLECHANGING.
      if (!w) return 0;
      (index == GWL_STYLE ? w->style : w->exStyle) = ss.newStyle;
    }
    SendMessageA(hwnd, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
    return (LONG_PTR)(LONG)old;
  }
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  if (index >= 0) {
    if ((size_t)index + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    memcpy(&old, w->extra.data() + index, sizeof(old));
    memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      old = (LONG_PTR)w->proc;
      w->proc = (WNDPROC)value;
      break;
    case GWLP_HINSTANCE:
      old = (LONG_PTR)w->instance;
      w->instance = (HINSTANCE)value;
      break;
    case GWLP_HWNDPARENT:
      // For a child, only the current parent is returned and nothing changes. For a top-level
      // window, the owner is replaced.
      if (w->style & WS_CHILD) {
        old = (LONG_PTR)w->parent;
      } else {
        old = (LONG_PTR)w->owner;
        w->owner = (HWND)value;
      }
      break;
    case GWLP_ID:
      old = (LONG_PTR)w->id;
      w->id = (UINT_PTR)value;
      break;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  // Clearing the error lets a caller tell a genuine old value of 0 from a failure.
  SetLastError(0);
  return old;
}

// The window's extra bytes at index, when a LONG fits there; call under the UI lock.
static BYTE* ExtraLongSlot(HWND hwnd, int index) {
  // Checks room for a 4-byte LONG. With 16 extra bytes, offset 12 is valid here though it is too
  // far for a LONG_PTR. The caller holds UiLock.
  CWindowRec* w = CheckWindow(hwnd);
  if (!w) return nullptr;
  if ((size_t)index + sizeof(LONG) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  return w->extra.data() + index;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  if (index >= 0) {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    BYTE* slot = ExtraLongSlot(hwnd, index);
    if (!slot) return 0;
    LONG v;
    memcpy(&v, slot, sizeof(v));
    return v;
  }
  // A negative index truncates the pointer-sized value to a LONG.
  return (LONG)GetWindowLongPtrA(hwnd, index);
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index >= 0) {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    BYTE* slot = ExtraLongSlot(hwnd, index);
    if (!slot) return 0;
    LONG old;
    memcpy(&old, slot, sizeof(old));
    memcpy(slot, &value, sizeof(value));
    return old;
  }
  return (LONG)SetWindowLongPtrA(hwnd, index, (LONG_PTR)value);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through WM_SETTEXT so that subclassing procedures see it. A null text becomes
  // "".
  return SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is terminated first, so a failed call leaves it holding an empty string.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (int)SendMessageA(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

namespace sim {
// The stored text, for the default window procedure and the harness.
std::string UiGetText(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  return w ? w->text : std::string();
}
void UiSetText(HWND hwnd, const char* text) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  if (CWindowRec* w = UiFind(hwnd)) w->text = text ? text : "";
}
}  // namespace sim

static std::string PropKey(LPCSTR name) {
  // An integer name becomes "#" followed by its number, and a string name is uppercased, so string
  // names match without regard to case. The map gives each key one value, and SetPropA overwrites
  // it.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string k = name;
  for (auto& c : k) c = (char)AnsiUpper((unsigned char)c);
  return k;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = CheckWindow(hwnd);
  if (!w || !name) return FALSE;
  w->props[PropKey(name)] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  // Unlike SetPropA, an unknown window sets no error here.
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}
