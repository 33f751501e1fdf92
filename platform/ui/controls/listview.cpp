// The list view in report view: columns, items with sub-items, states, item data and
// images, sorting through the caller's comparison, scrolling by rows and sideways by pixels
// (the header moving with the rows), custom draw and the notifications of clicks on items and
// column headers. This file holds its messages; its layout, items and drawing have files of
// their own (listview_*.cpp), and its header is the header control (header_ctl.cpp).
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/controls/listview_internal.h"

namespace sim {
namespace {

CCtlStates<CListView> g_views;

// Hit-tests the click point and, for a single left or right click, updates the selection before
// notifying. Double clicks only notify and leave the selection as it is. The notification goes out
// even when no item was hit; in that case lParam stays zero.
void Click(HWND h, CListView* v, LPARAM lp, UINT code) {
  LVHITTESTINFO hit{};
  hit.pt = CtlPoint(lp);
  int i = HitTest(h, v, &hit);
  if (code == NM_CLICK || code == NM_RCLICK) {
    // GetKeyState sets the high bit while the key is down, so a negative value means Ctrl is held.
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (i >= 0) {
      // With LVS_SINGLESEL, a Ctrl-click falls through to the plain branch, so at most one item
      // ends up selected.
      if (ctrl && !(GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL)) {
        // The XOR flips only the selected bit of the item's current state, and the mask limits the
        // change to that bit. Focus and the other items are left untouched.
        SetState(h, v, i, v->items[(size_t)i].state ^ LVIS_SELECTED, LVIS_SELECTED);
      } else {
        // Every other item is deselected before the hit item is selected and focused, so a plain
        // click leaves exactly that one item selected.
        for (int k = 0; k < (int)v->items.size(); ++k)
          if (k != i) SetState(h, v, k, 0, LVIS_SELECTED);
        SetState(h, v, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
    } else if (!ctrl) {
      // A click on empty space without Ctrl clears the selection through index -1. A Ctrl-click on
      // empty space keeps it.
      SetState(h, v, -1, 0, LVIS_SELECTED);
    }
  }
  // iItem carries HitTest's result, which is negative on a miss. iSubItem and ptAction come from
  // the same hit-test record.
  NMITEMACTIVATE n{};
  n.iItem = i;
  n.iSubItem = hit.iSubItem;
  n.ptAction = hit.pt;
  if (i >= 0) n.lParam = v->items[(size_t)i].param;
  CtlNotify(h, code, &n.hdr);
}

// ---- the list view's messages: one handler per message, looked up in kViewMessages ----
using ViewHandler = LRESULT (*)(HWND h, CListView* v, WPARAM wp, LPARAM lp);
// One row of the dispatch table. ViewProc copies the rows into a map keyed by msg.
struct ViewMessage {
  UINT msg;
  ViewHandler handler;
};

// The header is created as child id 0 with a placeholder 10x10 size. Layout then places it, so it
// has to exist before Layout runs.
LRESULT OnCreate(HWND h, CListView* v, WPARAM, LPARAM) {
  v->header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD, 0, 0, 10, 10, h, (HMENU)(UINT_PTR)0, nullptr, nullptr);
  Layout(h, v);
  return 0;
}

LRESULT OnDestroy(HWND h, CListView*, WPARAM wp, LPARAM lp) {
  // Owners free their item data on LVN_DELETEITEM, so a dying list says goodbye to each.
  SendMessageA(h, LVM_DELETEALLITEMS, 0, 0);
  // After the items are gone, the default procedure still sees WM_DESTROY.
  return DefWindowProcA(h, WM_DESTROY, wp, lp);
}

// Serves both WM_SIZE and WM_STYLECHANGED: any size or style change recomputes the layout.
LRESULT OnLayout(HWND h, CListView* v, WPARAM, LPARAM) {
  Layout(h, v);
  return 0;
}

// The font handle is stored for drawing and text measuring. It is forwarded to the header with the
// caller's lParam, then the layout is redone.
LRESULT OnSetFont(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  v->font = (HFONT)wp;
  if (v->header) SendMessageA(v->header, WM_SETFONT, wp, lp);
  Layout(h, v);
  return 0;
}

LRESULT OnNotify(HWND h, CListView* v, WPARAM, LPARAM lp) {
  // The header's notifications become the list view's own.
  auto* n = (NMHDR*)lp;
  // HDN_ITEMCLICKA is the only header notification translated. Its header item index becomes
  // iSubItem of LVN_COLUMNCLICK, with iItem set to -1. Header items are inserted at the same
  // positions as columns, so that index is the column position.
  if (n && n->hwndFrom == v->header && n->code == HDN_ITEMCLICKA) {
    NMLISTVIEW lv{};
    lv.iItem = -1;
    lv.iSubItem = ((NMHEADERA*)lp)->iItem;
    CtlNotify(h, LVN_COLUMNCLICK, &lv.hdr);
  }
  return 0;
}

// Works on a copy of the caller's structure. The item index comes from wParam and the mask is
// forced to text only, so any other fields the caller filled are ignored.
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
  // iSubItem selects which text SubText returns. The result is whatever CtlCopyOut reports for
  // copying into the caller's buffer of cchTextMax characters.
  return CtlCopyOut(SubText(v->items[wp], out->iSubItem), out->pszText, out->cchTextMax);
}

LRESULT OnSetItemState(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* in = (LVITEMA*)lp;
  if (!in) return FALSE;
  // The index goes to SetState unchecked. Only the bits in stateMask change, and the answer is
  // TRUE whatever the index.
  SetState(h, v, (int)wp, in->state, in->stateMask);
  return TRUE;
}

LRESULT OnDeleteItem(HWND h, CListView* v, WPARAM wp, LPARAM) {
  if (!HasItem(v, (int)wp)) return FALSE;
  NMLISTVIEW n{};
  n.iItem = (int)wp;
  n.lParam = v->items[wp].param;
  // The owner is told before the erase, so it still sees the item's param and its old index.
  CtlNotify(h, LVN_DELETEITEM, &n.hdr);
  v->items.erase(v->items.begin() + (int)wp);
  // The selection mark follows the shift of the later items. For example, with mark 5, deleting
  // item 2 makes the mark 4, while deleting item 5 drops the mark to -1.
  if (v->mark == (int)wp)
    v->mark = -1;
  else if (v->mark > (int)wp)
    --v->mark;
  // The current top row is applied again after the count has dropped.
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
    // Each item is reported at its current position before anything is removed. The indices run
    // from 0 upward over the full list.
    for (int i = 0; i < (int)v->items.size(); ++i) {
      NMLISTVIEW d{};
      d.iItem = i;
      d.lParam = v->items[(size_t)i].param;
      CtlNotify(h, LVN_DELETEITEM, &d.hdr);
    }
  }
  v->items.clear();
  // With no items left, the view returns to the first row and loses its mark. The scroll bar is
  // then updated to the empty count.
  v->top = 0;
  v->mark = -1;
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, v);
  return TRUE;
}

