// The tab control, progress bar, trackbar and tooltip: state, messages and notifications,
// drawn as classic controls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// ---- tab control ----
struct CTabItem {
  std::string text;
  int image = -1;
  LPARAM param = 0;
};
struct CTab {
  std::vector<CTabItem> items;
  int cur = -1;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  int minWidth = 0;  // TCM_SETMINTABWIDTH; 0 = as wide as the label needs
};
CCtlStates<CTab> g_tabs;

const int kTabHeight = 20;

RECT TabRect(HWND h, CTab* t, int i) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, CtlFont(t->font));
  int x = 2;
  RECT r{};
  for (int k = 0; k <= i && k < (int)t->items.size(); ++k) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, t->items[(size_t)k].text.c_str(), (int)t->items[(size_t)k].text.size(), &sz);
    r = RECT{x, 2, x + std::max((int)sz.cx + 12, t->minWidth), 2 + kTabHeight};
    x = r.right;
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return r;
}

int TabHit(HWND h, CTab* t, POINT pt) {
  for (int i = 0; i < (int)t->items.size(); ++i) {
    RECT r = TabRect(h, t, i);
    if (PtInRect(&r, pt)) return i;
  }
  return -1;
}

// A change of selection repaints the tab strip only (the selected tab stands out over the
// top edge of the display area): whatever lies over the display area keeps its pixels.
void InvalidateStrip(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  r.bottom = std::min(r.bottom, (LONG)(2 + kTabHeight + 2));
  InvalidateRect(h, &r, TRUE);
}

// A user's change: TCN_SELCHANGING may refuse it, TCN_SELCHANGE follows.
void TabUserSelect(HWND h, CTab* t, int i) {
  if (i < 0 || i == t->cur) return;
  if (CtlNotify(h, TCN_SELCHANGING)) return;
  t->cur = i;
  InvalidateStrip(h);
  CtlNotify(h, TCN_SELCHANGE);
}

void TabItemOut(const CTabItem& it, TCITEMA* out) {
  if (out->mask & TCIF_TEXT) CtlCopyOut(it.text, out->pszText, out->cchTextMax);
  if (out->mask & TCIF_IMAGE) out->iImage = it.image;
  if (out->mask & TCIF_PARAM) out->lParam = it.param;
}

void TabItemIn(CTabItem& it, const TCITEMA* in) {
  if ((in->mask & TCIF_TEXT) && in->pszText) it.text = in->pszText;
  if (in->mask & TCIF_IMAGE) it.image = in->iImage;
  if (in->mask & TCIF_PARAM) it.param = in->lParam;
}

