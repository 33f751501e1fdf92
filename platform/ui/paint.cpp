// Where windows and drawing meet: window DCs, BeginPaint/EndPaint, the default erasing,
// frame drawing and control colours, and the snapshot writer (UI_SNAPSHOT_DIR).
//
// BeginPaint validates first, then sends WM_NCPAINT when the frame is due and WM_ERASEBKGND
// when the invalidation asked for erasing, as Windows does; the DC it returns is clipped
// to the update rectangle. Snapshots are written when the painting thread's queue goes
// idle, once per changed top-level window, so a program run with UI_SNAPSHOT_DIR leaves
// one up-to-date PNG per window without writing every intermediate state.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <cstdlib>
#include <map>

#include "platform/base/sync.h"
#include "platform/ui/gdi_internal.h"
#include "platform/ui/gdi_sim.h"

using namespace sim;

namespace {

// whole is true for GetWindowDC and false for GetDC and GetDCEx; GdiNewDc takes the object and
// hands back its handle.
HDC MakeWindowDc(HWND hwnd, bool whole) {
  auto dc = std::make_unique<CDcObj>();
  dc->kind = CDcObj::Window;
  dc->hwnd = hwnd;
  dc->whole = whole;
  HDC h = GdiNewDc(std::move(dc));
  // A window DC starts with the window's font, as the controls expect.
  return h;
}

void FillWindowRect(HDC hdc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

// Draws the nonclient area through a window DC, in window coordinates. inner is the client area in
// those coordinates: a window at (100,50) whose 200x150 client starts at screen (104,74) gives
// {4,24,204,174}; if inner covers the whole window there is no frame to draw.
void DrawFrame(HWND hwnd) {
  RECT wr, client;
  if (!GetWindowRect(hwnd, &wr) || !GetClientRect(hwnd, &client)) return;
  POINT co{0, 0};
  ClientToScreen(hwnd, &co);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  RECT inner{co.x - wr.left, co.y - wr.top, co.x - wr.left + client.right, co.y - wr.top + client.bottom};
  if (inner.left == 0 && inner.top == 0 && inner.right == w && inner.bottom == h) return;  // no frame
  DWORD style = (DWORD)GetWindowLongPtrA(hwnd, GWL_STYLE);
  DWORD ex = (DWORD)GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  HDC hdc = GetWindowDC(hwnd);
  RECT r{0, 0, w, h};
  // A raised edge, then one ring of face colour (two for a thick frame), each step shrinking r by
  // a pixel.
  if (style & (WS_THICKFRAME | WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    int extra = (style & WS_THICKFRAME) ? 2 : 1;
    for (int i = 0; i < extra; ++i) {
      HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
      FrameRect(hdc, &r, face);
      InflateRect(&r, -1, -1);
    }
  } else if (style & WS_BORDER) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    bool active = GetActiveWindow() == hwnd;
    // The caption takes what is left between the frame and the client top, less the client or
    // static edge drawn under it; the last of those rows is kept for the face-coloured separator
    // line.
    int capH = inner.top - r.top - ((ex & WS_EX_CLIENTEDGE) ? 2 : 0) - ((ex & WS_EX_STATICEDGE) ? 1 : 0);
    RECT cap{r.left, r.top, r.right, r.top + capH - 1};
    FillWindowRect(hdc, cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    FillWindowRect(hdc, RECT{r.left, cap.bottom, r.right, cap.bottom + 1}, GetSysColor(COLOR_3DFACE));
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    char title[256];
    GetWindowTextA(hwnd, title, sizeof(title));
    RECT text = cap;
    text.left += 4;
    // With a system menu, 22 pixels are kept clear on the right for the close box.
    text.right -= (style & WS_SYSMENU) ? 22 : 4;
    DrawTextA(hdc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, old);
    DeleteObject(font);
    if (style & WS_SYSMENU) {
      // The close box: a small raised button with a cross.
      RECT box{cap.right - 18, cap.top + 2, cap.right - 2, cap.bottom - 2};
      FillWindowRect(hdc, box, GetSysColor(COLOR_3DFACE));
      DrawEdge(hdc, &box, EDGE_RAISED, BF_RECT);
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ op = SelectObject(hdc, pen);
      int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
      // Two passes one pixel apart make each stroke of the cross 2 pixels wide.
      for (int d = 0; d < 2; ++d) {
        MoveToEx(hdc, cx - 4 + d, cy - 3, nullptr);
        LineTo(hdc, cx + 3 + d, cy + 4);
        MoveToEx(hdc, cx + 2 + d, cy - 3, nullptr);
        LineTo(hdc, cx - 5 + d, cy + 4);
      }
      SelectObject(hdc, op);
      DeleteObject(pen);
    }
    // Edges drawn next start under the separator line.
    r.top = cap.bottom + 1;
  }
  if (ex & WS_EX_CLIENTEDGE) DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (ex & WS_EX_STATICEDGE) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // Scroll bars fill whatever lies between the edges drawn so far and inner.
  UiDrawScrollBars(hwnd, hdc, inner);
  // Releasing a window DC also tells the presenter that the top-level surface changed.
  ReleaseDC(hwnd, hdc);
}

// The variable is read once, at the first call; an empty value counts as unset.
const char* SnapshotDir() {
  static const char* dir = getenv("UI_SNAPSHOT_DIR");
  return (dir && *dir) ? dir : nullptr;
}

std::mutex g_snapLock;
// The surface serial last written for each top-level window, so an unchanged window is not written
// again.
std::map<HWND, uint64_t> g_written;

}  // namespace

namespace sim {

LRESULT UiDefaultPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = (HBRUSH)GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND);
      // With no class brush, 0 tells BeginPaint that nothing was erased, so fErase comes back TRUE
      // and the window must erase itself.
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect((HDC)wParam, &r, b);
      return 1;
    }
    case WM_NCPAINT: DrawFrame(hwnd); return 0;
    // The brushes returned are system colour brushes, which the caller must not delete.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      SetTextColor((HDC)wParam, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor((HDC)wParam, GetSysColor(COLOR_WINDOW));
      return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
    case WM_CTLCOLORSCROLLBAR: return (LRESULT)GetSysColorBrush(COLOR_SCROLLBAR);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      SetTextColor((HDC)wParam, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor((HDC)wParam, GetSysColor(COLOR_3DFACE));
      return (LRESULT)GetSysColorBrush(COLOR_3DFACE);
    default: return 0;
  }
}

