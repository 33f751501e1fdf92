// Window geometry, showing, enabling, activation, focus and capture.
//
// The non-client frame follows the classic metrics (caption 19, dialog frame 3, sizing frame
// 4, border 1, client edge 2, scroll bars 16) so dialog layouts come out at the sizes the
// templates were drawn for. Every change that exposes pixels invalidates them; the paint
// cycle then redraws whole windows, which is simpler than copying bits and looks the same.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/registry/registry.h"
#include "platform/ui/presenter.h"
#include "platform/ui/ui_internal.h"

// Private WINDOWPOS flags, as Windows uses them to tell DefWindowProc what did not change.
#define SWP_NOCLIENTSIZE 0x0800
// The two private flags are ORed into wp.flags by SetWindowPos just before WM_WINDOWPOSCHANGED,
// when the client origin or the client size came out unchanged.
#define SWP_NOCLIENTMOVE 0x1000

namespace sim {
namespace {

// Thickness in pixels of the non-client area on each side of a window.
struct Insets {
  int l, t, r, b;
};

// Only one outer frame is chosen, in order of priority: sizing 4, then dialog 3, then border 1.
// Client and static edges add to it on all four sides. For example, WS_CAPTION | WS_SYSMENU with
// WS_EX_CLIENTEDGE gives 3 + 2 = 5 on each side, and 5 + 19 = 24 at the top.
Insets NcInsets(DWORD style, DWORD exStyle) {
  Insets in{0, 0, 0, 0};
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = 4;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = 3;
  else if (style & WS_BORDER)
    frame = 1;
  if (exStyle & WS_EX_CLIENTEDGE) frame += 2;
  if (exStyle & WS_EX_STATICEDGE) frame += 1;
  in.l = in.t = in.r = in.b = frame;
  // WS_CAPTION is WS_BORDER | WS_DLGFRAME, so both bits must be set. Either bit alone only picks a
  // frame above, with no caption. Tool windows get the shorter 15-pixel caption.
  if ((style & WS_CAPTION) == WS_CAPTION) in.t += (exStyle & WS_EX_TOOLWINDOW) ? 15 : 19;
  // Scroll bars count as non-client, so each one takes 16 pixels from the client width or height.
  if (style & WS_VSCROLL) in.r += 16;
  if (style & WS_HSCROLL) in.b += 16;
  return in;
}

// A null record is not top-level, and neither is a child of another window.
bool IsTopLevel(const CWindowRec* w) { return w && w->parent == GetDesktopWindow(); }

// The rectangle is in the parent's client coordinates, as a child's stored rect is. Top-level
// windows have no parent area to repaint here.
void InvalidateParentArea(HWND parent, const RECT& r) {
  if (parent && parent != GetDesktopWindow()) InvalidateRect(parent, &r, TRUE);
}

}  // namespace

// The result is always at origin 0,0. For example, a 100x50 window with a sizing frame and a
// caption has a client area of 100-8 = 92 by 50-23-4 = 23. The max with 0 gives a window smaller
// than its own frame an empty client area rather than a negative one.
RECT UiClientRect(const CWindowRec& w) {
  Insets in = NcInsets(w.style, w.exStyle);
  LONG cw = std::max<LONG>(0, (w.rect.right - w.rect.left) - in.l - in.r);
  LONG ch = std::max<LONG>(0, (w.rect.bottom - w.rect.top) - in.t - in.b);
  return RECT{0, 0, cw, ch};
}

// Strips this thread's queue of every reference to hwnd or its descendants: capture, focus, leave
// tracking and the last mouse window. If hwnd was the active window, activation passes to its
// owner.
void UiLeaveWindow(HWND hwnd) {
  CMsgQueue& q = UiMyQueue();
  auto inside = [&](HWND h) { return h && (h == hwnd || IsChild(hwnd, h)); };
  if (inside(q.capture)) ReleaseCapture();
  if (inside(q.focus)) {
    HWND old = q.focus;
    // Focus is cleared before WM_KILLFOCUS is sent, so GetFocus returns null inside the handler.
    q.focus = nullptr;
    if (IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, 0, 0);
  }
  if (inside(q.trackLeave)) q.trackLeave = nullptr;
  if (inside(q.lastMouse)) q.lastMouse = nullptr;
  // Only an exact match is checked, because q.active always holds a top-level window, as
  // UiActivate stores it.
  if (q.active == hwnd) {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    q.active = nullptr;
    // An owner that is hidden or still disabled is skipped, which leaves the thread with no active
    // window.
    if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) UiActivate(owner, true);
  }
}

}  // namespace sim

