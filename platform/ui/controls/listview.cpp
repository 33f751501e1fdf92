// The list view in report view and its header control: columns, items with sub-items,
// states, item data and images, sorting through the caller's comparison, scrolling by
// rows and sideways by pixels (the header moving with the rows), custom draw and the
// notifications of clicks on items and column headers.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// ---- header ----
struct CHdrItem {
  std::string text;
  int width = 50;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM param = 0;
  int image = -1;
};
struct CHeader {
  std::vector<CHdrItem> items;
  HFONT font = nullptr;
  int pressed = -1;
};
CCtlStates<CHeader> g_headers;

RECT HdrRect(HWND h, CHeader* hd, int i) {
  RECT c;
  GetClientRect(h, &c);
  int x = 0;
  for (int k = 0; k < i; ++k) x += hd->items[(size_t)k].width;
  return RECT{x, 0, x + hd->items[(size_t)i].width, c.bottom};
}

void HdrOut(const CHdrItem& it, HDITEMA* out) {
  if (out->mask & HDI_TEXT) CtlCopyOut(it.text, out->pszText, out->cchTextMax);
  if (out->mask & HDI_WIDTH) out->cxy = it.width;
  if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = it.param;
  if (out->mask & HDI_IMAGE) out->iImage = it.image;
}

void HdrIn(CHdrItem& it, const HDITEMA* in) {
  if ((in->mask & HDI_TEXT) && in->pszText) it.text = in->pszText;
  if (in->mask & HDI_WIDTH) it.width = std::max(0, in->cxy);
  if (in->mask & HDI_FORMAT) it.fmt = in->fmt;
  if (in->mask & HDI_LPARAM) it.param = in->lParam;
  if (in->mask & HDI_IMAGE) it.image = in->iImage;
}

