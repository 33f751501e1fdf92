// Popup menus as real windows, for runs where a person sees the screen (the presenter shows
// every top-level surface): items drawn as a classic menu, picked with the mouse or keys in
// a modal loop of their own.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/ui/input.h"
#include "platform/ui/shell/menu_internal.h"
#include "platform/ui/wingdi.h"

namespace sim {
namespace {

const int kItemHeight = 18;
const int kSeparatorHeight = 8;
bool g_forced = false;
bool g_forcedOn = false;

struct CPopup {
  std::vector<UiMenuItem> items;
  std::vector<RECT> rects;
  int hot = -1;
  bool done = false;
  UINT chosen = 0;
  // A release picks an item only once the user has pointed at the menu: moved the mouse
  // since it opened, or pressed a button in it. The release of the button that opened it,
  // where it was pressed, chooses nothing.
  POINT opened{0, 0};
  bool armed = false;
  // Access keys are underlined when the menu was opened from the keyboard, or always when
  // the user's setting says so.
  bool underline = false;
};

bool Pickable(const UiMenuItem& it) { return !it.separator && !it.popup && !(it.state & (MF_GRAYED | MF_DISABLED)); }

// The text without its '&' marks (a doubled one stays).
std::string Shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&') continue;
    if (s[i] == '&') ++i;
    out += s[i];
  }
  return out;
}

// The menu's check mark, 7 pixels square from (x, y): the classic tick, a stroke three
// pixels high going down to the third column and up to the seventh.
void DrawCheck(HDC dc, int x, int y, int colour) {
  static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  HBRUSH brush = GetSysColorBrush(colour);
  for (int i = 0; i < 7; ++i) {
    RECT column{x + i, y + kTop[i], x + i + 1, y + kTop[i] + 3};
    FillRect(dc, &column, brush);
  }
}

void Paint(HWND h, CPopup* p) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT c;
  GetClientRect(h, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &c, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < p->items.size(); ++i) {
    const UiMenuItem& it = p->items[i];
    RECT r = p->rects[i];
    if (it.separator) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    bool hot = (int)i == p->hot && Pickable(it);
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    bool grey = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
    SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    if (it.state & MF_CHECKED)
      DrawCheck(dc, r.left + 6, (r.top + r.bottom) / 2 - 3, hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    RECT tr{r.left + 20, r.top, r.right - 8, r.bottom};
    DrawTextA(dc, it.text.c_str(), (int)it.text.size(), &tr,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | (p->underline ? 0 : DT_HIDEPREFIX));
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

int HitItem(CPopup* p, POINT pt) {
  for (size_t i = 0; i < p->rects.size(); ++i)
    if (PtInRect(&p->rects[i], pt)) return (int)i;
  return -1;
}

void SetHot(HWND h, CPopup* p, int i) {
  if (p->hot == i) return;
  p->hot = i;
  InvalidateRect(h, nullptr, TRUE);
}

// The item's access key: the character after its single '&', lower case; 0 when it has none.
char AccessKey(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '&') continue;
    if (s[i + 1] != '&') return (char)tolower((unsigned char)s[i + 1]);
    ++i;
  }
  return 0;
}

void Choose(CPopup* p, int i) {
  p->chosen = p->items[(size_t)i].id;
  p->done = true;
}

// A typed character: the one item with that access key is chosen at once; with several, the
// highlight moves to the next of them and Enter chooses. A greyed item is never chosen; no
// item with the key beeps.
void TypeAccessKey(HWND h, CPopup* p, char typed) {
  char key = (char)tolower((unsigned char)typed);
  int n = (int)p->items.size(), first = -1, count = 0;
  for (int k = 1; k <= n; ++k) {
    int i = (p->hot + k + n) % n;
    const UiMenuItem& it = p->items[(size_t)i];
    if (it.separator || AccessKey(it.text) != key) continue;
    if (first < 0) first = i;
    ++count;
  }
  if (first < 0) {
    MessageBeep(0);
    return;
  }
  if (!Pickable(p->items[(size_t)first])) return;
  SetHot(h, p, first);
  if (count == 1) Choose(p, first);
}

