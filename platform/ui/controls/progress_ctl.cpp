// The progress bar: the position always stays inside the range.
#include <algorithm>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// Holds the range, position and step of one bar, and its two colours.
struct CProgress {
  int low = 0, high = 100, pos = 0, step = 10;
  // A colour equal to `CLR_DEFAULT_BAR` is drawn with a system colour instead of a brush of its
  // own.
  COLORREF bar = CLR_DEFAULT_BAR, back = CLR_DEFAULT_BAR;
  static constexpr COLORREF CLR_DEFAULT_BAR = 0xFF000000;
};
// Holds each window's state, made at WM_NCCREATE and dropped at WM_NCDESTROY.
CCtlStates<CProgress> g_progress;

// Gives back the previous position and repaints only when the clamped one differs.
int SetPos(HWND h, CProgress* p, int pos) {
  int old = p->pos;
  p->pos = CtlClamp(pos, p->low, p->high);
  if (old != p->pos) InvalidateRect(h, nullptr, TRUE);
  return old;
}

void PaintProgress(HWND h, CProgress* p) {
  CCtlPaint pt(h, nullptr);
  HDC dc = pt.dc();
  RECT r = pt.client;
  // The system brush is shared and must not be deleted, so only a brush made here is deleted after
  // use.
  HBRUSH back = p->back == CProgress::CLR_DEFAULT_BAR ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(p->back);
  FillRect(dc, &r, back);
  if (p->back != CProgress::CLR_DEFAULT_BAR) DeleteObject(back);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  // The bar is drawn 2 pixels inside the sunken frame.
  InflateRect(&r, -2, -2);
  int span = p->high - p->low;
  // An empty or reversed range draws only the frame.
  if (span <= 0) return;
  bool vertical = (GetWindowLongA(h, GWL_STYLE) & PBS_VERTICAL) != 0;
  bool smooth = (GetWindowLongA(h, GWL_STYLE) & PBS_SMOOTH) != 0;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  // The product is computed in 64 bits so long bars with wide ranges do not overflow. A 100-pixel
  // bar over 0 to 100 at 30 fills 30 pixels.
  int filled = (int)((long long)length * (p->pos - p->low) / span);
  HBRUSH bar = p->bar == CProgress::CLR_DEFAULT_BAR ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(p->bar);
  // Classic bars are drawn in blocks; smooth ones in one piece.
  int block = smooth ? length : std::max(4, (vertical ? r.right - r.left : r.bottom - r.top) * 2 / 3);
  for (int at = 0; at < filled; at += block + (smooth ? 0 : 2)) {
    int end = std::min(filled, at + block);
    // A vertical bar fills from the bottom up.
    RECT b = vertical ? RECT{r.left, r.bottom - end, r.right, r.bottom - at}
                      : RECT{r.left + at, r.top, r.left + end, r.bottom};
    FillRect(dc, &b, bar);
  }
  if (p->bar != CProgress::CLR_DEFAULT_BAR) DeleteObject(bar);
}

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CProgress* p = g_progress.Get(h);
  // Messages that come before the state exists, or after it is dropped, go straight to the default
  // procedure.
  if (!p && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: g_progress.Create(h); break;
    case WM_NCDESTROY: g_progress.Drop(h); break;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old range is returned packed into two 16-bit halves, which cuts values that do not
      // fit.
      LRESULT old = MAKELRESULT(p->low, p->high);
      // The 16-bit halves are read as signed.
      if (msg == PBM_SETRANGE)
        p->low = (short)LOWORD(lp), p->high = (short)HIWORD(lp);
      else
        p->low = (int)wp, p->high = (int)lp;
      // The position is clamped into the new range; `SetPos` repaints only when it moves, so the
      // call below repaints for the range itself.
      SetPos(h, p, p->pos);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case PBM_GETRANGE:
      if (lp) ((PBRANGE*)lp)->iLow = p->low, ((PBRANGE*)lp)->iHigh = p->high;
      // A nonzero `wp` asks for the low end, zero for the high end.
      return wp ? p->low : p->high;
    case PBM_SETPOS: return SetPos(h, p, (int)wp);
    case PBM_DELTAPOS: return SetPos(h, p, p->pos + (int)wp);
    case PBM_GETPOS: return p->pos;
    case PBM_SETSTEP: {
      int old = p->step;
      p->step = (int)wp;
      return old;
    }
    case PBM_STEPIT: {
      // Stepping past the end wraps round to the start, as the classic control does.
      int next = p->pos + p->step;
      // For example, with a range of 0 to 100, a position of 95 and a step of 10, the sum 105
      // wraps to 5; a negative step wraps the same way at the low end.
      if (next > p->high) next = p->low + (next - p->high);
      if (next < p->low) next = p->high - (p->low - next);
      return SetPos(h, p, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& c = msg == PBM_SETBARCOLOR ? p->bar : p->back;
      COLORREF old = c;
      // A request for the default colour stores the sentinel, so painting falls back to the system
      // colour.
      c = (COLORREF)lp == 0xFF000000 /* CLR_DEFAULT */ ? CProgress::CLR_DEFAULT_BAR : (COLORREF)lp;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    // The background is left unerased because painting fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintProgress(h, p); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// Registers the progress class with this window procedure.
void CtlRegisterProgress() { CtlRegisterClass(PROGRESS_CLASSA, ProgressProc); }

}  // namespace sim