void PaintHeader(HWND h, CHeader* hd) {
  CCtlPaint p(h, hd->font);
  HDC dc = p.dc();
  CtlFill(dc, p.client, COLOR_BTNFACE);
  for (int i = 0; i < (int)hd->items.size(); ++i) {
    RECT r = HdrRect(h, hd, i);
    const CHdrItem& it = hd->items[(size_t)i];
    if (it.fmt & HDF_OWNERDRAW) {
      // Owner-drawn items go to the header's parent (the list view forwards it on).
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_HEADER;
      dis.CtlID = (UINT)GetDlgCtrlID(h);
      dis.itemID = (UINT)i;
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = i == hd->pressed ? ODS_SELECTED : 0;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = (ULONG_PTR)it.param;
      HWND target = CtlNotifyTarget(h);
      if (target) SendMessageA(target, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
      continue;
    }
    DrawEdge(dc, &r, i == hd->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT tr = r;
    InflateRect(&tr, -4, 0);
    UINT just = (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                : (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                           : DT_LEFT;
    CtlText(dc, it.text, tr, just | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, COLOR_BTNTEXT);
  }
}

LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CHeader* hd = g_headers.Get(h);
  if (!hd && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  auto has = [&](WPARAM i) { return (int)i >= 0 && (size_t)i < hd->items.size(); };
  switch (msg) {
    case WM_NCCREATE: g_headers.Create(h); break;
    case WM_NCDESTROY: g_headers.Drop(h); break;
    case WM_SETFONT: hd->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)hd->font;
    case HDM_GETITEMCOUNT: return (LRESULT)hd->items.size();
    case HDM_INSERTITEMA: {
      if (!lp) return -1;
      int at = std::max(0, std::min((int)wp, (int)hd->items.size()));
      CHdrItem it;
      HdrIn(it, (const HDITEMA*)lp);
      hd->items.insert(hd->items.begin() + at, it);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case HDM_DELETEITEM:
      if (!has(wp)) return FALSE;
      hd->items.erase(hd->items.begin() + (int)wp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMA:
      if (!has(wp) || !lp) return FALSE;
      HdrOut(hd->items[wp], (HDITEMA*)lp);
      return TRUE;
    case HDM_SETITEMA:
      if (!has(wp) || !lp) return FALSE;
      HdrIn(hd->items[wp], (const HDITEMA*)lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMRECT:
      if (!has(wp) || !lp) return FALSE;
      *(RECT*)lp = HdrRect(h, hd, (int)wp);
      return TRUE;
    case WM_LBUTTONDOWN:
      for (int i = 0; i < (int)hd->items.size(); ++i) {
        RECT r = HdrRect(h, hd, i);
        if (!PtInRect(&r, CtlPoint(lp))) continue;
        hd->pressed = i;
        InvalidateRect(h, nullptr, TRUE);
        SetCapture(h);
      }
      return 0;
    case WM_LBUTTONUP:
      if (hd->pressed >= 0) {
        int i = hd->pressed;
        hd->pressed = -1;
        ReleaseCapture();
        InvalidateRect(h, nullptr, TRUE);
        NMHEADERA n{};
        n.iItem = i;
        CtlNotify(h, HDN_ITEMCLICKA, &n.hdr);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintHeader(h, hd); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- list view ----
struct CLvItem {
  std::vector<std::string> text;  // one per column (sub-item 0 is the item)
  UINT state = 0;
  int image = -1;
  int indent = 0;
  LPARAM param = 0;
};
struct CLvColumn {
  int fmt = LVCFMT_LEFT;
  int cx = 50;
  std::string text;
  int subItem = 0;
};
struct CListView {
  std::vector<CLvItem> items;
  std::vector<CLvColumn> cols;
  HWND header = nullptr;
  int top = 0;
  int left = 0;  // how far the columns are scrolled to the left, in pixels
  int mark = -1;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  HIMAGELIST images[3] = {};
  COLORREF bk = 0, text = 0, textBk = 0;
  bool colorsSet = false;
};
CCtlStates<CListView> g_views;

bool Report(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT; }

int RowHeight(HWND h, CListView* v) {
  int ih = 0, cx = 0;
  if (v->images[LVSIL_SMALL]) ImageList_GetIconSize(v->images[LVSIL_SMALL], &cx, &ih);
  return std::max(CtlLineHeight(h, v->font) + 3, ih + 1);
}

int HeaderHeight(HWND h, CListView* v) {
  if (!v->header || !Report(h) || (GetWindowLongA(h, GWL_STYLE) & LVS_NOCOLUMNHEADER)) return 0;
  return CtlLineHeight(h, v->font) + 6;
}

int PerPage(HWND h, CListView* v) {
  RECT c;
  GetClientRect(h, &c);
  return std::max(1, (c.bottom - HeaderHeight(h, v)) / RowHeight(h, v));
}

int ColumnsWidth(const CListView* v) {
  int w = 0;
  for (auto& col : v->cols) w += col.cx;
  return w;
}

int ViewWidth(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  return c.right;
}

// The farthest the columns scroll: their right end at the view's.
int MaxLeft(HWND h, CListView* v) { return Report(h) ? std::max(0, ColumnsWidth(v) - ViewWidth(h)) : 0; }

// The vertical bar shows the rows: all of them its range, those that fit its page, the top
// row its position. The horizontal bar shows the columns' pixels, the view's width its page.
// Each comes and goes as the rows or columns outgrow the view (not with LVS_NOSCROLL); a bar
// that comes or goes narrows the other's view, and the list lays itself out again (WM_SIZE).
void UpdateScrollBar(HWND h, CListView* v) {
  if (GetWindowLongA(h, GWL_STYLE) & LVS_NOSCROLL) return;
  // A view grown (a bar gone, columns narrowed) shows no blank past the last row or column.
  int page = PerPage(h, v);
  int top = std::min(v->top, std::max(0, (int)v->items.size() - page));
  int left = std::min(v->left, MaxLeft(h, v));
  if (top != v->top || left != v->left) {
    v->top = top;
    v->left = left;
    InvalidateRect(h, nullptr, TRUE);
  }
  CtlSetVertBar(h, (int)v->items.size(), page, v->top, 0);
  CtlSetBar(h, SB_HORZ, Report(h) ? ColumnsWidth(v) : 0, ViewWidth(h), v->left, 0);
}

// The header lies over the rows' columns, scrolled with them.
void PlaceHeader(HWND h, CListView* v) {
  if (!v->header) return;
  int hh = HeaderHeight(h, v);
  MoveWindow(v->header, -v->left, 0, ViewWidth(h) + v->left, hh, TRUE);
  ShowWindow(v->header, hh ? SW_SHOWNA : SW_HIDE);
}

void Layout(HWND h, CListView* v) {
  if (!v->header) return;
  UpdateScrollBar(h, v);
  PlaceHeader(h, v);
}

// Scrolls the columns so that `left` pixels of them are out of view on the left.
void ScrollSideways(HWND h, CListView* v, int left) {
  left = std::max(0, std::min(left, MaxLeft(h, v)));
  if (left != v->left) {
    v->left = left;
    PlaceHeader(h, v);
    InvalidateRect(h, nullptr, TRUE);
  }
  UpdateScrollBar(h, v);
}

RECT ItemRect(HWND h, CListView* v, int i, int sub) {
  RECT c;
  GetClientRect(h, &c);
  int y = HeaderHeight(h, v) + (i - v->top) * RowHeight(h, v);
  RECT r{0, y, c.right, y + RowHeight(h, v)};
  if (sub >= 0 && Report(h)) {
    int x = -v->left;
    for (int k = 0; k < sub && k < (int)v->cols.size(); ++k) x += v->cols[(size_t)k].cx;
    r.left = x;
    r.right = x + (sub < (int)v->cols.size() ? v->cols[(size_t)sub].cx : 0);
  } else if (Report(h)) {
    r.left = -v->left;
    r.right = ColumnsWidth(v) - v->left;
  }
  return r;
}

bool HasItem(CListView* v, int i) { return i >= 0 && (size_t)i < v->items.size(); }

std::string SubText(const CLvItem& it, int sub) {
  return sub >= 0 && (size_t)sub < it.text.size() ? it.text[(size_t)sub] : std::string();
}

void ItemChanged(HWND h, int i, UINT oldState, UINT newState, LPARAM param, UINT changed) {
  NMLISTVIEW n{};
  n.iItem = i;
  n.uOldState = oldState;
  n.uNewState = newState;
  n.uChanged = changed;
  n.lParam = param;
  CtlNotify(h, LVN_ITEMCHANGED, &n.hdr);
}

void SetState(HWND h, CListView* v, int i, UINT state, UINT mask);

// All items (-1) are set as if one after the other: with single selection, or for the focus,
// each drops it from the ones before, so the last item keeps it. Each item is told only of
// its change from before to after, and the list invalidated once.
void SetAllStates(HWND h, CListView* v, UINT state, UINT mask) {
  int n = (int)v->items.size();
  if (n <= 1) {
    if (n == 1) SetState(h, v, 0, state, mask);
    return;
  }
  UINT lastOnly = mask & state & LVIS_FOCUSED;
  if ((GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL)) lastOnly |= mask & state & LVIS_SELECTED;
  bool changed = false;
  for (int k = 0; k < n; ++k) {
    CLvItem& it = v->items[(size_t)k];
    UINT old = it.state;
    UINT applied = k == n - 1 ? state : state & ~lastOnly;
    it.state = (it.state & ~mask) | (applied & mask);
    if (old == it.state) continue;
    changed = true;
    if (applied & mask & LVIS_SELECTED) v->mark = k;
    ItemChanged(h, k, old, it.state, it.param, LVIF_STATE);
  }
  // One after the other, the last item always changes when a state moves to it.
  if (lastOnly && (mask & state & LVIS_SELECTED)) v->mark = n - 1;
  if (changed) InvalidateRect(h, nullptr, TRUE);
}

// Sets (state & mask) on one item or on all (-1); single selection drops the others.
void SetState(HWND h, CListView* v, int i, UINT state, UINT mask) {
  if (i == -1) {
    SetAllStates(h, v, state, mask);
    return;
  }
  if (!HasItem(v, i)) return;
  if ((mask & state & LVIS_SELECTED) && (GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL))
    for (int k = 0; k < (int)v->items.size(); ++k)
      if (k != i) SetState(h, v, k, 0, LVIS_SELECTED);
  if (mask & state & LVIS_FOCUSED)
    for (int k = 0; k < (int)v->items.size(); ++k)
      if (k != i) SetState(h, v, k, 0, LVIS_FOCUSED);
  CLvItem& it = v->items[(size_t)i];
  UINT old = it.state;
  it.state = (it.state & ~mask) | (state & mask);
  if (old != it.state) {
    if (state & mask & LVIS_SELECTED) v->mark = i;
    InvalidateRect(h, nullptr, TRUE);
    ItemChanged(h, i, old, it.state, it.param, LVIF_STATE);
  }
}

bool GetItem(CListView* v, LVITEMA* out) {
  if (!out || !HasItem(v, out->iItem)) return false;
  const CLvItem& it = v->items[(size_t)out->iItem];
  if (out->mask & LVIF_TEXT) CtlCopyOut(SubText(it, out->iSubItem), out->pszText, out->cchTextMax);
  if (out->mask & LVIF_IMAGE) out->iImage = it.image;
  if (out->mask & LVIF_PARAM) out->lParam = it.param;
  if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = it.indent;
  return true;
}

bool SetItem(HWND h, CListView* v, const LVITEMA* in) {
  if (!in || !HasItem(v, in->iItem) || in->iSubItem < 0) return false;
  CLvItem& it = v->items[(size_t)in->iItem];
  if ((in->mask & LVIF_TEXT)) {
    if (it.text.size() <= (size_t)in->iSubItem) it.text.resize((size_t)in->iSubItem + 1);
    it.text[(size_t)in->iSubItem] = in->pszText && in->pszText != (LPSTR)-1 ? in->pszText : "";
  }
  if (in->iSubItem == 0) {
    if (in->mask & LVIF_IMAGE) it.image = in->iImage;
    if (in->mask & LVIF_PARAM) it.param = in->lParam;
    if (in->mask & LVIF_INDENT) it.indent = in->iIndent;
    if (in->mask & LVIF_STATE) SetState(h, v, in->iItem, in->state, in->stateMask);
  }
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

int InsertItem(HWND h, CListView* v, const LVITEMA* in) {
  if (!in || in->iSubItem != 0) return -1;
  int at = std::max(0, std::min(in->iItem, (int)v->items.size()));
  CLvItem it;
  it.text.resize(1);
  if ((in->mask & LVIF_TEXT) && in->pszText && in->pszText != (LPSTR)-1) it.text[0] = in->pszText;
  if (in->mask & LVIF_IMAGE) it.image = in->iImage;
  if (in->mask & LVIF_PARAM) it.param = in->lParam;
  if (in->mask & LVIF_INDENT) it.indent = in->iIndent;
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool asc = (style & LVS_SORTASCENDING) != 0;
    at = 0;
    while (at < (int)v->items.size()) {
      int c = lstrcmpiA(v->items[(size_t)at].text[0].c_str(), it.text[0].c_str());
      if (asc ? c > 0 : c < 0) break;
      ++at;
    }
  }
  v->items.insert(v->items.begin() + at, it);
  if (v->mark >= at) ++v->mark;
  if (in->mask & LVIF_STATE) SetState(h, v, at, in->state, in->stateMask);
  NMLISTVIEW n{};
  n.iItem = at;
  CtlNotify(h, LVN_INSERTITEM, &n.hdr);
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, v);
  return at;
}

int NextItem(CListView* v, int start, UINT flags) {
  for (int i = start + 1; i < (int)v->items.size(); ++i) {
    UINT s = v->items[(size_t)i].state;
    if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

void ScrollTo(HWND h, CListView* v, int top) {
  int maxTop = std::max(0, (int)v->items.size() - PerPage(h, v));
  top = std::max(0, std::min(top, maxTop));
  if (top != v->top) {
    v->top = top;
    InvalidateRect(h, nullptr, TRUE);
  }
  UpdateScrollBar(h, v);
}

int HitTest(HWND h, CListView* v, LVHITTESTINFO* info) {
  RECT c;
  GetClientRect(h, &c);
  info->iItem = -1;
  info->iSubItem = 0;
  info->flags = LVHT_NOWHERE;
  int y = info->pt.y - HeaderHeight(h, v);
  if (y < 0 || info->pt.x < 0 || info->pt.x >= c.right) return -1;
  int i = v->top + y / RowHeight(h, v);
  if (!HasItem(v, i)) return -1;
  RECT r = ItemRect(h, v, i, -1);
  if (Report(h) && info->pt.x >= r.right) return -1;
  int x = -v->left;
  for (int k = 0; k < (int)v->cols.size(); ++k) {
    if (info->pt.x < x + v->cols[(size_t)k].cx) {
      info->iSubItem = k;
      break;
    }
    x += v->cols[(size_t)k].cx;
  }
  info->iItem = i;
  info->flags = LVHT_ONITEM;
  return i;
}

// Custom draw: the parent may ask for per-item calls and change the item's colours.
LRESULT CustomDraw(HWND h, DWORD stage, HDC dc, RECT r, int item, int sub, LPARAM param, COLORREF* text, COLORREF* bk) {
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = r;
  cd.nmcd.dwItemSpec = (DWORD_PTR)item;
  cd.nmcd.lItemlParam = param;
  cd.clrText = text ? *text : 0;
  cd.clrTextBk = bk ? *bk : 0;
  cd.iSubItem = sub;
  LRESULT r2 = CtlNotify(h, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  if (text) *text = cd.clrText;
  if (bk) *bk = cd.clrTextBk;
  return r2;
}

void PaintView(HWND h, CListView* v) {
  CCtlPaint p(h, v->font);
  HDC dc = p.dc();
  // Disabled, the rows are grey on the face colour (colours the owner set stay).
  bool enabled = IsWindowEnabled(h) != FALSE;
  COLORREF bkColor = v->colorsSet ? v->bk : GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE);
  COLORREF plain = !enabled ? GetSysColor(COLOR_GRAYTEXT) : v->colorsSet ? v->text : GetSysColor(COLOR_WINDOWTEXT);
  HBRUSH bk = CreateSolidBrush(bkColor);
  FillRect(dc, &p.client, bk);
  DeleteObject(bk);
  LRESULT want = CustomDraw(h, CDDS_PREPAINT, dc, p.client, 0, 0, 0, nullptr, nullptr);
  if (want & CDRF_SKIPDEFAULT) return;
  bool focused = GetFocus() == h;
  bool showSel = focused || (GetWindowLongA(h, GWL_STYLE) & LVS_SHOWSELALWAYS);
  int cols = std::max(1, (int)v->cols.size());
  for (int i = v->top; i < (int)v->items.size(); ++i) {
    RECT row = ItemRect(h, v, i, -1);
    if (row.top >= p.client.bottom) break;
    const CLvItem& it = v->items[(size_t)i];
    bool sel = showSel && (it.state & LVIS_SELECTED);
    COLORREF text = sel ? GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : plain;
    COLORREF textBk = sel ? GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : bkColor;
    LRESULT itemWant = 0;
    if (want & CDRF_NOTIFYITEMDRAW)
      itemWant = CustomDraw(h, CDDS_ITEMPREPAINT, dc, row, i, 0, it.param, &text, &textBk);
    if (itemWant & CDRF_SKIPDEFAULT) continue;
    bool fullRow = (v->exStyle & LVS_EX_FULLROWSELECT) != 0;
    for (int s = 0; s < (Report(h) ? cols : 1); ++s) {
      RECT cell = Report(h) ? ItemRect(h, v, i, s) : row;
      COLORREF ct = text, cb = textBk;
      if (itemWant & CDRF_NOTIFYSUBITEMDRAW)
        CustomDraw(h, CDDS_ITEMPREPAINT | CDDS_SUBITEM, dc, cell, i, s, it.param, &ct, &cb);
      bool paintSel = s == 0 || fullRow;
      if (!paintSel) ct = plain, cb = bkColor;
      HBRUSH cbb = CreateSolidBrush(cb);
      FillRect(dc, &cell, cbb);
      DeleteObject(cbb);
      RECT tr = cell;
      tr.left += 3;
      if (s == 0 && v->images[LVSIL_SMALL] && it.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(v->images[LVSIL_SMALL], &cx, &cy);
        ImageList_Draw(v->images[LVSIL_SMALL], it.image, dc, tr.left, cell.top + (cell.bottom - cell.top - cy) / 2,
                       ILD_NORMAL);
        tr.left += cx + 2;
      }
      int fmt = s < (int)v->cols.size() ? v->cols[(size_t)s].fmt : LVCFMT_LEFT;
      UINT just = (fmt & 3) == LVCFMT_RIGHT ? DT_RIGHT : (fmt & 3) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      SetTextColor(dc, ct);
      std::string t = SubText(it, s);
      DrawTextA(dc, t.c_str(), (int)t.size(), &tr, just | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (focused && (it.state & LVIS_FOCUSED)) DrawFocusRect(dc, &row);
    if (v->exStyle & LVS_EX_GRIDLINES) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
      HGDIOBJ op = SelectObject(dc, pen);
      MoveToEx(dc, row.left, row.bottom - 1, nullptr);
      LineTo(dc, row.right, row.bottom - 1);
      SelectObject(dc, op);
      DeleteObject(pen);
    }
    if (itemWant & CDRF_NOTIFYPOSTPAINT) CustomDraw(h, CDDS_ITEMPOSTPAINT, dc, row, i, 0, it.param, nullptr, nullptr);
  }
  if (want & CDRF_NOTIFYPOSTPAINT) CustomDraw(h, CDDS_POSTPAINT, dc, p.client, 0, 0, 0, nullptr, nullptr);
}

void Click(HWND h, CListView* v, LPARAM lp, UINT code) {
  LVHITTESTINFO hit{};
  hit.pt = CtlPoint(lp);
  int i = HitTest(h, v, &hit);
  if (code == NM_CLICK || code == NM_RCLICK) {
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (i >= 0) {
      if (ctrl && !(GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL)) {
        SetState(h, v, i, v->items[(size_t)i].state ^ LVIS_SELECTED, LVIS_SELECTED);
      } else {
        for (int k = 0; k < (int)v->items.size(); ++k)
          if (k != i) SetState(h, v, k, 0, LVIS_SELECTED);
        SetState(h, v, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
    } else if (!ctrl) {
      SetState(h, v, -1, 0, LVIS_SELECTED);
    }
  }
  NMITEMACTIVATE n{};
  n.iItem = i;
  n.iSubItem = hit.iSubItem;
  n.ptAction = hit.pt;
  if (i >= 0) n.lParam = v->items[(size_t)i].param;
  CtlNotify(h, code, &n.hdr);
}

// ---- the list view's messages: one handler per message, looked up in kViewMessages ----
using ViewHandler = LRESULT (*)(HWND h, CListView* v, WPARAM wp, LPARAM lp);
struct ViewMessage {
  UINT msg;
  ViewHandler handler;
};

LRESULT OnCreate(HWND h, CListView* v, WPARAM, LPARAM) {
  v->header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD, 0, 0, 10, 10, h, (HMENU)(UINT_PTR)0, nullptr, nullptr);
  Layout(h, v);
  return 0;
}

LRESULT OnDestroy(HWND h, CListView*, WPARAM wp, LPARAM lp) {
  // Owners free their item data on LVN_DELETEITEM, so a dying list says goodbye to each.
  SendMessageA(h, LVM_DELETEALLITEMS, 0, 0);
  return DefWindowProcA(h, WM_DESTROY, wp, lp);
}

LRESULT OnLayout(HWND h, CListView* v, WPARAM, LPARAM) {
  Layout(h, v);
  return 0;
}

LRESULT OnSetFont(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  v->font = (HFONT)wp;
  if (v->header) SendMessageA(v->header, WM_SETFONT, wp, lp);
  Layout(h, v);
  return 0;
}

LRESULT OnNotify(HWND h, CListView* v, WPARAM, LPARAM lp) {
  // The header's notifications become the list view's own.
  auto* n = (NMHDR*)lp;
  if (n && n->hwndFrom == v->header && n->code == HDN_ITEMCLICKA) {
    NMLISTVIEW lv{};
    lv.iItem = -1;
    lv.iSubItem = ((NMHEADERA*)lp)->iItem;
    CtlNotify(h, LVN_COLUMNCLICK, &lv.hdr);
  }
  return 0;
}

LRESULT OnSetItemText(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* in = (LVITEMA*)lp;
  if (!in) return FALSE;
  LVITEMA it = *in;
  it.iItem = (int)wp;
  it.mask = LVIF_TEXT;
  return SetItem(h, v, &it);
}

LRESULT OnGetItemText(HWND, CListView* v, WPARAM wp, LPARAM lp) {
  auto* out = (LVITEMA*)lp;
  if (!out || !HasItem(v, (int)wp)) return 0;
  return CtlCopyOut(SubText(v->items[wp], out->iSubItem), out->pszText, out->cchTextMax);
}

LRESULT OnSetItemState(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* in = (LVITEMA*)lp;
  if (!in) return FALSE;
  SetState(h, v, (int)wp, in->state, in->stateMask);
  return TRUE;
}

LRESULT OnDeleteItem(HWND h, CListView* v, WPARAM wp, LPARAM) {
  if (!HasItem(v, (int)wp)) return FALSE;
  NMLISTVIEW n{};
  n.iItem = (int)wp;
  n.lParam = v->items[wp].param;
  CtlNotify(h, LVN_DELETEITEM, &n.hdr);
  v->items.erase(v->items.begin() + (int)wp);
  if (v->mark == (int)wp)
    v->mark = -1;
  else if (v->mark > (int)wp)
    --v->mark;
  ScrollTo(h, v, v->top);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnDeleteAllItems(HWND h, CListView* v, WPARAM, LPARAM) {
  NMLISTVIEW n{};
  n.iItem = -1;
  // A nonzero answer to LVN_DELETEALLITEMS asks for no per-item notifications.
  bool quiet = CtlNotify(h, LVN_DELETEALLITEMS, &n.hdr) != 0;
  if (!quiet) {
    for (int i = 0; i < (int)v->items.size(); ++i) {
      NMLISTVIEW d{};
      d.iItem = i;
      d.lParam = v->items[(size_t)i].param;
      CtlNotify(h, LVN_DELETEITEM, &d.hdr);
    }
  }
  v->items.clear();
  v->top = 0;
  v->mark = -1;
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, v);
  return TRUE;
}

LRESULT OnInsertColumn(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* in = (const LVCOLUMNA*)lp;
  if (!in) return -1;
  int at = std::max(0, std::min((int)wp, (int)v->cols.size()));
  CLvColumn c;
  if (in->mask & LVCF_FMT) c.fmt = in->fmt;
  if (in->mask & LVCF_WIDTH) c.cx = in->cx;
  if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText;
  c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
  v->cols.insert(v->cols.begin() + at, c);
  HDITEMA hi{};
  hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  hi.pszText = const_cast<char*>(c.text.c_str());
  hi.cxy = c.cx;
  hi.fmt = (c.fmt & 3) | HDF_STRING;
  SendMessageA(v->header, HDM_INSERTITEMA, (WPARAM)at, (LPARAM)&hi);
  InvalidateRect(h, nullptr, TRUE);
  Layout(h, v);  // wider columns may need the horizontal bar
  return at;
}

LRESULT OnDeleteColumn(HWND h, CListView* v, WPARAM wp, LPARAM) {
  if ((int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  v->cols.erase(v->cols.begin() + (int)wp);
  for (auto& it : v->items)
    if (it.text.size() > (size_t)wp && wp > 0) it.text.erase(it.text.begin() + (int)wp);
  SendMessageA(v->header, HDM_DELETEITEM, wp, 0);
  InvalidateRect(h, nullptr, TRUE);
  Layout(h, v);
  return TRUE;
}

LRESULT OnGetColumn(HWND, CListView* v, WPARAM wp, LPARAM lp) {
  auto* out = (LVCOLUMNA*)lp;
  if (!out || (int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  const CLvColumn& c = v->cols[wp];
  if (out->mask & LVCF_FMT) out->fmt = c.fmt;
  if (out->mask & LVCF_WIDTH) out->cx = c.cx;
  if (out->mask & LVCF_TEXT) CtlCopyOut(c.text, out->pszText, out->cchTextMax);
  if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
  return TRUE;
}

LRESULT OnSetColumn(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* in = (const LVCOLUMNA*)lp;
  if (!in || (int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  CLvColumn& c = v->cols[wp];
  HDITEMA hi{};
  if (in->mask & LVCF_FMT) c.fmt = in->fmt, hi.mask |= HDI_FORMAT, hi.fmt = (c.fmt & 3) | HDF_STRING;
  if (in->mask & LVCF_WIDTH) c.cx = in->cx, hi.mask |= HDI_WIDTH, hi.cxy = c.cx;
  if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText, hi.mask |= HDI_TEXT;
  hi.pszText = const_cast<char*>(c.text.c_str());
  SendMessageA(v->header, HDM_SETITEMA, wp, (LPARAM)&hi);
  InvalidateRect(h, nullptr, TRUE);
  if (in->mask & LVCF_WIDTH) Layout(h, v);
  return TRUE;
}

LRESULT OnSetColumnWidth(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  if ((int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  LVCOLUMNA c{};
  c.mask = LVCF_WIDTH;
  c.cx = (int)(short)LOWORD(lp);
  if (c.cx == LVSCW_AUTOSIZE) {
    c.cx = 0;
    for (auto& it : v->items)
      c.cx = std::max(c.cx, (int)SendMessageA(h, LVM_GETSTRINGWIDTHA, 0, (LPARAM)SubText(it, (int)wp).c_str()) + 12);
  }
  return SendMessageA(h, LVM_SETCOLUMNA, wp, (LPARAM)&c);
}

LRESULT OnGetSelectedCount(HWND, CListView* v, WPARAM, LPARAM) {
  int n = 0;
  for (auto& it : v->items) n += (it.state & LVIS_SELECTED) ? 1 : 0;
  return n;
}

LRESULT OnSetSelectionMark(HWND, CListView* v, WPARAM, LPARAM lp) {
  int old = v->mark;
  v->mark = (int)lp;
  return old;
}

LRESULT OnFindItem(HWND, CListView* v, WPARAM wp, LPARAM lp) {
  auto* f = (const LVFINDINFOA*)lp;
  if (!f) return -1;
  for (int i = (int)wp + 1; i < (int)v->items.size(); ++i) {
    const CLvItem& it = v->items[(size_t)i];
    if ((f->flags & LVFI_PARAM) && it.param == f->lParam) return i;
    if ((f->flags & LVFI_STRING) && f->psz) {
      size_t n = strlen(f->psz);
      const std::string& t = it.text[0];
      if ((f->flags & LVFI_PARTIAL) ? (t.size() >= n && lstrcmpiA(t.substr(0, n).c_str(), f->psz) == 0)
                                    : lstrcmpiA(t.c_str(), f->psz) == 0)
        return i;
    }
  }
  return -1;
}

LRESULT OnGetStringWidth(HWND h, CListView* v, WPARAM, LPARAM lp) {
  return lp ? CtlTextWidth(h, v->font, (const char*)lp) : 0;
}

LRESULT OnGetItemRect(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* r = (RECT*)lp;
  if (!r || !HasItem(v, (int)wp)) return FALSE;
  int code = r->left;
  *r = ItemRect(h, v, (int)wp, code == LVIR_LABEL ? 0 : -1);
  return TRUE;
}

LRESULT OnEnsureVisible(HWND h, CListView* v, WPARAM wp, LPARAM) {
  int i = (int)wp;
  if (!HasItem(v, i)) return FALSE;
  if (i < v->top)
    ScrollTo(h, v, i);
  else if (i >= v->top + PerPage(h, v))
    ScrollTo(h, v, i - PerPage(h, v) + 1);
  return TRUE;
}

LRESULT OnScroll(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  // Report view scrolls sideways by pixels, vertically by whole rows of pixels.
  if ((int)wp) ScrollSideways(h, v, v->left + (int)wp);
  int rows = (int)lp / RowHeight(h, v);
  if (lp != 0 && rows == 0) rows = lp > 0 ? 1 : -1;
  ScrollTo(h, v, v->top + rows);
  return TRUE;
}

// The view's top-left corner in the list's own coordinates; FALSE in report view, as on
// Windows, which still tells where it is scrolled to.
LRESULT OnGetOrigin(HWND h, CListView* v, WPARAM, LPARAM lp) {
  if (!lp) return FALSE;
  *(POINT*)lp = POINT{v->left, v->top * RowHeight(h, v)};
  return Report(h) ? FALSE : TRUE;
}

LRESULT OnHScroll(HWND h, CListView* v, WPARAM wp, LPARAM) {
  const int line = 8, page = std::max(line, ViewWidth(h));
  int to = v->left;
  switch (LOWORD(wp)) {
    case SB_LINELEFT: to -= line; break;
    case SB_LINERIGHT: to += line; break;
    case SB_PAGELEFT: to -= page; break;
    case SB_PAGERIGHT: to += page; break;
    case SB_LEFT: to = 0; break;
    case SB_RIGHT: to = MaxLeft(h, v); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = (int)HIWORD(wp); break;
    default: break;
  }
  ScrollSideways(h, v, to);
  return 0;
}

LRESULT OnSortItems(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto cmp = (PFNLVCOMPARE)lp;
  if (!cmp) return FALSE;
  std::stable_sort(v->items.begin(), v->items.end(),
                   [&](const CLvItem& a, const CLvItem& b) { return cmp(a.param, b.param, (LPARAM)wp) < 0; });
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnSetImageList(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  if (wp > LVSIL_STATE) return 0;
  HIMAGELIST old = v->images[wp];
  v->images[wp] = (HIMAGELIST)lp;
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, v);  // the row height follows the small images
  return (LRESULT)old;
}

LRESULT OnSetExtendedStyle(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  DWORD old = v->exStyle;
  DWORD mask = wp ? (DWORD)wp : 0xFFFFFFFF;
  v->exStyle = (v->exStyle & ~mask) | ((DWORD)lp & mask);
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

// LVM_SETBKCOLOR, LVM_SETTEXTCOLOR and LVM_SETTEXTBKCOLOR: the first one sets all three
// from the system colours, so the two not named keep their look.
LRESULT SetColor(HWND h, CListView* v, COLORREF CListView::*field, LPARAM lp) {
  if (!v->colorsSet) {
    v->colorsSet = true;
    v->bk = GetSysColor(COLOR_WINDOW);
    v->text = GetSysColor(COLOR_WINDOWTEXT);
    v->textBk = v->bk;
  }
  v->*field = (COLORREF)lp;
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnKeyDown(HWND h, CListView* v, WPARAM wp, LPARAM) {
  int cur = NextItem(v, -1, LVNI_FOCUSED);
  int n = (int)v->items.size();
  int next = wp == VK_DOWN ? cur + 1 : wp == VK_UP ? cur - 1 : wp == VK_HOME ? 0 : wp == VK_END ? n - 1 : -2;
  if (next != -2 && n > 0) {
    next = std::max(0, std::min(next, n - 1));
    SetState(h, v, -1, 0, LVIS_SELECTED);
    SetState(h, v, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageA(h, LVM_ENSUREVISIBLE, (WPARAM)next, FALSE);
  }
  if (wp == VK_RETURN) CtlNotify(h, NM_RETURN);
  return 0;
}

LRESULT OnVScroll(HWND h, CListView* v, WPARAM wp, LPARAM) {
  ScrollTo(h, v, CtlVScrollTarget(wp, v->top, PerPage(h, v), (int)v->items.size()));
  return 0;
}

LRESULT OnFocus(HWND h, UINT code) {
  InvalidateRect(h, nullptr, TRUE);
  CtlNotify(h, code);
  return 0;
}

const ViewMessage kViewMessages[] = {
    {WM_CREATE, OnCreate},
    {WM_DESTROY, OnDestroy},
    {WM_SIZE, OnLayout},
    {WM_STYLECHANGED, OnLayout},
    {WM_GETDLGCODE, [](HWND, CListView*, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
    {WM_SETFONT, OnSetFont},
    {WM_GETFONT, [](HWND, CListView* v, WPARAM, LPARAM) { return (LRESULT)v->font; }},
    {WM_NOTIFY, OnNotify},
    {WM_DRAWITEM,
     [](HWND h, CListView*, WPARAM wp, LPARAM lp) -> LRESULT {
       HWND target = CtlNotifyTarget(h);
       return target ? SendMessageA(target, WM_DRAWITEM, wp, lp) : 0;
     }},
    {LVM_GETITEMCOUNT, [](HWND, CListView* v, WPARAM, LPARAM) { return (LRESULT)v->items.size(); }},
    {LVM_INSERTITEMA,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return InsertItem(h, v, (const LVITEMA*)lp); }},
    {LVM_GETITEMA, [](HWND, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return GetItem(v, (LVITEMA*)lp); }},
    {LVM_SETITEMA,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return SetItem(h, v, (const LVITEMA*)lp); }},
    {LVM_SETITEMTEXTA, OnSetItemText},
    {LVM_GETITEMTEXTA, OnGetItemText},
    {LVM_SETITEMSTATE, OnSetItemState},
    {LVM_GETITEMSTATE, [](HWND, CListView* v, WPARAM wp,
                          LPARAM lp) { return HasItem(v, (int)wp) ? (LRESULT)(v->items[wp].state & (UINT)lp) : 0; }},
    {LVM_DELETEITEM, OnDeleteItem},
    {LVM_DELETEALLITEMS, OnDeleteAllItems},
    {LVM_INSERTCOLUMNA, OnInsertColumn},
    {LVM_DELETECOLUMN, OnDeleteColumn},
    {LVM_GETCOLUMNA, OnGetColumn},
    {LVM_SETCOLUMNA, OnSetColumn},
    {LVM_GETCOLUMNWIDTH,
     [](HWND, CListView* v, WPARAM wp, LPARAM) -> LRESULT {
       return (int)wp >= 0 && (size_t)wp < v->cols.size() ? v->cols[wp].cx : 0;
     }},
    {LVM_SETCOLUMNWIDTH, OnSetColumnWidth},
    {LVM_GETHEADER, [](HWND, CListView* v, WPARAM, LPARAM) { return (LRESULT)v->header; }},
    {LVM_GETNEXTITEM,
     [](HWND, CListView* v, WPARAM wp, LPARAM lp) -> LRESULT { return NextItem(v, (int)wp, (UINT)lp); }},
    {LVM_GETSELECTEDCOUNT, OnGetSelectedCount},
    {LVM_GETSELECTIONMARK, [](HWND, CListView* v, WPARAM, LPARAM) -> LRESULT { return v->mark; }},
    {LVM_SETSELECTIONMARK, OnSetSelectionMark},
    {LVM_FINDITEMA, OnFindItem},
    {LVM_GETSTRINGWIDTHA, OnGetStringWidth},
    {LVM_GETITEMRECT, OnGetItemRect},
    {LVM_HITTEST,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return lp ? HitTest(h, v, (LVHITTESTINFO*)lp) : -1; }},
    {LVM_SUBITEMHITTEST,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return lp ? HitTest(h, v, (LVHITTESTINFO*)lp) : -1; }},
    {LVM_GETTOPINDEX, [](HWND, CListView* v, WPARAM, LPARAM) -> LRESULT { return v->top; }},
    {LVM_GETCOUNTPERPAGE, [](HWND h, CListView* v, WPARAM, LPARAM) -> LRESULT { return PerPage(h, v); }},
    {LVM_ENSUREVISIBLE, OnEnsureVisible},
    {LVM_SCROLL, OnScroll},
    {LVM_SORTITEMS, OnSortItems},
    {LVM_SETIMAGELIST, OnSetImageList},
    {LVM_GETIMAGELIST,
     [](HWND, CListView* v, WPARAM wp, LPARAM) { return wp <= LVSIL_STATE ? (LRESULT)v->images[wp] : 0; }},
    {LVM_SETEXTENDEDLISTVIEWSTYLE, OnSetExtendedStyle},
    {LVM_GETEXTENDEDLISTVIEWSTYLE, [](HWND, CListView* v, WPARAM, LPARAM) -> LRESULT { return v->exStyle; }},
    {LVM_SETBKCOLOR, [](HWND h, CListView* v, WPARAM, LPARAM lp) { return SetColor(h, v, &CListView::bk, lp); }},
    {LVM_SETTEXTCOLOR, [](HWND h, CListView* v, WPARAM, LPARAM lp) { return SetColor(h, v, &CListView::text, lp); }},
    {LVM_SETTEXTBKCOLOR,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) { return SetColor(h, v, &CListView::textBk, lp); }},
    {LVM_GETBKCOLOR,
     [](HWND, CListView* v, WPARAM, LPARAM) -> LRESULT { return v->colorsSet ? v->bk : GetSysColor(COLOR_WINDOW); }},
    {LVM_GETTEXTCOLOR,
     [](HWND, CListView* v, WPARAM, LPARAM) -> LRESULT {
       return v->colorsSet ? v->text : GetSysColor(COLOR_WINDOWTEXT);
     }},
    {LVM_GETTEXTBKCOLOR,
     [](HWND, CListView* v, WPARAM, LPARAM) -> LRESULT {
       return v->colorsSet ? v->textBk : GetSysColor(COLOR_WINDOW);
     }},
    {LVM_REDRAWITEMS,
     [](HWND h, CListView*, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(h, nullptr, TRUE), TRUE; }},
    {LVM_UPDATE, [](HWND h, CListView*, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(h, nullptr, TRUE), TRUE; }},
    {WM_LBUTTONDOWN,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return SetFocus(h), Click(h, v, lp, NM_CLICK), 0; }},
    {WM_LBUTTONDBLCLK,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return Click(h, v, lp, NM_DBLCLK), 0; }},
    {WM_RBUTTONDOWN,
     [](HWND h, CListView* v, WPARAM, LPARAM lp) -> LRESULT { return SetFocus(h), Click(h, v, lp, NM_RCLICK), 0; }},
    {WM_MOUSEWHEEL,
     [](HWND h, CListView* v, WPARAM wp, LPARAM) -> LRESULT {
       return ScrollTo(h, v, v->top - (short)HIWORD(wp) / 40), 0;
     }},
    {WM_VSCROLL, OnVScroll},
    {WM_HSCROLL, OnHScroll},
    {LVM_GETORIGIN, OnGetOrigin},
    {WM_KEYDOWN, OnKeyDown},
    {WM_SETFOCUS, [](HWND h, CListView*, WPARAM, LPARAM) { return OnFocus(h, NM_SETFOCUS); }},
    {WM_KILLFOCUS, [](HWND h, CListView*, WPARAM, LPARAM) { return OnFocus(h, NM_KILLFOCUS); }},
    {WM_ENABLE, [](HWND h, CListView*, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(h, nullptr, TRUE), 0; }},
    {WM_ERASEBKGND, [](HWND, CListView*, WPARAM, LPARAM) -> LRESULT { return 1; }},
    {WM_PAINT, [](HWND h, CListView* v, WPARAM, LPARAM) -> LRESULT { return PaintView(h, v), 0; }},
};

LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) g_views.Create(h);
  CListView* v = g_views.Get(h);
  if (!v) return DefWindowProcA(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    g_views.Drop(h);
    return DefWindowProcA(h, msg, wp, lp);
  }
  // Looked up rather than walked: a list takes a score of messages for each row it adds.
  static const auto* handlers = [] {
    auto* byMessage = new std::unordered_map<UINT, ViewHandler>();
    for (const ViewMessage& row : kViewMessages) byMessage->emplace(row.msg, row.handler);  // the first stays
    return byMessage;
  }();
  auto found = handlers->find(msg);
  if (found != handlers->end()) return found->second(h, v, wp, lp);
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterListView() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = HeaderProc;
  wc.lpszClassName = WC_HEADERA;
  UiRegisterSystemClass(wc);
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = WC_LISTVIEWA;
  UiRegisterSystemClass(wc);
}

}  // namespace sim
