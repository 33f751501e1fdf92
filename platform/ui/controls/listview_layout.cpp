// The list view's layout: row and header heights, the scroll bars, sideways scrolling
// of the columns with the header over them, item rectangles and hit tests.
#include <algorithm>

#include "platform/ui/controls/listview_internal.h"

namespace sim {

bool Report(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT; }

int RowHeight(HWND h, CListView* v) {
  int ih = 0, cx = 0;
  if (v->images[LVSIL_SMALL]) ImageList_GetIconSize(v->images[LVSIL_SMALL], &cx, &ih);
  return std::max(CtlLineHeight(h, v->font) + 3, ih + 1);
}

static int HeaderHeight(HWND h, CListView* v) {
  if (!v->header || !Report(h) || (GetWindowLongA(h, GWL_STYLE) & LVS_NOCOLUMNHEADER)) return 0;
  return CtlLineHeight(h, v->font) + 6;
}

int PerPage(HWND h, CListView* v) {
  RECT c;
  GetClientRect(h, &c);
  return std::max(1, (c.bottom - HeaderHeight(h, v)) / RowHeight(h, v));
}

static int ColumnsWidth(const CListView* v) {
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
static void PlaceHeader(HWND h, CListView* v) {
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

}  // namespace sim
