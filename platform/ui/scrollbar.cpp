// Scroll bars: the settings of a window's two bars and of "ScrollBar" controls, their
// drawing (two arrows, the track, a thumb as long as the page is of the range) and the
// mouse on them.
//
// Windows runs a modal loop while a bar holds the mouse; here the bar takes the capture and
// DispatchMessage hands it the moves and the release (UiScrollTrackMessage), so the test
// harness's pump, the dialog manager and the X11 presenter's input all reach it the same
// way. A press on an arrow or the track repeats on a timer while the button is held over
// the part pressed (first after 400 ms, then every 50 ms); a thumb being dragged sends
// SB_THUMBTRACK with its track position, SB_THUMBPOSITION at the release. Every press ends
// with SB_ENDSCROLL. The window itself moves its view and calls SetScrollPos, as on Windows.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/wingdi.h"

namespace sim {
namespace {

constexpr int kMinThumb = 8;
constexpr UINT_PTR kRepeatTimer = 0xFFFA;  // on the window that holds the bar
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

long long Range(const CScrollState& s) { return (long long)s.max - s.min + 1; }

// The highest position: the page's last line shows the range's last.
int MaxPos(const CScrollState& s) {
  if (!s.page) return s.max;
  return (int)std::max<long long>(s.min, (long long)s.max - s.page + 1);
}

bool Scrollable(const CScrollState& s) { return s.max > s.min && (long long)s.page < Range(s); }

void Clamp(CScrollState* s) {
  if ((long long)s->page > Range(*s)) s->page = (UINT)Range(*s);
  s->pos = std::max(s->min, std::min(s->pos, MaxPos(*s)));
}

// Where the parts lie along a bar of `length` and `thickness`, for a thumb at `pos`.
struct CBarLayout {
  int arrow = 0;       // the length of each arrow button
  int track = 0;       // the length between them
  int thumbStart = 0;  // from the bar's start
  int thumbLen = 0;    // 0: no thumb (nothing to scroll, or no room)
};

CBarLayout LayOut(int length, int thickness, const CScrollState& s, int pos, bool enabled) {
  CBarLayout l;
  l.arrow = std::min(thickness, length / 2);
  l.track = length - 2 * l.arrow;
  if (!enabled || !Scrollable(s)) return l;
  int len = s.page ? (int)std::max<long long>(kMinThumb, l.track * (long long)s.page / Range(s)) : thickness;
  if (len >= l.track) return l;
  int span = MaxPos(s) - s.min;
  int free = l.track - len;
  l.thumbLen = len;
  l.thumbStart = l.arrow + (span > 0 ? (int)((long long)(std::min(pos, MaxPos(s)) - s.min) * free / span) : 0);
  return l;
}

// One bar of a window as it stands: its rectangle in client coordinates and settings.
struct CBar {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  RECT rect{};
  bool vertical = true;
  CScrollState state;
  bool enabled = false;
  int Length() const { return vertical ? rect.bottom - rect.top : rect.right - rect.left; }
  int Thickness() const { return vertical ? rect.right - rect.left : rect.bottom - rect.top; }
  int Along(POINT p) const { return vertical ? p.y - rect.top : p.x - rect.left; }
};

struct CTrack {
  HWND hwnd = nullptr;
  int bar = 0;
  Part part = Part::None;
  int grab = 0;      // where in the thumb it was taken
  int trackPos = 0;  // the dragged thumb's position
  POINT last{0, 0};  // the mouse, in client coordinates
};
thread_local CTrack t_track;

bool ReadBar(HWND hwnd, int bar, CBar* out) {
  RECT client;
  DWORD style;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) return false;
    out->state = w->scroll[bar];
    style = w->style;
    client = UiClientRect(*w);
  }
  out->hwnd = hwnd;
  out->bar = bar;
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  if (bar == SB_VERT) {
    if (!(style & WS_VSCROLL)) return false;
    out->rect = RECT{client.right, 0, client.right + cx, client.bottom};
    out->vertical = true;
  } else if (bar == SB_HORZ) {
    if (!(style & WS_HSCROLL)) return false;
    out->rect = RECT{0, client.bottom, client.right, client.bottom + cy};
    out->vertical = false;
  } else {
    out->rect = client;
    out->vertical = (style & SBS_VERT) != 0;
  }
  out->enabled = !(style & WS_DISABLED) && out->state.disabledArrows != ESB_DISABLE_BOTH;
  return true;
}