void PaintTab(HWND h, CTab* t) {
  CCtlPaint p(h, t->font);
  HDC dc = p.dc();
  FillRect(dc, &p.client, CtlColorBrush(h, dc, WM_CTLCOLORDLG, COLOR_BTNFACE));
  RECT body = p.client;
  body.top = 2 + kTabHeight;
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  for (int i = 0; i < (int)t->items.size(); ++i) {
    RECT r = TabRect(h, t, i);
    bool sel = i == t->cur;
    if (sel) InflateRect(&r, 2, 0), r.top -= 2, r.bottom += 1;
    CtlFill(dc, r, COLOR_BTNFACE);
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    CtlText(dc, t->items[(size_t)i].text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_BTNTEXT);
  }
}

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CTab* t = g_tabs.Get(h);
  if (!t && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  auto has = [&](WPARAM i) { return (int)i >= 0 && (size_t)i < t->items.size(); };
  switch (msg) {
    case WM_NCCREATE: g_tabs.Create(h); break;
    case WM_NCDESTROY: g_tabs.Drop(h); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFONT: t->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)t->font;
    case TCM_GETITEMCOUNT: return (LRESULT)t->items.size();
    case TCM_INSERTITEMA: {
      if (!lp) return -1;
      int at = std::max(0, std::min((int)wp, (int)t->items.size()));
      CTabItem it;
      TabItemIn(it, (const TCITEMA*)lp);
      t->items.insert(t->items.begin() + at, it);
      if (t->cur < 0)
        t->cur = 0;
      else if (t->cur >= at && t->items.size() > 1)
        ++t->cur;
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case TCM_GETITEMA:
      if (!has(wp) || !lp) return FALSE;
      TabItemOut(t->items[wp], (TCITEMA*)lp);
      return TRUE;
    case TCM_SETITEMA:
      if (!has(wp) || !lp) return FALSE;
      TabItemIn(t->items[wp], (const TCITEMA*)lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEITEM:
      if (!has(wp)) return FALSE;
      t->items.erase(t->items.begin() + (int)wp);
      if (t->cur == (int)wp)
        t->cur = -1;
      else if (t->cur > (int)wp)
        --t->cur;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      t->items.clear();
      t->cur = -1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return t->cur;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      if (!has(wp)) return -1;
      int old = t->cur;
      t->cur = (int)wp;
      InvalidateStrip(h);
      return old;
    }
    case TCM_GETITEMRECT:
      if (!has(wp) || !lp) return FALSE;
      *(RECT*)lp = TabRect(h, t, (int)wp);
      return TRUE;
    case TCM_HITTEST: {
      auto* info = (TCHITTESTINFO*)lp;
      if (!info) return -1;
      int i = TabHit(h, t, info->pt);
      info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
      return i;
    }
    case TCM_ADJUSTRECT: {
      // TRUE: display rect -> window rect; FALSE: window rect -> display rect.
      auto* r = (RECT*)lp;
      if (!r) return 0;
      if (wp)
        r->left -= 4, r->right += 4, r->top -= kTabHeight + 6, r->bottom += 4;
      else
        r->left += 4, r->right -= 4, r->top += kTabHeight + 6, r->bottom -= 4;
      return 0;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = t->images;
      t->images = (HIMAGELIST)lp;
      return (LRESULT)old;
    }
    case TCM_GETIMAGELIST: return (LRESULT)t->images;
    case TCM_SETMINTABWIDTH: {
      int old = t->minWidth;
      t->minWidth = (int)lp < 0 ? 0 : (int)lp;
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case WM_LBUTTONDOWN:
      SetFocus(h);
      TabUserSelect(h, t, TabHit(h, t, CtlPoint(lp)));
      CtlNotify(h, NM_CLICK);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_LEFT && t->cur > 0) TabUserSelect(h, t, t->cur - 1);
      if (wp == VK_RIGHT && t->cur + 1 < (int)t->items.size()) TabUserSelect(h, t, t->cur + 1);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintTab(h, t); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- progress bar: the position always stays inside the range ----
struct CProgress {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT_BAR, back = CLR_DEFAULT_BAR;
  static constexpr COLORREF CLR_DEFAULT_BAR = 0xFF000000;
};
CCtlStates<CProgress> g_progress;

int Clamp(int v, int lo, int hi) { return lo <= hi ? std::max(lo, std::min(v, hi)) : lo; }

int SetPos(HWND h, CProgress* p, int pos) {
  int old = p->pos;
  p->pos = Clamp(pos, p->low, p->high);
  if (old != p->pos) InvalidateRect(h, nullptr, TRUE);
  return old;
}

void PaintProgress(HWND h, CProgress* p) {
  CCtlPaint pt(h, nullptr);
  HDC dc = pt.dc();
  RECT r = pt.client;
  HBRUSH back = p->back == CProgress::CLR_DEFAULT_BAR ? GetSysColorBrush(COLOR_BTNFACE) : CreateSolidBrush(p->back);
  FillRect(dc, &r, back);
  if (p->back != CProgress::CLR_DEFAULT_BAR) DeleteObject(back);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&r, -2, -2);
  int span = p->high - p->low;
  if (span <= 0) return;
  bool vertical = (GetWindowLongA(h, GWL_STYLE) & PBS_VERTICAL) != 0;
  bool smooth = (GetWindowLongA(h, GWL_STYLE) & PBS_SMOOTH) != 0;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  int filled = (int)((long long)length * (p->pos - p->low) / span);
  HBRUSH bar = p->bar == CProgress::CLR_DEFAULT_BAR ? GetSysColorBrush(COLOR_HIGHLIGHT) : CreateSolidBrush(p->bar);
  // Classic bars are drawn in blocks; smooth ones in one piece.
  int block = smooth ? length : std::max(4, (vertical ? r.right - r.left : r.bottom - r.top) * 2 / 3);
  for (int at = 0; at < filled; at += block + (smooth ? 0 : 2)) {
    int end = std::min(filled, at + block);
    RECT b = vertical ? RECT{r.left, r.bottom - end, r.right, r.bottom - at}
                      : RECT{r.left + at, r.top, r.left + end, r.bottom};
    FillRect(dc, &b, bar);
  }
  if (p->bar != CProgress::CLR_DEFAULT_BAR) DeleteObject(bar);
}

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CProgress* p = g_progress.Get(h);
  if (!p && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: g_progress.Create(h); break;
    case WM_NCDESTROY: g_progress.Drop(h); break;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = MAKELRESULT(p->low, p->high);
      if (msg == PBM_SETRANGE)
        p->low = (short)LOWORD(lp), p->high = (short)HIWORD(lp);
      else
        p->low = (int)wp, p->high = (int)lp;
      SetPos(h, p, p->pos);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case PBM_GETRANGE:
      if (lp) ((PBRANGE*)lp)->iLow = p->low, ((PBRANGE*)lp)->iHigh = p->high;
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
      if (next > p->high) next = p->low + (next - p->high);
      if (next < p->low) next = p->high - (p->low - next);
      return SetPos(h, p, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& c = msg == PBM_SETBARCOLOR ? p->bar : p->back;
      COLORREF old = c;
      c = (COLORREF)lp == 0xFF000000 /* CLR_DEFAULT */ ? CProgress::CLR_DEFAULT_BAR : (COLORREF)lp;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintProgress(h, p); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- trackbar ----
struct CTrack {
  int min = 0, max = 100, pos = 0, page = 20, line = 1, freq = 1;
  std::vector<int> tics;
  bool dragging = false;
};
CCtlStates<CTrack> g_tracks;

bool Vertical(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & TBS_VERT) != 0; }

// Tic marks: a gap of one pixel from the thumb, then three pixels long.
constexpr int kTicGap = 1, kTicLength = 3, kTicRoom = kTicGap + kTicLength;

// Which sides of the thumb carry tic marks (TBS_TOP is TBS_LEFT when vertical): none with
// TBS_NOTICKS, else the ends at least.
void TicSides(HWND h, bool* before, bool* after) {
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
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
  if (Vertical(h)) return RECT{mid - 2, r.top + 8, mid + 2, r.bottom - 8};
  return RECT{r.left + 8, mid - 2, r.right - 8, mid + 2};
}

RECT Thumb(HWND h, CTrack* t) {
  RECT c = Channel(h);
  int span = std::max(1, t->max - t->min);
  int lo, hi;
  ThumbAcross(h, &lo, &hi);
  if (Vertical(h)) {
    int y = c.top + (int)((long long)(c.bottom - c.top) * (t->pos - t->min) / span);
    return RECT{lo, y - 5, hi, y + 5};
  }
  int x = c.left + (int)((long long)(c.right - c.left) * (t->pos - t->min) / span);
  return RECT{x - 5, lo, x + 5, hi};
}

// Moves the thumb for the user and tells the parent with WM_HSCROLL/WM_VSCROLL.
void UserMove(HWND h, CTrack* t, int pos, int code) {
  t->pos = Clamp(pos, t->min, t->max);
  InvalidateRect(h, nullptr, TRUE);
  HWND target = CtlNotifyTarget(h);
  if (!target) return;
  UINT msg = Vertical(h) ? WM_VSCROLL : WM_HSCROLL;
  WPARAM wp = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? MAKEWPARAM(code, t->pos) : (WPARAM)code;
  SendMessageA(target, msg, wp, (LPARAM)h);
  if (code != TB_THUMBTRACK) SendMessageA(target, msg, TB_ENDTRACK, (LPARAM)h);
}

int PosFromPoint(HWND h, CTrack* t, POINT pt) {
  RECT c = Channel(h);
  int length = Vertical(h) ? c.bottom - c.top : c.right - c.left;
  int at = Vertical(h) ? pt.y - c.top : pt.x - c.left;
  if (length <= 0) return t->min;
  return t->min + (int)(((long long)at * (t->max - t->min) + length / 2) / length);
}

// The values that carry a tic mark: the first and the last always; with TBS_AUTOTICKS one per
// frequency step from the first, else the ones set one by one.
std::vector<int> TicValues(HWND h, const CTrack* t) {
  std::vector<int> values{t->min};
  if ((GetWindowLongA(h, GWL_STYLE) & TBS_AUTOTICKS) && t->freq > 0) {
    for (long long v = (long long)t->min + t->freq; v < t->max; v += t->freq) values.push_back((int)v);
  } else {
    for (int v : t->tics)
      if (v > t->min && v < t->max) values.push_back(v);
  }
  if (t->max > t->min) values.push_back(t->max);
  return values;
}

void PaintTrack(HWND h, CTrack* t) {
  CCtlPaint p(h, nullptr);
  HDC dc = p.dc();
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
    SelectObject(dc, old);
    DeleteObject(pen);
  }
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
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return t->pos;
    case TBM_GETRANGEMIN: return t->min;
    case TBM_GETRANGEMAX: return t->max;
    case TBM_SETPOS:
      t->pos = Clamp((int)lp, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETRANGE:
      t->min = (short)LOWORD(lp), t->max = (short)HIWORD(lp);
      t->pos = Clamp(t->pos, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETRANGEMIN:
      t->min = (int)lp;
      t->pos = Clamp(t->pos, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETRANGEMAX:
      t->max = (int)lp;
      t->pos = Clamp(t->pos, t->min, t->max);
      redraw(wp != 0);
      return 0;
    case TBM_SETTICFREQ:
      t->freq = (int)wp;
      redraw(true);
      return 0;
    case TBM_SETTIC:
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
        UserMove(h, t, t->pos, TB_THUMBPOSITION);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintTrack(h, t); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- tooltip: keeps its tools; the text is shown in a small yellow popup on hover ----
struct CTool {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  std::string text;
};
struct CTip {
  std::vector<CTool> tools;
  bool active = true;
  int maxWidth = -1;
  MSG lastRelayed{};
};
CCtlStates<CTip> g_tips;

CTool* FindTool(CTip* t, const TOOLINFOA* ti) {
  for (auto& tool : t->tools)
    if (tool.hwnd == ti->hwnd && tool.id == ti->uId) return &tool;
  return nullptr;
}

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CTip* t = g_tips.Get(h);
  if (!t && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  const auto* ti = (const TOOLINFOA*)lp;
  switch (msg) {
    case WM_NCCREATE: g_tips.Create(h); break;
    case WM_NCDESTROY: g_tips.Drop(h); break;
    case TTM_ACTIVATE: t->active = wp != 0; return 0;
    case TTM_ADDTOOLA: {
      if (!ti) return FALSE;
      CTool tool;
      tool.hwnd = ti->hwnd;
      tool.id = ti->uId;
      if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText) && ti->lpszText != (LPSTR)-1) tool.text = ti->lpszText;
      t->tools.push_back(tool);
      return TRUE;
    }
    case TTM_DELTOOLA:
      if (ti) {
        t->tools.erase(std::remove_if(t->tools.begin(), t->tools.end(),
                                      [&](const CTool& x) { return x.hwnd == ti->hwnd && x.id == ti->uId; }),
                       t->tools.end());
      }
      return 0;
    case TTM_UPDATETIPTEXTA:
      if (ti && ti->lpszText && !IS_INTRESOURCE(ti->lpszText))
        if (CTool* tool = FindTool(t, ti)) tool->text = ti->lpszText;
      return 0;
    case TTM_GETTEXTA:
      if (ti && ti->lpszText)
        if (CTool* tool = FindTool(t, ti)) strcpy(ti->lpszText, tool->text.c_str());
      return 0;
    case TTM_GETTOOLCOUNT: return (LRESULT)t->tools.size();
    case TTM_SETMAXTIPWIDTH: {
      int old = t->maxWidth;
      t->maxWidth = (int)lp;
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return t->maxWidth;
    case TTM_RELAYEVENT:
      // Mouse messages of the tools reach the tip here; showing on hover is not offered yet.
      if (lp) t->lastRelayed = *(const MSG*)lp;
      return 0;
    case WM_PAINT: {
      CCtlPaint p(h, nullptr);
      CtlFill(p.dc(), p.client, COLOR_INFOBK);
      FrameRect(p.dc(), &p.client, (HBRUSH)GetStockObject(BLACK_BRUSH));
      CtlText(p.dc(), UiGetText(h), p.client, DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_INFOTEXT);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterCommon() {
  struct Cls {
    const char* name;
    WNDPROC proc;
  };
  static const Cls kClasses[] = {{WC_TABCONTROLA, TabProc},
                                 {PROGRESS_CLASSA, ProgressProc},
                                 {TRACKBAR_CLASSA, TrackProc},
                                 {TOOLTIPS_CLASSA, TipProc}};
  for (const Cls& c : kClasses) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    UiRegisterSystemClass(wc);
  }
}

}  // namespace sim
