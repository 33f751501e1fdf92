// The basic "Static" class: labels, rectangles and etched lines, painted with the colours the
// parent answers to WM_CTLCOLORSTATIC. The library's hidden window is one; the control
// library may register a fuller class of the same name over it.
#include "platform/ui/gdi_internal.h"

namespace sim {

LRESULT CALLBACK UiStaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = (DWORD)GetWindowLongPtrA(hwnd, GWL_STYLE);
  switch (msg) {
    case WM_NCHITTEST: return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_SETFONT:
      SetPropA(hwnd, "UiFont", (HANDLE)wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)GetPropA(hwnd, "UiFont");
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      DWORD type = style & SS_TYPEMASK;
      HWND parent = GetParent(hwnd);
      switch (type) {
        case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
        case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); break;
        case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT)); break;
        case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
        case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); break;
        case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT)); break;
        case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); break;
        case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); break;
        case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: {
          HBRUSH brush = parent && parent != GetDesktopWindow()
                             ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)hwnd)
                             : nullptr;
          if (!brush) brush = (HBRUSH)UiDefaultPaint(hwnd, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)hwnd);
          FillRect(dc, &r, brush);
          HGDIOBJ font = GetPropA(hwnd, "UiFont");
          HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
          SetBkMode(dc, TRANSPARENT);
          if (style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
          UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
          if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) format |= DT_WORDBREAK;
          if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
          if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
          if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
          std::string text = UiGetText(hwnd);
          DrawTextA(dc, text.c_str(), -1, &r, format);
          if (old) SelectObject(dc, old);
          break;
        }
        default: break;
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace sim