int ShownPos(const CBar& b) {
  bool dragged = t_track.hwnd == b.hwnd && t_track.bar == b.bar && t_track.part == Part::Thumb;
  return dragged ? t_track.trackPos : b.state.pos;
}

Part HitPart(const CBar& b, POINT p) {
  if (!PtInRect(&b.rect, p)) return Part::None;
  CBarLayout l = LayOut(b.Length(), b.Thickness(), b.state, ShownPos(b), b.enabled);
  int a = b.Along(p);
  if (a < l.arrow) return Part::LineUp;
  if (a >= b.Length() - l.arrow) return Part::LineDown;
  if (!l.thumbLen) return Part::None;
  if (a < l.thumbStart) return Part::PageUp;
  if (a >= l.thumbStart + l.thumbLen) return Part::PageDown;
  return Part::Thumb;
}

WORD CodeOf(Part p) {
  switch (p) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    case Part::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// WM_VSCROLL/WM_HSCROLL: to the window for its own bars, to the parent for a control (whose
// handle goes in lParam).
void Notify(HWND hwnd, int bar, WORD code, int pos) {
  WPARAM wp = MAKEWPARAM(code, (WORD)pos);
  if (bar == SB_CTL) {
    bool vertical = (GetWindowLongPtrA(hwnd, GWL_STYLE) & SBS_VERT) != 0;
    HWND parent = GetParent(hwnd);
    if (parent) SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, wp, (LPARAM)hwnd);
    return;
  }
  SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, wp, 0);
}

void Redraw(HWND hwnd, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(hwnd, nullptr, FALSE);
  else
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INTERNALPAINT | RDW_NOCHILDREN);
}

void CALLBACK RepeatProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  if (t_track.hwnd != hwnd || t_track.part == Part::Thumb || t_track.part == Part::None) {
    KillTimer(hwnd, id);
    return;
  }
  SetTimer(hwnd, kRepeatTimer, kRepeatMs, RepeatProc);
  CBar b;
  // Only while held over the part pressed: a page press stops when the thumb reaches the mouse.
  if (ReadBar(hwnd, t_track.bar, &b) && HitPart(b, t_track.last) == t_track.part)
    Notify(hwnd, t_track.bar, CodeOf(t_track.part), 0);
}

void DragTo(POINT p) {
  CBar b;
  if (!ReadBar(t_track.hwnd, t_track.bar, &b)) return;
  CBarLayout l = LayOut(b.Length(), b.Thickness(), b.state, b.state.pos, b.enabled);
  int free = l.track - l.thumbLen;
  if (!l.thumbLen || free <= 0) return;
  int span = MaxPos(b.state) - b.state.min;
  long long offset = (long long)(b.Along(p) - t_track.grab - l.arrow) * span;
  int pos = b.state.min + (int)((offset + (offset >= 0 ? free / 2 : -free / 2)) / free);
  pos = std::max(b.state.min, std::min(pos, MaxPos(b.state)));
  if (pos == t_track.trackPos) return;
  t_track.trackPos = pos;
  Redraw(b.hwnd, b.bar);
  Notify(b.hwnd, b.bar, SB_THUMBTRACK, pos);
}

void EndTrack() {
  HWND hwnd = t_track.hwnd;
  int bar = t_track.bar;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  // The track position stays readable (SIF_TRACKPOS) while SB_THUMBPOSITION is handled.
  if (t_track.part == Part::Thumb) Notify(hwnd, bar, SB_THUMBPOSITION, t_track.trackPos);
  t_track = CTrack();
  if (IsWindow(hwnd)) {
    Notify(hwnd, bar, SB_ENDSCROLL, 0);
    Redraw(hwnd, bar);
  }
}