void Step(HWND h, CPopup* p, int dir) {
  int n = (int)p->items.size();
  for (int k = 1; k <= n; ++k) {
    int i = ((p->hot < 0 ? (dir > 0 ? -1 : n) : p->hot) + dir * k + n * 2) % n;
    if (Pickable(p->items[(size_t)i])) return SetHot(h, p, i);
  }
}

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* p = (CPopup*)GetWindowLongPtrA(h, GWLP_USERDATA);
  if (!p) return DefWindowProcA(h, msg, wp, lp);
  POINT pt{(short)LOWORD(lp), (short)HIWORD(lp)};
  RECT c;
  GetClientRect(h, &c);
  switch (msg) {
    case WM_MOUSEMOVE: {
      POINT screen = pt;
      ClientToScreen(h, &screen);
      if (screen.x != p->opened.x || screen.y != p->opened.y) p->armed = true;
      SetHot(h, p, HitItem(p, pt));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!PtInRect(&c, pt)) p->done = true;  // a click elsewhere dismisses the menu
      p->armed = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      int i = HitItem(p, pt);
      if (p->armed && i >= 0 && Pickable(p->items[(size_t)i])) Choose(p, i);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) p->done = true;
      if (wp == VK_DOWN) Step(h, p, 1);
      if (wp == VK_UP) Step(h, p, -1);
      if (wp == VK_RETURN && p->hot >= 0 && Pickable(p->items[(size_t)p->hot])) Choose(p, p->hot);
      return 0;
    case WM_CHAR:
      if (wp > ' ') TypeAccessKey(h, p, (char)wp);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return 0;  // the menu has the keyboard while it runs
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE: p->done = true; return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, p); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Where the menu starts along one axis: centred on the point, or beginning at it (left or
// top aligned), or ending at it (`before`: right or bottom aligned). A menu that would leave
// the screen on its side goes to the point's other side instead, so it does not cover the
// point; one that fits on neither side is pushed onto the screen.
int PlaceAlong(int point, int size, int low, int high, bool centre, bool before) {
  if (centre) return std::max(low, std::min(point - size / 2, high - size));
  int start = before ? point - size : point;
  if (!before && start + size > high && point - size >= low) start = point - size;
  if (before && start < low && point + size <= high) start = point;
  return std::max(low, std::min(start, high - size));
}

}  // namespace

RECT UiPlacePopupMenu(UINT flags, POINT at, SIZE size) {
  MONITORINFO mi{sizeof(mi), {}, {}, 0};
  GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT& s = mi.rcMonitor;
  int x = PlaceAlong(at.x, size.cx, s.left, s.right, (flags & TPM_CENTERALIGN) != 0, (flags & TPM_RIGHTALIGN) != 0);
  int y = PlaceAlong(at.y, size.cy, s.top, s.bottom, (flags & TPM_VCENTERALIGN) != 0, (flags & TPM_BOTTOMALIGN) != 0);
  return RECT{x, y, x + size.cx, y + size.cy};
}

bool UiMenuWindowsWanted() {
  if (g_forced) return g_forcedOn;
  const char* headless = getenv("UI_HEADLESS");
  const char* display = getenv("DISPLAY");
  return display && *display && !(headless && strcmp(headless, "1") == 0);
}

void UiSetMenuWindows(bool on) {
  g_forced = true;
  g_forcedOn = on;
}

UINT UiRunMenuWindow(const std::vector<UiMenuItem>& items, UINT flags, POINT at, HWND owner) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = "#32768";
    RegisterClassA(&wc);
    registered = true;
  }
  CPopup p;
  p.items = items;
  GetCursorPos(&p.opened);
  BOOL cues = FALSE;
  SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0);
  p.underline = cues || UiLastInputWasKey();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int width = 80, y = 2;
  for (auto& it : items) {
    SIZE sz{};
    std::string text = Shown(it.text);
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &sz);
    width = std::max(width, (int)sz.cx + 40);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  for (auto& it : items) {
    int hgt = it.separator ? kSeparatorHeight : kItemHeight;
    p.rects.push_back(RECT{2, y, width - 2, y + hgt});
    y += hgt;
  }
  int height = y + 2;
  RECT place = UiPlacePopupMenu(flags, at, SIZE{width, height});
  HWND h = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, place.left, place.top, width,
                           height, owner, nullptr, nullptr, nullptr);
  if (!h) return 0;
  SetWindowLongPtrA(h, GWLP_USERDATA, (LONG_PTR)&p);
  ShowWindow(h, SW_SHOWNA);
  UpdateWindow(h);
  SetCapture(h);
  HWND keys = GetFocus();
  MSG m;
  while (!p.done && IsWindow(h) && GetMessageA(&m, nullptr, 0, 0) > 0) {
    // Keys go to the menu while it runs, whoever has the focus; typed characters choose items.
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      m.hwnd = h;
      TranslateMessage(&m);
    }
    DispatchMessageA(&m);
    if (m.message == WM_QUIT) break;
  }
  if (GetCapture() == h) ReleaseCapture();
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
  if (keys && IsWindow(keys)) SetFocus(keys);
  return p.chosen;
}

}  // namespace sim