using namespace sim;

// ---- rectangles ------------------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  // A null rect returns FALSE and nothing is written.
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
// Positive dx and dy grow the rect on both sides, and negative values shrink it; the result is not
// checked for inversion.
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->top -= dy;
  r->right += dx;
  r->bottom += dy;
  return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// A null rect, a zero-width rect and an inverted rect all count as empty.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Rects that only touch do not intersect: {0,0,10,10} and {10,0,20,10} give {10,0,10,10}, which is
// empty, so dst is zeroed and the call returns FALSE.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}
// Empty inputs are ignored rather than merged. A union of {0,0,0,0} and {5,5,10,10} gives
// {5,5,10,10}, not {0,0,10,10}.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    if (IsRectEmpty(b)) {
      SetRectEmpty(dst);
      return FALSE;
    }
    *dst = *b;
    return TRUE;
  }
  if (IsRectEmpty(b)) {
    *dst = *a;
    return TRUE;
  }
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}
// For example, a = {0,0,10,10} minus b = {0,0,4,20} gives an intersection {0,0,4,10}. That spans
// a's full height at its left edge, so the result is {4,0,10,10}. A b that only covers the middle,
// {3,0,5,10}, leaves a unchanged.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    // Only a side fully covered can be cut off, as on Windows.
    if (i.top == r.top && i.bottom == r.bottom) {
      // When b covers a completely, the left edge moves to a's right edge, the result is empty and
      // the call returns FALSE.
      if (i.left == r.left)
        r.left = i.right;
      else if (i.right == r.right)
        r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top)
        r.top = i.bottom;
      else if (i.bottom == r.bottom)
        r.bottom = i.top;
    }
  }
  *dst = r;
  return !IsRectEmpty(&r);
}
// The right and bottom edges are exclusive: (10,5) is outside {0,0,10,10}.
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- metrics ---------------------------------------------------------------------------

namespace {
// This lock guards only g_screen and g_workArea. UiSetScreen releases it before taking UiLock, so
// the two locks are never held together here.
std::mutex g_screenLock;
RECT g_screen{0, 0, 1024, 768};
RECT g_workArea{0, 0, 1024, 768};
// A fixed non-null handle; every monitor function compares against it or returns it.
HMONITOR const kMonitor = (HMONITOR)(uintptr_t)0x10001;  // the only one
}  // namespace

// The desktop window's rect is updated to the new screen size, so GetWindowRect on the desktop
// reports it.
void sim::UiSetScreen(int width, int height, const RECT& workArea) {
  {
    std::lock_guard<std::mutex> lock(g_screenLock);
    g_screen = RECT{0, 0, width, height};
    g_workArea = workArea;
  }
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  if (CWindowRec* d = UiFind(GetDesktopWindow())) d->rect = RECT{0, 0, width, height};
}

RECT sim::UiScreenRect() {
  std::lock_guard<std::mutex> lock(g_screenLock);
  return g_screen;
}

RECT sim::UiWorkArea() {
  std::lock_guard<std::mutex> lock(g_screenLock);
  return g_workArea;
}

