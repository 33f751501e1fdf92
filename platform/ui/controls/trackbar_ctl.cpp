// The trackbar: a thumb on a channel with tic marks, moved by the mouse and the keys and
// told to the parent with WM_HSCROLL/WM_VSCROLL.
#include <algorithm>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// Per-control values: the range, the position, the page and line steps used by keys and clicks,
// the auto-tick frequency, and the tics set one by one (kept in insertion order, duplicates
// included).
struct CTrack {
  int min = 0, max = 100, pos = 0, page = 20, line = 1, freq = 1;
  std::vector<int> tics;
  // Set only by a press on the thumb and cleared on button up. While it is set, mouse moves send
  // TB_THUMBTRACK.
  bool dragging = false;
};
// Each trackbar window's CTrack lives here from WM_NCCREATE to WM_NCDESTROY.
CCtlStates<CTrack> g_tracks;

bool Vertical(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & TBS_VERT) != 0; }

// Tic marks: a gap of one pixel from the thumb, then three pixels long.
constexpr int kTicGap = 1, kTicLength = 3, kTicRoom = kTicGap + kTicLength;

// Which sides of the thumb carry tic marks (TBS_TOP is TBS_LEFT when vertical): none with
// TBS_NOTICKS, else the ends at least.
void TicSides(HWND h, bool* before, bool* after) {
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
  // With TBS_TOP alone, tics go before the thumb. With TBS_BOTH they go on both sides. With
  // neither style they go after it.
  bool tics = !(style & TBS_NOTICKS);
  *before = tics && (style & (TBS_TOP | TBS_BOTH));
  *after = tics && ((style & TBS_BOTH) || !(style & TBS_TOP));
}

// The thumb's extent across the channel: as long as the control allows (at most 20 pixels)
// with room left for the tic marks, the whole centred in the control.
void ThumbAcross(HWND h, int* lo, int* hi) {
  RECT r;
  GetClientRect(h, &r);
  int across = Vertical(h) ? r.right : r.bottom;
  bool before, after;
  TicSides(h, &before, &after);
  int room = kTicRoom * ((before ? 1 : 0) + (after ? 1 : 0));
  // Example: a horizontal control 30 pixels high with default tics (after only) gives room 4 and
  // length min(20, 24) = 20. Then lo = (30-20-4)/2 = 3 and hi = 23, so the tics run from pixel 24
  // to 27.
  int length = std::max(6, std::min(20, across - 2 - room));
  *lo = std::max(0, (across - length - room) / 2) + (before ? kTicRoom : 0);
  *hi = *lo + length;
}

RECT Channel(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  int lo, hi;
  ThumbAcross(h, &lo, &hi);
  int mid = (lo + hi) / 2;
  // The channel is 4 pixels thick around the thumb's middle and inset 8 pixels at each end. The
  // thumb is 10 pixels long, so at min or max it still stays 3 pixels inside the edge.
  if (Vertical(h)) return RECT{mid - 2, r.top + 8, mid + 2, r.bottom - 8};
  return RECT{r.left + 8, mid - 2, r.right - 8, mid + 2};
}

RECT Thumb(HWND h, CTrack* t) {
  RECT c = Channel(h);
  // Clamping span to at least 1 avoids a division by zero when max equals min. The thumb then sits
  // at the channel start.
  int span = std::max(1, t->max - t->min);
  int lo, hi;
  ThumbAcross(h, &lo, &hi);
  if (Vertical(h)) {
    int y = c.top + (int)((long long)(c.bottom - c.top) * (t->pos - t->min) / span);
    return RECT{lo, y - 5, hi, y + 5};
  }
  // Example: a 200-pixel-wide control gives a channel from 8 to 192. With range 0..100 and pos 50,
  // x = 8 + 184*50/100 = 100, so the thumb covers 95..105.
  int x = c.left + (int)((long long)(c.right - c.left) * (t->pos - t->min) / span);
  return RECT{x - 5, lo, x + 5, hi};
}

