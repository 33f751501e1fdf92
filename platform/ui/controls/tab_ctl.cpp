// The tab control: its items, the selection the user changes (TCN_SELCHANGING may refuse
// it), drawn as a classic tab strip.
#include <algorithm>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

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

}  // namespace

void CtlRegisterTab() { CtlRegisterClass(WC_TABCONTROLA, TabProc); }

}  // namespace sim