// The screen and work-area metrics are read live. SM_CYFULLSCREEN subtracts one caption: the
// default 768-high work area gives 749. Indices that are neither switched on nor in the table
// return 0.
int GetSystemMetrics(int index) {
  RECT screen = UiScreenRect(), work = UiWorkArea();
  switch (index) {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    case SM_CXFULLSCREEN: return work.right - work.left;  // a maximised window's client area
    case SM_CYFULLSCREEN: return work.bottom - work.top - 19;
    default: break;
  }
  // These values repeat the constants in NcInsets (caption 19, frames 4 and 3, border 1, edge 2,
  // scroll bars 16). Change both together, or layouts stop matching the reported metrics.
  static const struct {
    int index, value;
  } kMetrics[] = {
      {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},   {SM_CYCAPTION, 19},  {SM_CXBORDER, 1},    {SM_CYBORDER, 1},
      {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 16},   {SM_CXHTHUMB, 16},   {SM_CXICON, 32},
      {SM_CYICON, 32},      {SM_CXCURSOR, 32},    {SM_CYCURSOR, 32},   {SM_CYMENU, 19},     {SM_CYVSCROLL, 16},
      {SM_CXHSCROLL, 16},   {SM_CXMIN, 112},      {SM_CYMIN, 27},      {SM_CXSIZE, 18},     {SM_CYSIZE, 18},
      {SM_CXFRAME, 4},      {SM_CYFRAME, 4},      {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXEDGE, 2},
      {SM_CYEDGE, 2},       {SM_CXSMICON, 16},    {SM_CYSMICON, 16},   {SM_CXDRAG, 4},      {SM_CYDRAG, 4},
      {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13}, {SM_CMONITORS, 1},
  };
  for (auto& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

namespace {
// The user's "underline access keys" setting: bit 0x20 of the first byte of the desktop's
// preference mask. Off when the mask is missing, as on a new Windows account.
BOOL KeyboardCuesOn() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  BYTE mask[8] = {};
  DWORD type = 0, size = sizeof(mask);
  LSTATUS rc = RegQueryValueExA(key, "UserPreferencesMask", nullptr, &type, mask, &size);
  RegCloseKey(key);
  // A value that is missing, not REG_BINARY, empty or unreadable all read as off.
  return rc == ERROR_SUCCESS && type == REG_BINARY && size >= 1 && (mask[0] & 0x20) ? TRUE : FALSE;
}
}  // namespace

// Only the two get actions are supported; uiParam and fWinIni are ignored. Any other action, and a
// null value, fail with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT, void* value, UINT) {
  if (value && action == SPI_GETWORKAREA) {
    *(RECT*)value = UiWorkArea();
    return TRUE;
  }
  if (value && action == SPI_GETKEYBOARDCUES) {
    *(BOOL*)value = KeyboardCuesOn();
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// With a single monitor, any rect that overlaps the screen maps to kMonitor. A rect off screen,
// such as {2000,0,2100,10} on a 1024-wide screen, or a null rect, gives null only under
// MONITOR_DEFAULTTONULL and kMonitor otherwise.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  RECT screen = UiScreenRect(), common;
  if (rect && IntersectRect(&common, rect, &screen)) return kMonitor;
  return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
}

// The point becomes a 1x1 rect because IntersectRect treats a zero-size rect as empty.
HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  RECT r{point.x, point.y, point.x + 1, point.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  // A zero-size window is widened to 1x1 at its top-left corner so that it maps by its position
  // instead of always failing the intersection.
  if (IsRectEmpty(&r)) r = RECT{r.left, r.top, r.left + 1, r.top + 1};
  return MonitorFromRect(&r, flags);
}

// A larger structure passes the cbSize check, but only the three MONITORINFO fields are written.
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != kMonitor || !info || info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = UiScreenRect();
  info->rcWork = UiWorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

// This is the inverse of UiClientRect without scroll bars; the menu flag is ignored. Client
// {0,0,200,100} with WS_CAPTION | WS_SYSMENU becomes {-3,-22,203,103}. A window sized this way
// that has WS_VSCROLL gets a client 16 pixels narrower.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  Insets in = NcInsets(style & ~(DWORD)(WS_VSCROLL | WS_HSCROLL), exStyle);
  rect->left -= in.l;
  rect->top -= in.t;
  rect->right += in.r;
  rect->bottom += in.b;
  return TRUE;
}
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// ---- rectangles of windows ---------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  // A null rect also reports ERROR_INVALID_WINDOW_HANDLE.
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = UiClientRect(*w);
  return TRUE;
}

// Stored rects are in screen coordinates for top-level windows and in parent client coordinates
// for children. A child is shifted by its parent's client origin: with the parent at (100,50) and
// a sizing frame and caption, that origin is (104,73), so the child {10,10,60,30} becomes
// {114,83,164,103}.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  // The desktop is excluded explicitly; it has no client origin to add.
  if (!IsTopLevel(w) && w->hwnd != GetDesktopWindow()) {
    POINT p{0, 0};
    ClientToScreen(w->parent, &p);
    OffsetRect(rect, p.x, p.y);
  }
  return TRUE;
}

// Walks up the parent chain, adding each window's left/top plus its left/top inset. The loop stops
// at the desktop, which contributes nothing, or at a missing parent.
BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w || !point) return FALSE;
  while (w && w->hwnd != GetDesktopWindow()) {
    Insets in = NcInsets(w->style, w->exStyle);
    point->x += w->rect.left + in.l;
    point->y += w->rect.top + in.t;
    w = UiFind(w->parent);
  }
  return TRUE;
}