LRESULT OnInsertColumn(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* in = (const LVCOLUMNA*)lp;
  // A null column answers -1, which is the failure value of this message.
  if (!in) return -1;
  // The position is clamped into the list. For example, with 3 columns, wParam 99 appends at 3 and
  // a negative wParam inserts at 0.
  int at = std::max(0, std::min((int)wp, (int)v->cols.size()));
  CLvColumn c;
  if (in->mask & LVCF_FMT) c.fmt = in->fmt;
  if (in->mask & LVCF_WIDTH) c.cx = in->cx;
  if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText;
  // Without LVCF_SUBITEM, the column shows the sub-item equal to its insertion position.
  c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
  v->cols.insert(v->cols.begin() + at, c);
  HDITEMA hi{};
  hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  hi.pszText = const_cast<char*>(c.text.c_str());
  hi.cxy = c.cx;
  // Only the low two format bits, the justification, reach the header, always together with
  // HDF_STRING.
  hi.fmt = (c.fmt & 3) | HDF_STRING;
  // The header item goes in at the same index, so header items and cols stay in step.
  SendMessageA(v->header, HDM_INSERTITEMA, (WPARAM)at, (LPARAM)&hi);
  InvalidateRect(h, nullptr, TRUE);
  Layout(h, v);  // wider columns may need the horizontal bar
  return at;
}

