// The "ScrollBar" class: a scroll bar as a child control (SBS_HORZ or SBS_VERT). Its settings
// are the window's SB_CTL bar and SBM_* are the same calls as messages; a press holds the
// mouse like a window's own bar (scrollbar.cpp) and tells the parent with WM_HSCROLL or
// WM_VSCROLL carrying the control's handle.
#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, (int)wp, (BOOL)lp);
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = GetScrollPos(h, SB_CTL);
      SetScrollRange(h, SB_CTL, (int)wp, (int)lp, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wp && lp) GetScrollRange(h, SB_CTL, (LPINT)wp, (LPINT)lp);
      return 0;
    case SBM_ENABLE_ARROWS: return EnableScrollBar(h, SB_CTL, (UINT)wp);
    case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, (LPCSCROLLINFO)lp, (BOOL)wp);
    case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, (LPSCROLLINFO)lp);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: UiScrollBeginTrack(h, SB_CTL, CtlPoint(lp)); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      UiDrawScrollBarControl(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterScrollBar() { CtlRegisterClass(WC_SCROLLBARA, ScrollBarProc); }

}  // namespace sim