// Subtracts the client origin that ClientToScreen finds for (0,0).
BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  POINT origin{0, 0};
  if (!ClientToScreen(hwnd, &origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null from or to means screen coordinates; an unknown handle also adds no offset. dx and dy are
// packed into the low and high words, truncated to 16 bits. The last error is set to 0 so that a
// zero offset can be told apart from a failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) ClientToScreen(from, &a);
  if (to) ClientToScreen(to, &b);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(0);
  return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

// Works in phases. The current state is read under the lock, then WM_WINDOWPOSCHANGING is sent
// without the lock so the handler may edit wp and call back into the UI. The edited wp is applied
// under the lock, and WM_WINDOWPOSCHANGED, repainting and activation follow outside it.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  RECT oldRect, oldClient;
  bool wasVisible;
  HWND parent;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w || hwnd == GetDesktopWindow()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    oldRect = w->rect;
    oldClient = UiClientRect(*w);
    wasVisible = (w->style & WS_VISIBLE) != 0;
    parent = w->parent;
    // SWP_NOMOVE and SWP_NOSIZE put the current values into wp, so the handler sees real numbers
    // and applying wp below keeps them.
    if (flags & SWP_NOMOVE) {
      wp.x = oldRect.left;
      wp.y = oldRect.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = oldRect.right - oldRect.left;
      wp.cy = oldRect.bottom - oldRect.top;
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
  bool nowVisible;
  RECT newRect, newClient;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    // The CHANGING handler may have destroyed the window.
    if (!w) return FALSE;
    // Negative sizes clamp to zero, so the rect is never inverted.
    w->rect = RECT{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    // normalRect only follows the rect while the window is neither minimized nor maximized;
    // GetWindowPlacement reports it as the restore position.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    // wp.flags is read here rather than flags, so a CHANGING handler can add or remove a show or
    // hide.
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~(DWORD)WS_VISIBLE;
    // Sibling lists are ordered front first. With [A,B,C], inserting C after A removes C and gives
    // [A,C,B]. HWND_BOTTOM appends; HWND_TOP, the topmost values and an insertAfter that is not a
    // sibling move the window to the front.
    if (!(wp.flags & SWP_NOZORDER)) {
      CWindowRec* p = UiFind(w->parent);
      if (p) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
        HWND after = wp.hwndInsertAfter;
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~(DWORD)WS_EX_TOPMOST;
        if (after == HWND_BOTTOM) {
          v.push_back(hwnd);
        } else {
          auto it = std::find(v.begin(), v.end(), after);
          if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == v.end())
            v.insert(v.begin(), hwnd);
          else
            v.insert(it + 1, hwnd);
        }
      }
    }
    newRect = w->rect;
    newClient = UiClientRect(*w);
    nowVisible = (w->style & WS_VISIBLE) != 0;
    // The surface is sized to the whole window, frame included.
    if (w->surface) w->surface->Resize(newRect.right - newRect.left, newRect.bottom - newRect.top);
  }
  // moved compares the window origin, while sized compares client rects, so a frame change that
  // alters the client area counts as a size change.
  bool moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
  bool sized = !EqualRect(&oldClient, &newClient);
  if (!moved) wp.flags |= SWP_NOCLIENTMOVE;
  if (!sized) wp.flags |= SWP_NOCLIENTSIZE;
  // WINDOWPOSCHANGED reports the geometry actually applied after clamping, not the requested
  // values.
  wp.x = newRect.left;
  wp.y = newRect.top;
  wp.cx = newRect.right - newRect.left;
  wp.cy = newRect.bottom - newRect.top;
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);

  if (!(flags & SWP_NOREDRAW)) {
    // The old area is invalidated in the parent only if the window was visible and something
    // changed. Then the whole window is redrawn, including its frame and all its children.
    if (wasVisible && (!nowVisible || moved || sized)) InvalidateParentArea(parent, oldRect);
    if (nowVisible && (!wasVisible || moved || sized || (flags & SWP_FRAMECHANGED)))
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  // Only a top-level, non-child window that becomes visible here is activated.
  if (nowVisible && !wasVisible && !(flags & SWP_NOACTIVATE) && parent == GetDesktopWindow() &&
      !(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD))
    UiActivate(hwnd, true);
  // Hiding the active window passes activation to its owner, if the owner is visible.
  if (!nowVisible && wasVisible && GetActiveWindow() == hwnd) {
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner && IsWindowVisible(owner)) SetActiveWindow(owner);
  }
  UiNotifySurface(UiTopLevelOf(hwnd));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // MoveWindow never changes z-order or activation; repaint FALSE skips every invalidation.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// BringWindowToTop cannot activate, because SetWindowPos activates only windows that become
