// What the list view's files share: its items, columns and state, and the steps of its
// layout, items and drawing that its messages call.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {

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

// ---- layout and scrolling (listview_layout.cpp) ----
bool Report(HWND h);
int RowHeight(HWND h, CListView* v);
int PerPage(HWND h, CListView* v);
int ViewWidth(HWND h);
// The farthest the columns scroll: their right end at the view's.
int MaxLeft(HWND h, CListView* v);
void UpdateScrollBar(HWND h, CListView* v);
void Layout(HWND h, CListView* v);
// Scrolls the columns so that `left` pixels of them are out of view on the left.
void ScrollSideways(HWND h, CListView* v, int left);
RECT ItemRect(HWND h, CListView* v, int i, int sub);
void ScrollTo(HWND h, CListView* v, int top);
int HitTest(HWND h, CListView* v, LVHITTESTINFO* info);

// ---- items and their states (listview_items.cpp) ----
bool HasItem(CListView* v, int i);
std::string SubText(const CLvItem& it, int sub);
// Sets (state & mask) on one item or on all (-1); single selection drops the others.
void SetState(HWND h, CListView* v, int i, UINT state, UINT mask);
bool GetItem(CListView* v, LVITEMA* out);
bool SetItem(HWND h, CListView* v, const LVITEMA* in);
int InsertItem(HWND h, CListView* v, const LVITEMA* in);
int NextItem(CListView* v, int start, UINT flags);

// ---- drawing (listview_paint.cpp) ----
void PaintView(HWND h, CListView* v);

}  // namespace sim