// ---- drawing ----

void Fill(HDC dc, RECT r, int sysColor) { FillRect(dc, &r, GetSysColorBrush(sysColor)); }

// An arrow button with its triangle pointing up/left (`first`) or down/right.
void DrawArrow(HDC dc, RECT r, bool vertical, bool first, bool pressed, bool enabled) {
  Fill(dc, r, COLOR_3DFACE);
  DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 4; ++i) {
    // Row i of the triangle is 2i+1 long, the tip toward the bar's end it scrolls to.
    int at = first ? -2 + i : 1 - i;
    RECT row =
        vertical ? RECT{cx - i, cy + at, cx + i + 1, cy + at + 1} : RECT{cx + at, cy - i, cx + at + 1, cy + i + 1};
    FillRect(dc, &row, ink);
  }
}

// One bar in `r` (coordinates of dc).
void DrawBar(HDC dc, const CBar& b, RECT r) {
  int length = b.Length(), thick = b.Thickness();
  bool tracked = t_track.hwnd == b.hwnd && t_track.bar == b.bar;
  Part pressed = tracked ? t_track.part : Part::None;
  CBarLayout l = LayOut(length, thick, b.state, ShownPos(b), b.enabled);
  auto span = [&](int from, int to) {
    return b.vertical ? RECT{r.left, r.top + from, r.right, r.top + to}
                      : RECT{r.left + from, r.top, r.left + to, r.bottom};
  };
  bool upOk = b.enabled && Scrollable(b.state) && !(b.state.disabledArrows & ESB_DISABLE_LTUP);
  bool downOk = b.enabled && Scrollable(b.state) && !(b.state.disabledArrows & ESB_DISABLE_RTDN);
  DrawArrow(dc, span(0, l.arrow), b.vertical, true, pressed == Part::LineUp, upOk);
  DrawArrow(dc, span(length - l.arrow, length), b.vertical, false, pressed == Part::LineDown, downOk);
  if (l.track <= 0) return;
  Fill(dc, span(l.arrow, length - l.arrow), COLOR_SCROLLBAR);
  if (!l.thumbLen) return;
  // The part of the track being paged through shows dark while held, as on Windows.
  if (pressed == Part::PageUp) Fill(dc, span(l.arrow, l.thumbStart), COLOR_3DSHADOW);
  if (pressed == Part::PageDown) Fill(dc, span(l.thumbStart + l.thumbLen, length - l.arrow), COLOR_3DSHADOW);
  RECT thumb = span(l.thumbStart, l.thumbStart + l.thumbLen);
  Fill(dc, thumb, COLOR_3DFACE);
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

}  // namespace

void UiDrawScrollBars(HWND hwnd, HDC dc, RECT client) {
  bool both = true;
  for (int bar : {SB_VERT, SB_HORZ}) {
    CBar b;
    if (!ReadBar(hwnd, bar, &b)) {
      both = false;
      continue;
    }
    RECT r = b.rect;
    OffsetRect(&r, client.left, client.top);
    DrawBar(dc, b, r);
  }
  if (both) {
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    Fill(dc, RECT{client.right, client.bottom, client.right + cx, client.bottom + cy}, COLOR_3DFACE);
  }
}

void UiDrawScrollBarControl(HWND hwnd, HDC dc) {
  CBar b;
  if (ReadBar(hwnd, SB_CTL, &b)) DrawBar(dc, b, b.rect);
}