// visible.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Both minimized and maximized positions are reported as (-1,-1). The length field is left as the
// caller set it.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->normalRect;
  return TRUE;
}

// ---- visibility --------------------------------------------------------------------------

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  return UiFind(hwnd) && UiIsReallyVisible(hwnd);
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0; }
BOOL IsZoomed(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0; }

// Hiding a window that is already hidden returns FALSE and sends nothing. Otherwise the window
// gets WM_SHOWWINDOW and then a hiding SetWindowPos. The return value is the previous visibility,
// not success.
BOOL ShowWindow(HWND hwnd, int cmd) {
  DWORD style;
  bool top;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    style = w->style;
    top = w->parent == GetDesktopWindow() && !(w->style & WS_CHILD);
  }
  bool wasVisible = (style & WS_VISIBLE) != 0;
  auto setState = [&](DWORD add, DWORD remove) {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    if (CWindowRec* w = UiFind(hwnd)) w->style = (w->style | add) & ~remove;
  };
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  // Only top-level, non-child windows activate, and only for commands that allow activation;
  // SW_SHOWMINIMIZED does activate.
  bool activate =
      top && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE;
  // 0xFFFF means there is no size change to report; SIZE_* values are small.
  UINT sizeType = 0xFFFF;
  switch (cmd) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Minimizing an already minimized window sends no WM_SIZE. Commands not listed, such as
      // SW_SHOW and SW_SHOWNA, leave the minimized and maximized state untouched.
      if (!(style & WS_MINIMIZE)) {
        setState(WS_MINIMIZE, WS_MAXIMIZE);
        sizeType = SIZE_MINIMIZED;
      }
      break;
    case SW_MAXIMIZE:
      if (!(style & WS_MAXIMIZE)) {
        setState(WS_MAXIMIZE, WS_MINIMIZE);
        sizeType = SIZE_MAXIMIZED;
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        setState(0, WS_MINIMIZE | WS_MAXIMIZE);
        sizeType = SIZE_RESTORED;
      }
      break;
    default: break;
  }
  // A window that is already visible is only activated; no SetWindowPos runs, so nothing is
  // redrawn from there.
  if (!wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE));
  } else if (activate) {
    SetActiveWindow(hwnd);
  }
  if (sizeType != 0xFFFF) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The stored rect is not shrunk on minimize, so GetClientRect still reports the full size;
    // only WM_SIZE reports 0x0.
    if (sizeType == SIZE_MINIMIZED) client = RECT{0, 0, 0, 0};
    SendMessageA(hwnd, WM_SIZE, sizeType, MAKELPARAM(client.right, client.bottom));
    // Focus inside a top-level window that is being minimized is dropped.
    if (sizeType == SIZE_MINIMIZED && top) {
      HWND focus = GetFocus();
      if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // After a restore or maximize, an active window with nothing focused takes the focus itself.
    if (sizeType != SIZE_MINIMIZED && activate && GetActiveWindow() == hwnd && !GetFocus()) SetFocus(hwnd);
  }
  return wasVisible;
}

BOOL CloseWindow(HWND hwnd) {
  ShowWindow(hwnd, SW_MINIMIZE);
  // The result tells whether the handle survived, since a handler may destroy the window.
  return IsWindow(hwnd);
}
BOOL OpenIcon(HWND hwnd) {
  ShowWindow(hwnd, SW_RESTORE);
  return IsWindow(hwnd);
}