// Moves the thumb for the user and tells the parent with WM_HSCROLL/WM_VSCROLL.
void UserMove(HWND h, CTrack* t, int pos, int code) {
  // The position is clamped first, so callers may pass values past either end. The control
  // repaints even when there is no parent to notify.
  t->pos = CtlClamp(pos, t->min, t->max);
  InvalidateRect(h, nullptr, TRUE);
  HWND target = CtlNotifyTarget(h);
  if (!target) return;
  UINT msg = Vertical(h) ? WM_VSCROLL : WM_HSCROLL;
  // Only the thumb codes carry the position, in the high word. The other codes send the code
  // alone.
  WPARAM wp = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? MAKEWPARAM(code, t->pos) : (WPARAM)code;
  SendMessageA(target, msg, wp, (LPARAM)h);
  // Every move except a drag step is followed by TB_ENDTRACK. A drag therefore sends a run of
  // TB_THUMBTRACK, then TB_THUMBPOSITION and TB_ENDTRACK on release.
  if (code != TB_THUMBTRACK) SendMessageA(target, msg, TB_ENDTRACK, (LPARAM)h);
}

int PosFromPoint(HWND h, CTrack* t, POINT pt) {
  RECT c = Channel(h);
  int length = Vertical(h) ? c.bottom - c.top : c.right - c.left;
  int at = Vertical(h) ? pt.y - c.top : pt.x - c.left;
  if (length <= 0) return t->min;
  // The result rounds to the nearest value and is not clamped. Example: at=46 on a 184-pixel
  // channel with range 0..100 gives (4600+92)/184 = 25.
  return t->min + (int)(((long long)at * (t->max - t->min) + length / 2) / length);
}

// The values that carry a tic mark: the first and the last always; with TBS_AUTOTICKS one per
// frequency step from the first, else the ones set one by one.
std::vector<int> TicValues(HWND h, const CTrack* t) {
  std::vector<int> values{t->min};
  if ((GetWindowLongA(h, GWL_STYLE) & TBS_AUTOTICKS) && t->freq > 0) {
    // The loop counts in long long, so stepping past max near INT_MAX cannot overflow. A frequency
    // of 0 or less falls back to the tics set one by one. Example: range 0..10 with freq 3 gives
    // 0, 3, 6, 9, 10.
    for (long long v = (long long)t->min + t->freq; v < t->max; v += t->freq) values.push_back((int)v);
  } else {
    for (int v : t->tics)
      if (v > t->min && v < t->max) values.push_back(v);
  }
  // When max equals min, only the single value min is drawn.
  if (t->max > t->min) values.push_back(t->max);
  return values;
}

void PaintTrack(HWND h, CTrack* t) {
  CCtlPaint p(h, nullptr);
  HDC dc = p.dc();
  // The paint covers the whole client area itself, which is why WM_ERASEBKGND returns 1.
  FillRect(dc, &p.client, CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  RECT c = Channel(h);
  DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
  bool before, after;
  TicSides(h, &before, &after);
  if (before || after) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    bool vertical = Vertical(h);
    for (int v : TicValues(h, t)) {
      // Each tic is placed by computing the thumb for a copy of the state set to that value, so
      // tics line up exactly with where the thumb would stand.
      CTrack at = *t;
      at.pos = v;
      RECT tic = Thumb(h, &at);
      int along = vertical ? (tic.top + tic.bottom) / 2 : (tic.left + tic.right) / 2;
      int lo = vertical ? tic.left : tic.top, hi = vertical ? tic.right : tic.bottom;
      for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? before : after)) continue;
        int from = side == 0 ? lo - kTicGap - kTicLength : hi + kTicGap;
        if (vertical) {
          MoveToEx(dc, from, along, nullptr);
          LineTo(dc, from + kTicLength, along);
        } else {
          MoveToEx(dc, along, from, nullptr);
          LineTo(dc, along, from + kTicLength);
        }
      }
    }
    // The old pen is selected back before the new one is deleted, so the DC is never left holding
    // a deleted pen.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  // The thumb is drawn last, over the channel.
  RECT th = Thumb(h, t);
  CtlFill(dc, th, COLOR_BTNFACE);
  DrawEdge(dc, &th, EDGE_RAISED, BF_RECT);
}