void UiScrollBeginTrack(HWND hwnd, int bar, POINT p) {
  if (t_track.hwnd) EndTrack();
  CBar b;
  if (!ReadBar(hwnd, bar, &b) || !b.enabled || !Scrollable(b.state)) return;
  Part part = HitPart(b, p);
  if (part == Part::None) return;
  if ((part == Part::LineUp || part == Part::PageUp) && (b.state.disabledArrows & ESB_DISABLE_LTUP)) return;
  if ((part == Part::LineDown || part == Part::PageDown) && (b.state.disabledArrows & ESB_DISABLE_RTDN)) return;
  t_track.hwnd = hwnd;
  t_track.bar = bar;
  t_track.part = part;
  t_track.trackPos = b.state.pos;
  t_track.last = p;
  SetCapture(hwnd);
  if (part == Part::Thumb) {
    CBarLayout l = LayOut(b.Length(), b.Thickness(), b.state, b.state.pos, b.enabled);
    t_track.grab = b.Along(p) - l.thumbStart;
    Redraw(hwnd, bar);
    return;
  }
  SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, RepeatProc);
  Redraw(hwnd, bar);
  Notify(hwnd, bar, CodeOf(part), 0);
}

bool UiScrollTrackMessage(const MSG* msg) {
  if (!t_track.hwnd || msg->hwnd != t_track.hwnd) return false;
  if (msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST || msg->message == WM_MOUSEWHEEL) return false;
  if (GetCapture() != t_track.hwnd) {
    // Someone else took the mouse: the press is over.
    EndTrack();
    return false;
  }
  POINT p{(SHORT)LOWORD(msg->lParam), (SHORT)HIWORD(msg->lParam)};
  t_track.last = p;
  if (msg->message == WM_MOUSEMOVE && t_track.part == Part::Thumb) DragTo(p);
  if (msg->message == WM_LBUTTONUP) EndTrack();
  return true;  // other buttons do nothing while the bar holds the mouse
}

}  // namespace sim

using namespace sim;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info || bar < SB_HORZ || bar > SB_CTL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int pos;
  bool needed, shown;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    CScrollState& s = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
      s.min = info->nMin;
      s.max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) s.page = info->nPage;
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    Clamp(&s);
    pos = s.pos;
    needed = Scrollable(s);
    shown = bar == SB_CTL || (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  }
  // A new range shows a window's bar when there is something to scroll and takes it away
  // when there is not, unless it is to stay (disabled).
  if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
    bool want = needed || (info->fMask & SIF_DISABLENOSCROLL);
    if (want != shown) ShowScrollBar(hwnd, bar, want);
  }
  if (redraw) Redraw(hwnd, bar);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info || bar < SB_HORZ || bar > SB_CTL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(UiLock());
  CWindowRec* w = UiFind(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const CScrollState& s = w->scroll[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) {
    bool dragged = t_track.hwnd == hwnd && t_track.bar == bar && t_track.part == Part::Thumb;
    info->nTrackPos = dragged ? t_track.trackPos : s.pos;
  }
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old = GetScrollPos(hwnd, bar);
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SCROLLINFO si{sizeof(si), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!minPos || !maxPos || !GetScrollInfo(hwnd, bar, &si)) return FALSE;
  *minPos = si.nMin;
  *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) return IsWindow(hwnd) && (ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE), TRUE);
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : bar == SB_BOTH ? WS_VSCROLL | WS_HSCROLL : 0;
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool changed;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    DWORD old = w->style;
    w->style = show ? (old | bits) : (old & ~bits);
    changed = old != w->style;
  }
  if (changed) {
    // The bar's area comes from or goes to the client area: the window lays itself out again.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    RECT c;
    GetClientRect(hwnd, &c);
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar > SB_BOTH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool changed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(UiLock());
    CWindowRec* w = UiFind(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
      if (!(bar == (UINT)b || (bar == SB_BOTH && b != SB_CTL))) continue;
      changed |= w->scroll[b].disabledArrows != (arrows & ESB_DISABLE_BOTH);
      w->scroll[b].disabledArrows = arrows & ESB_DISABLE_BOTH;
    }
  }
  if (changed) {
    if (bar == SB_CTL)
      Redraw(hwnd, SB_CTL);
    else
      Redraw(hwnd, SB_VERT);
  }
  return changed ? TRUE : FALSE;
}