// The duration is ignored and nothing is animated. AW_ACTIVATE selects SW_SHOW, and the other
// showing cases use SW_SHOWNA.
BOOL AnimateWindow(HWND hwnd, DWORD, DWORD flags) {
  if (!IsWindow(hwnd)) return FALSE;
  ShowWindow(hwnd, (flags & AW_HIDE) ? SW_HIDE : ((flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA));
  return TRUE;
}

// Returns the previous disabled state. A call that asks for the current state sends no messages.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (wasDisabled == !enable) return wasDisabled;
  }
  // WM_CANCELMODE is sent while the window is still enabled.
  if (!enable) SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) return wasDisabled;
    if (enable)
      w->style &= ~(DWORD)WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // Focus is dropped only when it is on hwnd itself; a focused child keeps it.
  if (!enable && GetFocus() == hwnd) SetFocus(nullptr);
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// ---- activation, focus, capture ----------------------------------------------------------

namespace {
// Shared by the whole process, unlike the per-thread q.active. It can go stale, so
// GetForegroundWindow checks it with IsWindow.
HWND g_foreground = nullptr;
}  // namespace

namespace sim {

// Resolves hwnd to its top-level window; a null hwnd deactivates. The old window receives
// WM_NCACTIVATE FALSE and WA_INACTIVE with the new window in lParam. q.active is set before the
// new window's messages, so GetActiveWindow inside them sees the new window. Returns the
// previously active window.
HWND UiActivate(HWND hwnd, bool askDisplay) {
  CMsgQueue& q = UiMyQueue();
  HWND top = hwnd ? UiTopLevelOf(hwnd) : nullptr;
  if (hwnd && !top) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = q.active;
  if (old != top) {
    // A CBT hook veto leaves everything unchanged. The null return cannot be told apart from
    // "nothing was active".
    if (UiRunCbtHook(HCBT_ACTIVATE, (WPARAM)top, 0) != 0) return nullptr;
    if (old && IsWindow(old)) {
      SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
      SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), (LPARAM)top);
    }
    q.active = top;
    if (top) {
      g_foreground = top;
      SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
      SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top)), (LPARAM)old);
    }
  }
  // The display is told only if top is still active after the handlers ran, since they may have
  // activated another window.
  if (top && askDisplay && q.active == top) UiNotifyActivated(top);
  return old;
}

// Depth-first search of visible windows owned by top, front first. A disabled owned window is
// searched in turn, so with a main window disabled by dialog A and A disabled by dialog B, the
// search returns B. The list is copied under the lock and walked without it.
HWND UiEnabledPopupOf(HWND top) {
  std::vector<HWND> order;  // the top-level windows, front first
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    if (CWindowRec* d = UiFind(GetDesktopWindow())) order = d->children;
  }
  for (HWND h : order) {
    if (h == top || GetWindow(h, GW_OWNER) != top || !IsWindowVisible(h)) continue;
    if (IsWindowEnabled(h)) return h;
    if (HWND deeper = UiEnabledPopupOf(h)) return deeper;
  }
  return nullptr;
}

// Handles an activation message from the display. A WA_INACTIVE low word means the keyboard left
// this program; anything else is a gain for m.hwnd.
void UiTakeDisplayFocus(const MSG& m) {
  CMsgQueue& q = UiMyQueue();
  HWND top = m.hwnd;
  if (LOWORD(m.wParam) == WA_INACTIVE) {
    // Another program has the keyboard now; a move to one of ours comes as its own gain.
    if (q.active && q.active == top) UiActivate(nullptr, false);
    return;
  }
  // Bit i of lParam gives the state of the i-th key in kUiFocusKeys, setting or clearing the 0x80
  // down bit in q.keys. For example, with bit 0 set, the first listed key reads as down.
  for (size_t i = 0; i < sizeof(kUiFocusKeys) / sizeof(kUiFocusKeys[0]); ++i) {
    unsigned char& k = q.keys[kUiFocusKeys[i]];
    k = (m.lParam & ((LPARAM)1 << i)) ? (unsigned char)(k | 0x80) : (unsigned char)(k & 0x7F);
  }
  q.menuKeyAlone = false;
  if (!IsWindow(top)) return;
  if (IsWindowEnabled(top)) {
    UiActivate(top, false);
    return;
  }
  // A window disabled by a modal one hands the keyboard to it, and it comes to the front.
  if (HWND popup = UiEnabledPopupOf(top)) UiActivate(popup, true);
}

}  // namespace sim

// Per thread: each thread's queue has its own active window.
HWND GetActiveWindow() { return UiMyQueue().active; }
HWND GetForegroundWindow() { return IsWindow(g_foreground) ? g_foreground : nullptr; }

