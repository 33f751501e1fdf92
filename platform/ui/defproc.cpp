// DefWindowProcA: what a window does with a message its procedure passes on.
//
// The behaviours the system relies on: text storage, WM_CLOSE destroying, the system
// commands (minimise, restore, close, the Alt-key menu), activation giving the focus,
// WM_WINDOWPOSCHANGED turning into WM_MOVE/WM_SIZE, hit testing of the frame, and the
// default painting, erasing and control colours, which the drawing layer provides.
#include <cstring>

#include "platform/base/text.h"
#include "platform/ui/ui_internal.h"

#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace sim {

namespace {

LRESULT HitTest(HWND hwnd, LPARAM lParam) {
  POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
  RECT wr;
  if (!GetWindowRect(hwnd, &wr) || !PtInRect(&wr, pt)) return HTNOWHERE;
  POINT local = pt;
  ScreenToClient(hwnd, &local);
  RECT client;
  GetClientRect(hwnd, &client);
  if (PtInRect(&client, local)) return HTCLIENT;
  DWORD style = (DWORD)GetWindowLongPtrA(hwnd, GWL_STYLE);
  if ((style & WS_CAPTION) == WS_CAPTION && local.y < 0 && local.x >= 0 && local.x < client.right) return HTCAPTION;
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  if ((style & WS_VSCROLL) && local.x >= client.right && local.x < client.right + bar && local.y >= 0 &&
      local.y < client.bottom)
    return HTVSCROLL;
  bar = GetSystemMetrics(SM_CYHSCROLL);
  if ((style & WS_HSCROLL) && local.y >= client.bottom && local.y < client.bottom + bar && local.x >= 0 &&
      local.x < client.right)
    return HTHSCROLL;
  return HTBORDER;
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (UiRunCbtHook(HCBT_SYSCOMMAND, wParam, lParam) != 0) return 0;
  switch (wParam & 0xFFF0) {
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_KEYMENU:
      // No menu bar: Alt+key that nothing claimed only beeps (Alt alone or Alt+Space open
      // the system menu on Windows, which has nothing the system uses).
      if (lParam && lParam != ' ') MessageBeep(0);
      break;
    default: break;
  }
  return 0;
}

}  // namespace
}  // namespace sim

using namespace sim;

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) UiSetText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      UiSetText(hwnd, reinterpret_cast<const char*>(lParam));
      // A caption shows the text: repaint the frame.
      if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INTERNALPAINT | RDW_NOCHILDREN);
      return TRUE;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      std::string text = UiGetText(hwnd);
      SafeCopy(buffer, (size_t)wParam, text.c_str());
      return (LRESULT)strlen(buffer);
    }
    case WM_GETTEXTLENGTH: return (LRESULT)UiGetText(hwnd).size();
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return SysCommand(hwnd, wParam, lParam);
    case WM_SYSCHAR:
      if (lParam & ((LPARAM)1 << 29)) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
      } else {
        MessageBeep(0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 released alone: the keyboard's way into the menu of the active window.
      if (wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU || wParam == VK_F10) {
        CMsgQueue& q = UiMyQueue();
        if (q.menuKeyAlone) {
          q.menuKeyAlone = false;
          HWND top = GetAncestor(hwnd, GA_ROOT);
          SendMessageA(top ? top : hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & ((LPARAM)1 << 29))) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (!(GetClassLongPtrA(top, GCL_STYLE) & CS_NOCLOSE)) PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      // The caption's colour says which window is active: draw the frame again.
      if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME);
      return TRUE;
    case WM_MOUSEACTIVATE: {
      HWND parent = GetParent(hwnd);
      if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) && parent) {
        LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_NCHITTEST: return HitTest(hwnd, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // A press on a window's own scroll bar holds the mouse until released (scrollbar.cpp).
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        ScreenToClient(hwnd, &pt);
        UiScrollBeginTrack(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, pt);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        POINT origin{0, 0};
        MapWindowPoints(hwnd, GetAncestor(hwnd, GA_PARENT), &origin, 1);
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
      }
      if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        RECT client;
        GetClientRect(hwnd, &client);
        WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
      }
      return 0;
    }
    case WM_SETICON: {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      CWindowRec* w = UiFind(hwnd);
      if (!w) return 0;
      HICON& slot = wParam ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = (HICON)lParam;
      return (LRESULT)old;
    }
    case WM_GETICON: {
      std::lock_guard<std::recursive_mutex> lock(UiLock());
      CWindowRec* w = UiFind(hwnd);
      if (!w) return 0;
      return (LRESULT)(wParam ? w->iconBig : w->iconSmall);
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
      return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
    case WM_DEVICECHANGE:
    case WM_POWERBROADCAST: return TRUE;
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_PRINTCLIENT:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return UiDefaultPaint(hwnd, msg, wParam, lParam);
    default: return 0;
  }
}
