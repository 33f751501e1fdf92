// A tray icon's tip (NIF_TIP): it shows when the pointer rests on the icon's stand-in window
// and goes when the pointer leaves it or clicks, as the taskbar's tips do.
#include <algorithm>

#include "platform/ui/shell/menu_internal.h"
#include "platform/ui/wingdi.h"

namespace sim {
namespace {
const char kTipClass[] = "WdTrayTip";
const UINT_PTR kHoverTimer = 0x5454;
const UINT kHoverMs = 500;
const int kPadding = 3;
HWND g_tip = nullptr;

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      char text[128] = {};
      int n = GetWindowTextA(h, text, (int)sizeof(text));
      InflateRect(&r, -kPadding, 0);
      DrawTextA(dc, text, n, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(h, &ps);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Below and right of the pointer, or above it where the screen ends.
void Show(const std::string& text) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TipProc;
    wc.lpszClassName = kTipClass;
    RegisterClassA(&wc);
    registered = true;
  }
  if (!g_tip)
    g_tip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTipClass, "", WS_POPUP | WS_BORDER, 0, 0, 1, 1, nullptr,
                            nullptr, nullptr, nullptr);
  if (!g_tip) return;
  SetWindowTextA(g_tip, text.c_str());
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{};
  GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int w = sz.cx + 2 * kPadding + 2, h = sz.cy + 2 * kPadding + 2;
  POINT at;
  GetCursorPos(&at);
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  int x = std::max<int>(screen.left, std::min<int>(at.x, screen.right - w));
  int y = at.y + 20 + h <= screen.bottom ? at.y + 20 : at.y - 2 - h;
  SetWindowPos(g_tip, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(g_tip, nullptr, TRUE);
}
}  // namespace

bool UiTrayTipMessage(HWND standIn, UINT msg, WPARAM wp, const std::string& tip) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      if (tip.empty() || (g_tip && IsWindowVisible(g_tip))) return false;
      SetTimer(standIn, kHoverTimer, kHoverMs, nullptr);  // again from now: the pointer moved
      TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, standIn, 0};
      TrackMouseEvent(&t);
      return false;
    }
    case WM_TIMER:
      if (wp != kHoverTimer) return false;
      KillTimer(standIn, kHoverTimer);
      if (!tip.empty()) Show(tip);
      return true;
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_DESTROY:
      KillTimer(standIn, kHoverTimer);
      if (g_tip) ShowWindow(g_tip, SW_HIDE);
      return msg == WM_MOUSELEAVE;
    default: return false;
  }
}

}  // namespace sim