LRESULT OnDeleteColumn(HWND h, CListView* v, WPARAM wp, LPARAM) {
  if ((int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  v->cols.erase(v->cols.begin() + (int)wp);
  // Each item's text at that position is removed when the item has one. Position 0 is never
  // erased.
  for (auto& it : v->items)
    if (it.text.size() > (size_t)wp && wp > 0) it.text.erase(it.text.begin() + (int)wp);
  // The header item at the same index goes too, keeping the header aligned with cols.
  SendMessageA(v->header, HDM_DELETEITEM, wp, 0);
  InvalidateRect(h, nullptr, TRUE);
  Layout(h, v);
  return TRUE;
}

LRESULT OnGetColumn(HWND, CListView* v, WPARAM wp, LPARAM lp) {
  auto* out = (LVCOLUMNA*)lp;
  if (!out || (int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  const CLvColumn& c = v->cols[wp];
  // Only the fields named in the caller's mask are written. Text is copied into pszText up to
  // cchTextMax.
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
  // Each field the caller names updates both the stored column and the matching header field. The
  // header therefore receives only the changes.
  if (in->mask & LVCF_FMT) c.fmt = in->fmt, hi.mask |= HDI_FORMAT, hi.fmt = (c.fmt & 3) | HDF_STRING;
  if (in->mask & LVCF_WIDTH) c.cx = in->cx, hi.mask |= HDI_WIDTH, hi.cxy = c.cx;
  if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText, hi.mask |= HDI_TEXT;
  // pszText is always pointed at the column text but takes effect only when HDI_TEXT is in the
  // mask.
  hi.pszText = const_cast<char*>(c.text.c_str());
  SendMessageA(v->header, HDM_SETITEMA, wp, (LPARAM)&hi);
  InvalidateRect(h, nullptr, TRUE);
  // Only a width change can alter the total width, so only then is the layout redone.
  if (in->mask & LVCF_WIDTH) Layout(h, v);
  return TRUE;
}

LRESULT OnSetColumnWidth(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  if ((int)wp < 0 || (size_t)wp >= v->cols.size()) return FALSE;
  LVCOLUMNA c{};
  c.mask = LVCF_WIDTH;
  // The width is the signed low word. For example, 0xFFFF reads as -1.
  c.cx = (int)(short)LOWORD(lp);
  // Auto-size measures each item's text for this column with LVM_GETSTRINGWIDTHA and adds 12
  // pixels of margin. An empty list gives width 0.
  if (c.cx == LVSCW_AUTOSIZE) {
    c.cx = 0;
    for (auto& it : v->items)
      c.cx = std::max(c.cx, (int)SendMessageA(h, LVM_GETSTRINGWIDTHA, 0, (LPARAM)SubText(it, (int)wp).c_str()) + 12);
  }
  // The width goes through LVM_SETCOLUMNA, so the header and layout follow as with any width
  // change.
  return SendMessageA(h, LVM_SETCOLUMNA, wp, (LPARAM)&c);
}

LRESULT OnGetSelectedCount(HWND, CListView* v, WPARAM, LPARAM) {
  int n = 0;
  // Counts items whose state has LVIS_SELECTED; there is no cached count.
  for (auto& it : v->items) n += (it.state & LVIS_SELECTED) ? 1 : 0;
  return n;
}

LRESULT OnSetSelectionMark(HWND, CListView* v, WPARAM, LPARAM lp) {
  int old = v->mark;
  // The new mark is stored without a range check or redraw. The previous mark is returned.
  v->mark = (int)lp;
  return old;
}

LRESULT OnFindItem(HWND, CListView* v, WPARAM wp, LPARAM lp) {
  auto* f = (const LVFINDINFOA*)lp;
  if (!f) return -1;
  // The search starts after wParam, so -1 searches from the first item. It does not wrap round and
  // answers -1 when nothing matches.
  for (int i = (int)wp + 1; i < (int)v->items.size(); ++i) {
    const CLvItem& it = v->items[(size_t)i];
    // A param match is tested first and wins over a string test on the same item.
    if ((f->flags & LVFI_PARAM) && it.param == f->lParam) return i;
    if ((f->flags & LVFI_STRING) && f->psz) {
      size_t n = strlen(f->psz);
      const std::string& t = it.text[0];
      // Comparison is case-insensitive against the item's first text. LVFI_PARTIAL makes it a
      // prefix test, so "Ab" matches "abcd", but a text shorter than the search string never
      // matches.
      if ((f->flags & LVFI_PARTIAL) ? (t.size() >= n && lstrcmpiA(t.substr(0, n).c_str(), f->psz) == 0)
                                    : lstrcmpiA(t.c_str(), f->psz) == 0)
        return i;
    }
  }
  return -1;
}

LRESULT OnGetStringWidth(HWND h, CListView* v, WPARAM, LPARAM lp) {
  // Measures with the view's current font. A null string measures 0.
  return lp ? CtlTextWidth(h, v->font, (const char*)lp) : 0;
}

LRESULT OnGetItemRect(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto* r = (RECT*)lp;
  if (!r || !HasItem(v, (int)wp)) return FALSE;
  // On input, left holds the requested part. LVIR_LABEL passes 0 to ItemRect and every other code
  // passes -1.
  int code = r->left;
  *r = ItemRect(h, v, (int)wp, code == LVIR_LABEL ? 0 : -1);
  return TRUE;
}

LRESULT OnEnsureVisible(HWND h, CListView* v, WPARAM wp, LPARAM) {
  int i = (int)wp;
  if (!HasItem(v, i)) return FALSE;
  // Scrolls only as far as needed. For example, with top 10 and 8 rows per page, item 20 makes the
  // top 13, so rows 13 to 20 show.
  if (i < v->top)
    ScrollTo(h, v, i);
  else if (i >= v->top + PerPage(h, v))
    ScrollTo(h, v, i - PerPage(h, v) + 1);
  return TRUE;
}

LRESULT OnScroll(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  // Report view scrolls sideways by pixels, vertically by whole rows of pixels.
  if ((int)wp) ScrollSideways(h, v, v->left + (int)wp);
  // Vertical pixels become whole rows, truncating toward zero. With 16-pixel rows, 40 gives 2
  // rows, while 5 and -5 still move one row each way.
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
  // A line is 8 pixels; a page is the view width, but never less than a line.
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
    // Thumb positions come from the 16-bit high word of wParam.
    case SB_THUMBPOSITION: to = (int)HIWORD(wp); break;
    // Other codes, such as SB_ENDSCROLL, leave the target at the current offset.
    default: break;
  }
  ScrollSideways(h, v, to);
  return 0;
}

LRESULT OnSortItems(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  auto cmp = (PFNLVCOMPARE)lp;
  if (!cmp) return FALSE;
  // The caller's comparison gets both items' params and wParam as its third argument. stable_sort
  // keeps items that compare equal in their existing order.
  std::stable_sort(v->items.begin(), v->items.end(),
                   [&](const CLvItem& a, const CLvItem& b) { return cmp(a.param, b.param, (LPARAM)wp) < 0; });
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnSetImageList(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  // Indices above LVSIL_STATE are refused with 0. Otherwise the previous list is returned.
  if (wp > LVSIL_STATE) return 0;
  HIMAGELIST old = v->images[wp];
  v->images[wp] = (HIMAGELIST)lp;
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, v);  // the row height follows the small images
  return (LRESULT)old;
}

LRESULT OnSetExtendedStyle(HWND h, CListView* v, WPARAM wp, LPARAM lp) {
  DWORD old = v->exStyle;
  // wParam is the mask of bits to change, and 0 means every bit. For example, mask 0x20 with
  // lParam 0 clears just that bit.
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
  // The pointer to member picks which of the three colours this message sets.
  v->*field = (COLORREF)lp;
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnKeyDown(HWND h, CListView* v, WPARAM wp, LPARAM) {
  // Navigation starts from the focused item; with none focused, Down and Home go to item 0.
  int cur = NextItem(v, -1, LVNI_FOCUSED);
  int n = (int)v->items.size();
  // -2 marks a key that moves nothing. The target is clamped, so Down on the last item stays
  // there.
  int next = wp == VK_DOWN ? cur + 1 : wp == VK_UP ? cur - 1 : wp == VK_HOME ? 0 : wp == VK_END ? n - 1 : -2;
  if (next != -2 && n > 0) {
    next = std::max(0, std::min(next, n - 1));
    // The whole selection is cleared before the target is selected and focused, then the target is
    // scrolled into view.
    SetState(h, v, -1, 0, LVIS_SELECTED);
    SetState(h, v, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageA(h, LVM_ENSUREVISIBLE, (WPARAM)next, FALSE);
  }
  // NM_RETURN is sent for Enter whether or not there are items.
  if (wp == VK_RETURN) CtlNotify(h, NM_RETURN);
  return 0;
}

LRESULT OnVScroll(HWND h, CListView* v, WPARAM wp, LPARAM) {
  // CtlVScrollTarget turns the scroll code into a new top row from the current top, the rows per
  // page and the item count.
  ScrollTo(h, v, CtlVScrollTarget(wp, v->top, PerPage(h, v), (int)v->items.size()));
  return 0;
}

LRESULT OnFocus(HWND h, UINT code) {
  // Repaints so the focus look changes, then tells the owner.
  InvalidateRect(h, nullptr, TRUE);
  CtlNotify(h, code);
  return 0;
}

// When a message appears twice in the table, only its first row is used.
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
       // Owner-draw requests from child windows go on to the window that receives notifications,
       // or answer 0 when there is none.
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
       // An out-of-range column reports width 0.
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
       // Until a colour is set, the getters report the system colours instead of the stored
       // fields.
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
       // Each 40 units of signed wheel delta move one row, so one 120 notch moves 3 rows up.
       // Truncation means a delta of 30 moves nothing.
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
  // State is created on WM_NCCREATE so that this and every later message finds it. Messages
  // arriving before it get the default procedure.
  if (msg == WM_NCCREATE) g_views.Create(h);
  CListView* v = g_views.Get(h);
  if (!v) return DefWindowProcA(h, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // WM_NCDESTROY drops the state and then still reaches the default procedure.
    g_views.Drop(h);
    return DefWindowProcA(h, msg, wp, lp);
  }
  // Looked up rather than walked: a list takes a score of messages for each row it adds.
  static const auto* handlers = [] {
    // The map is built once, on the first message any list view receives, and shared by all of
    // them.
    auto* byMessage = new std::unordered_map<UINT, ViewHandler>();
    for (const ViewMessage& row : kViewMessages) byMessage->emplace(row.msg, row.handler);  // the first stays
    return byMessage;
  }();
  auto found = handlers->find(msg);
  if (found != handlers->end()) return found->second(h, v, wp, lp);
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// Registers the list view class with ViewProc as its window procedure.
void CtlRegisterListView() { CtlRegisterClass(WC_LISTVIEWA, ViewProc); }

}  // namespace sim