// Only windows of the calling thread are written. The serial is read under UiLock and compared
// under g_snapLock, and it is recorded before the snapshot is taken, so each serial of a window is
// tried once.
void UiQueueIdle() {
  const char* dir = SnapshotDir();
  if (!dir) return;
  // Created on each call; the result is ignored, so a directory that already exists does no harm.
  mkdir(dir, 0755);
  for (HWND top : UiTopLevels()) {
    if (GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) continue;
    uint64_t serial;
    {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      CWindowRec* w = UiFind(top);
      if (!w || !w->surface || !UiIsReallyVisible(top)) continue;
      serial = w->surface->serial;
    }
    {
      std::lock_guard<std::mutex> lock(g_snapLock);
      auto it = g_written.find(top);
      if (it != g_written.end() && it->second == serial) continue;
      g_written[top] = serial;
    }
    UiSurfaceView view;
    if (!UiSnapshot(top, &view)) continue;
    char path[1024];
    // The name comes from the handle value in hex, so each window keeps overwriting its own file.
    snprintf(path, sizeof(path), "%s/window-%lx.png", dir, (unsigned long)(uintptr_t)top);
    PngWrite(path, view.width, view.height, view.pixels);
  }
}

}  // namespace sim

HDC GetDC(HWND hwnd) { return MakeWindowDc(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return MakeWindowDc(hwnd, true); }
// The flags are ignored; a clip region, if given, is selected into the new DC.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  HDC h = MakeWindowDc(hwnd, false);
  if (clip) SelectClipRgn(h, clip);
  return h;
}

// Only window DCs are released, and the call returns 0 for any other DC. The GDI lock is dropped
// before DeleteDC and the presenter call, so the presenter runs with no lock held.
int ReleaseDC(HWND, HDC hdc) {
  HWND hwnd = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    CDcObj* dc = GdiDc(hdc);
    if (!dc || dc->kind != CDcObj::Window) return 0;
    hwnd = dc->hwnd;
  }
  DeleteDC(hdc);
  if (hwnd) UiNotifySurface(UiTopLevelOf(hwnd));
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  CDcObj* dc = GdiDc(hdc);
  return dc && dc->kind == CDcObj::Window ? dc->hwnd : nullptr;
}

// The update state is read and cleared in one step under UiLock, so any invalidation made while
// painting is kept for the next WM_PAINT. A null ps or an unknown window returns null.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  memset(ps, 0, sizeof(*ps));
  RECT update{};
  bool erase = false, frame = false;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) return nullptr;
    update = w->update;
    erase = w->erase;
    frame = w->frameDirty;
    SetRectEmpty(&w->update);
    w->erase = false;
    w->internalPaint = false;
    w->frameDirty = false;
  }
  // The frame is painted before the client DC is made.
  if (frame) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  HDC hdc = GetDC(hwnd);
  IntersectClipRect(hdc, update.left, update.top, update.right, update.bottom);
  ps->hdc = hdc;
  ps->rcPaint = update;
  ps->fErase = FALSE;
  // A nonzero answer to WM_ERASEBKGND means the background was erased, so fErase is FALSE; an
  // empty update rectangle sends no erase at all.
  if (erase && !IsRectEmpty(&update)) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0) ? FALSE : TRUE;
  return hdc;
}

// Releasing the DC here also notifies the presenter of the painted top-level window.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}