// A program activating its windows while it has the keyboard moves the keyboard with it;
// while another program has it, only the program's own state changes.
HWND SetActiveWindow(HWND hwnd) { return UiActivate(hwnd, UiMyQueue().active != nullptr); }

// Invalid handles return FALSE. g_foreground is set even if a hook vetoed the activation.
BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  UiActivate(hwnd, true);
  g_foreground = UiTopLevelOf(hwnd);
  return TRUE;
}

HWND GetFocus() { return UiMyQueue().focus; }

// Windows owned by another thread are refused with ERROR_ACCESS_DENIED. Setting the focus that is
// already held sends nothing, and a CBT hook veto returns null.
HWND SetFocus(HWND hwnd) {
  CMsgQueue& q = UiMyQueue();
  HWND old = q.focus;
  if (hwnd) {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  if (hwnd == old) return old;
  if (UiRunCbtHook(HCBT_SETFOCUS, (WPARAM)hwnd, (LPARAM)old) != 0) return nullptr;
  if (hwnd) {
    HWND top = UiTopLevelOf(hwnd);
    if (top != q.active) {
      // Activating would move the focus to the top-level window itself; note the target first.
      q.focus = hwnd;
      SetActiveWindow(top);
      // If the activation handlers moved focus elsewhere, that choice stands. Otherwise the old
      // focus is restored so the normal kill/set sequence below runs.
      if (q.focus != hwnd) return old;
      q.focus = old;
    }
  }
  q.focus = hwnd;
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
  // WM_SETFOCUS goes out only if the WM_KILLFOCUS handler did not move the focus again.
  if (hwnd && q.focus == hwnd && IsWindow(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
  return old;
}

HWND GetCapture() { return UiMyQueue().capture; }

// The handle is not validated, and null is allowed. The old window gets WM_CAPTURECHANGED with the
// new one in lParam, but not when it is the same window.
HWND SetCapture(HWND hwnd) {
  CMsgQueue& q = UiMyQueue();
  HWND old = q.capture;
  q.capture = hwnd;
  if (old && old != hwnd && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
  return old;
}

// Always returns TRUE, even when nothing had the capture.
BOOL ReleaseCapture() {
  CMsgQueue& q = UiMyQueue();
  HWND old = q.capture;
  q.capture = nullptr;
  if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// ---- hit testing -------------------------------------------------------------------------

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* p = UiFind(parent);
  if (!p) return nullptr;
  RECT client = UiClientRect(*p);
  if (!PtInRect(&client, point)) return nullptr;
  for (HWND c : p->children) {
    CWindowRec* w = UiFind(c);
    if (!w) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&w->rect, point)) return c;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

// Top-level windows are tried in the order UiTopLevels returns them. Under the first visible one
// containing the point, the search descends one level at a time, converting the point to each
// window's client coordinates. A point in a frame returns that window.
HWND WindowFromPoint(POINT point) {
  std::vector<HWND> tops = UiTopLevels();
  for (HWND top : tops) {
    RECT r;
    if (!IsWindowVisible(top) || !GetWindowRect(top, &r) || !PtInRect(&r, point)) continue;
    HWND cur = top;
    for (;;) {
      POINT local = point;
      ScreenToClient(cur, &local);
      std::vector<HWND> kids;
      {
        std::lock_guard<std::recursive_mutex> lock(UiLock());
        CWindowRec* p = UiFind(cur);
        if (p) kids = p->children;
      }
      HWND next = nullptr;
      for (HWND c : kids) {
        DWORD style, tid;
        RECT cr;
        {
          std::lock_guard<std::recursive_mutex> lock(UiLock());
          CWindowRec* w = UiFind(c);
          if (!w) continue;
          style = w->style;
          tid = w->threadId;
          cr = w->rect;
        }
        if (!(style & WS_VISIBLE) || !PtInRect(&cr, local)) continue;
        // Group boxes and other see-through controls answer HTTRANSPARENT, enabled or not,
        // so the controls under them get the mouse.
        if (tid == GetCurrentThreadId() &&
            SendMessageA(c, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT)
          continue;
        // A disabled child passes the mouse to its parent.
        if (style & WS_DISABLED) break;
        next = c;
        break;
      }
      // No visible child under the point, or a disabled child, ends the descent at the current
      // window.
      if (!next) return cur;
      cur = next;
    }
  }
  return nullptr;
}