LRESULT CALLBACK TrackProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CTrack* t = g_tracks.Get(h);
  if (!t && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  auto redraw = [&](bool yes) {
    if (yes) InvalidateRect(h, nullptr, TRUE);
  };
  switch (msg) {
    case WM_NCCREATE: g_tracks.Create(h); break;
    case WM_NCDESTROY: g_tracks.Drop(h); break;
    // This answers so that IsDialogMessage passes the arrow keys to the trackbar instead of moving
    // the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return t->pos;
    case TBM_GETRANGEMIN: return t->min;
    case TBM_GETRANGEMAX: return t->max;
    case TBM_SETPOS:
      t->pos = CtlClamp((int)lp, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETRANGE:
      // The low and high words are sign-extended as shorts, so this message covers only
      // -32768..32767. The single-ended setters below take a full int.
      t->min = (short)LOWORD(lp), t->max = (short)HIWORD(lp);
      t->pos = CtlClamp(t->pos, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETRANGEMIN:
      t->min = (int)lp;
      t->pos = CtlClamp(t->pos, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETRANGEMAX:
      t->max = (int)lp;
      t->pos = CtlClamp(t->pos, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETTICFREQ:
      // The frequency is stored unchecked and always redraws. A value of 0 or less turns the auto
      // ticks off in TicValues.
      t->freq = (int)wp;
      redraw(true);
      return 0;
    case TBM_SETTIC:
      // Values outside the range are refused. An accepted tic is not painted until the next
      // redraw.
      if ((int)lp < t->min || (int)lp > t->max) return FALSE;
      t->tics.push_back((int)lp);
      return TRUE;
    case TBM_CLEARTICS:
      t->tics.clear();
      redraw(wp != 0);
      return 0;
    case TBM_GETNUMTICS: {
      // The ends count, plus the frequency's tics or the ones set one by one.
      int between = (GetWindowLongA(h, GWL_STYLE) & TBS_AUTOTICKS) && t->freq > 0
                        ? std::max(0, (t->max - t->min - 1) / t->freq)
                        : (int)t->tics.size();
      return (GetWindowLongA(h, GWL_STYLE) & TBS_NOTICKS) ? 0 : 2 + between;
    }
    // Indexes only the tics set one by one, in insertion order. An out-of-range index gives -1.
    case TBM_GETTIC: return (int)wp >= 0 && (size_t)wp < t->tics.size() ? t->tics[wp] : -1;
    case TBM_SETPAGESIZE: {
      int old = t->page;
      t->page = (int)lp;
      return old;
    }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: {
      int old = t->line;
      t->line = (int)lp;
      return old;
    }
    case TBM_GETLINESIZE: return t->line;
    case TBM_GETTHUMBRECT:
      if (lp) *(RECT*)lp = Thumb(h, t);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lp) *(RECT*)lp = Channel(h);
      return 0;
    case WM_KEYDOWN: {
      struct Key {
        WPARAM vk;
        int code;
      };
      static const Key kKeys[] = {{VK_LEFT, TB_LINEUP},   {VK_UP, TB_LINEUP},    {VK_RIGHT, TB_LINEDOWN},
                                  {VK_DOWN, TB_LINEDOWN}, {VK_PRIOR, TB_PAGEUP}, {VK_NEXT, TB_PAGEDOWN},
                                  {VK_HOME, TB_TOP},      {VK_END, TB_BOTTOM}};
      for (const Key& k : kKeys) {
        if (k.vk != wp) continue;
        // Left and Up both lower the position whatever the orientation. The final branch is
        // TB_BOTTOM (End), which goes to max. UserMove clamps the target.
        int target = k.code == TB_LINEUP     ? t->pos - t->line
                     : k.code == TB_LINEDOWN ? t->pos + t->line
                     : k.code == TB_PAGEUP   ? t->pos - t->page
                     : k.code == TB_PAGEDOWN ? t->pos + t->page
                     : k.code == TB_TOP      ? t->min
                                             : t->max;
        UserMove(h, t, target, k.code);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(h);
      POINT pt = CtlPoint(lp);
      RECT th = Thumb(h, t);
      if (PtInRect(&th, pt)) {
        t->dragging = true;
        SetCapture(h);
      } else {
        int at = PosFromPoint(h, t, pt);
        // A press off the thumb moves one page toward the press, not to it. A press whose value
        // equals the position counts as down.
        bool up = at < t->pos;
        UserMove(h, t, up ? t->pos - t->page : t->pos + t->page, up ? TB_PAGEUP : TB_PAGEDOWN);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (t->dragging) UserMove(h, t, PosFromPoint(h, t, CtlPoint(lp)), TB_THUMBTRACK);
      return 0;
    case WM_LBUTTONUP:
      if (t->dragging) {
        t->dragging = false;
        ReleaseCapture();
        // Release re-sends the current position as TB_THUMBPOSITION, which also triggers
        // TB_ENDTRACK.
        UserMove(h, t, t->pos, TB_THUMBPOSITION);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintTrack(h, t); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterTrackbar() { CtlRegisterClass(TRACKBAR_CLASSA, TrackProc); }

}  // namespace sim
