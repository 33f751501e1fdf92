// Drawing the list view: the rows in the list's colours, with custom draw.
#include <algorithm>

#include "platform/ui/controls/listview_internal.h"

namespace sim {

// Custom draw: the parent may ask for per-item calls and change the item's colours.
static LRESULT CustomDraw(HWND h, DWORD stage, HDC dc, RECT r, int item, int sub, LPARAM param, COLORREF* text,
                          COLORREF* bk) {
  // The colours are passed in and read back, so the parent's changes to them reach the caller;
  // with null pointers they go out as 0 and nothing is read back.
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

// The whole client area is filled first, so CDRF_SKIPDEFAULT from the pre-paint stage leaves only
// the background.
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
  // Without the focus, selected rows show only with LVS_SHOWSELALWAYS, and then in the button
  // colours.
  bool showSel = focused || (GetWindowLongA(h, GWL_STYLE) & LVS_SHOWSELALWAYS);
  // At least one cell is drawn per row, even in a report with no columns.
  int cols = std::max(1, (int)v->cols.size());
  for (int i = v->top; i < (int)v->items.size(); ++i) {
    RECT row = ItemRect(h, v, i, -1);
    // Rows are drawn from the top row down and stop at the first one that starts below the client
    // area.
    if (row.top >= p.client.bottom) break;
    const CLvItem& it = v->items[(size_t)i];
    bool sel = showSel && (it.state & LVIS_SELECTED);
    COLORREF text = sel ? GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : plain;
    COLORREF textBk = sel ? GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : bkColor;
    LRESULT itemWant = 0;
    if (want & CDRF_NOTIFYITEMDRAW)
      itemWant = CustomDraw(h, CDDS_ITEMPREPAINT, dc, row, i, 0, it.param, &text, &textBk);
    // A row the parent draws itself gets no focus rectangle, gridline or post-paint call.
    if (itemWant & CDRF_SKIPDEFAULT) continue;
    bool fullRow = (v->exStyle & LVS_EX_FULLROWSELECT) != 0;
    // The report view draws one cell per column; the other views draw one cell across the row.
    for (int s = 0; s < (Report(h) ? cols : 1); ++s) {
      RECT cell = Report(h) ? ItemRect(h, v, i, s) : row;
      // Each cell starts from the row's colours, so one sub-item's custom colours do not carry
      // into the next cell.
      COLORREF ct = text, cb = textBk;
      if (itemWant & CDRF_NOTIFYSUBITEMDRAW)
        CustomDraw(h, CDDS_ITEMPREPAINT | CDDS_SUBITEM, dc, cell, i, s, it.param, &ct, &cb);
      // Without LVS_EX_FULLROWSELECT only the first column shows the selection. The other cells
      // take the plain colours, overriding any the parent set for them.
      bool paintSel = s == 0 || fullRow;
      if (!paintSel) ct = plain, cb = bkColor;
      HBRUSH cbb = CreateSolidBrush(cb);
      FillRect(dc, &cell, cbb);
      DeleteObject(cbb);
      RECT tr = cell;
      tr.left += 3;
      // The small icon is drawn only in the first column, centred in the row's height, and the
      // text moves right by the icon's width plus 2.
      if (s == 0 && v->images[LVSIL_SMALL] && it.image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(v->images[LVSIL_SMALL], &cx, &cy);
        ImageList_Draw(v->images[LVSIL_SMALL], it.image, dc, tr.left, cell.top + (cell.bottom - cell.top - cy) / 2,
                       ILD_NORMAL);
        tr.left += cx + 2;
      }
      int fmt = s < (int)v->cols.size() ? v->cols[(size_t)s].fmt : LVCFMT_LEFT;
      // Only the low two bits of the format pick the alignment.
      UINT just = (fmt & 3) == LVCFMT_RIGHT ? DT_RIGHT : (fmt & 3) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      SetTextColor(dc, ct);
      std::string t = SubText(it, s);
      DrawTextA(dc, t.c_str(), (int)t.size(), &tr, just | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The focus rectangle spans the whole row and is drawn only while the window has the focus.
    if (focused && (it.state & LVIS_FOCUSED)) DrawFocusRect(dc, &row);
    // Each gridline runs along the bottom pixel of its row.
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

}  // namespace sim
