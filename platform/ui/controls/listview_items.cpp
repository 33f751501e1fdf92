// The list view's items: their text, data and images, and their states with the
// LVN_ITEMCHANGED each change tells.
#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/controls/listview_internal.h"

namespace sim {

// Gives true only for the index of an existing item; a negative index or one at or past the end
// gives false, so every caller can test `iItem` straight from a message.
bool HasItem(CListView* v, int i) { return i >= 0 && (size_t)i < v->items.size(); }

// Gives an empty string for a column the item holds no text for, since items are inserted with one
// text and only `SetItem` grows the list.
std::string SubText(const CLvItem& it, int sub) {
  return sub >= 0 && (size_t)sub < it.text.size() ? it.text[(size_t)sub] : std::string();
}

// Sends LVN_ITEMCHANGED through `CtlNotify` with only the item, its states before and after, its
// data and the changed flags filled; the sub-item and point stay zero.
static void ItemChanged(HWND h, int i, UINT oldState, UINT newState, LPARAM param, UINT changed) {
  NMLISTVIEW n{};
  n.iItem = i;
  n.uOldState = oldState;
  n.uNewState = newState;
  n.uChanged = changed;
  n.lParam = param;
  CtlNotify(h, LVN_ITEMCHANGED, &n.hdr);
}

// All items (-1) are set as if one after the other: with single selection, or for the focus,
// each drops it from the ones before, so the last item keeps it. Each item is told only of
// its change from before to after, and the list invalidated once.
static void SetAllStates(HWND h, CListView* v, UINT state, UINT mask) {
  int n = (int)v->items.size();
  // With no items nothing happens; a single item goes through `SetState`, which clears the others
  // itself.
  if (n <= 1) {
    if (n == 1) SetState(h, v, 0, state, mask);
    return;
  }
  // `lastOnly` holds the bits being set that only one item may have, so all but the last item get
  // them cleared. With three items and LVIS_FOCUSED set, items 0 and 1 lose focus and item 2 gets
  // it.
  UINT lastOnly = mask & state & LVIS_FOCUSED;
  if ((GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL)) lastOnly |= mask & state & LVIS_SELECTED;
  bool changed = false;
  for (int k = 0; k < n; ++k) {
    CLvItem& it = v->items[(size_t)k];
    UINT old = it.state;
    UINT applied = k == n - 1 ? state : state & ~lastOnly;
    it.state = (it.state & ~mask) | (applied & mask);
    // Items whose state did not change send no notification.
    if (old == it.state) continue;
    changed = true;
    // The mark follows each item that is newly selected, so it ends on the last of them.
    if (applied & mask & LVIS_SELECTED) v->mark = k;
    ItemChanged(h, k, old, it.state, it.param, LVIF_STATE);
  }
  // One after the other, the last item always changes when a state moves to it.
  if (lastOnly && (mask & state & LVIS_SELECTED)) v->mark = n - 1;
  if (changed) InvalidateRect(h, nullptr, TRUE);
}

// Sets (state & mask) on one item or on all (-1); single selection drops the others.
void SetState(HWND h, CListView* v, int i, UINT state, UINT mask) {
  // -1 stands for every item.
  if (i == -1) {
    SetAllStates(h, v, state, mask);
    return;
  }
  // An index that names no item is ignored without notice.
  if (!HasItem(v, i)) return;
  // The other items are cleared one by one before this item changes, so their LVN_ITEMCHANGED
  // notifications come before this one's.
  if ((mask & state & LVIS_SELECTED) && (GetWindowLongA(h, GWL_STYLE) & LVS_SINGLESEL))
    for (int k = 0; k < (int)v->items.size(); ++k)
      if (k != i) SetState(h, v, k, 0, LVIS_SELECTED);
  if (mask & state & LVIS_FOCUSED)
    for (int k = 0; k < (int)v->items.size(); ++k)
      if (k != i) SetState(h, v, k, 0, LVIS_FOCUSED);
  CLvItem& it = v->items[(size_t)i];
  UINT old = it.state;
  it.state = (it.state & ~mask) | (state & mask);
  // Only a real change repaints the list and notifies; setting a state the item already has does
  // neither.
  if (old != it.state) {
    if (state & mask & LVIS_SELECTED) v->mark = i;
    InvalidateRect(h, nullptr, TRUE);
    ItemChanged(h, i, old, it.state, it.param, LVIF_STATE);
  }
}

bool GetItem(CListView* v, LVITEMA* out) {
  // Fails on a null pointer or an index that names no item; a sub-item past the item's text gives
  // empty text.
  if (!out || !HasItem(v, out->iItem)) return false;
  const CLvItem& it = v->items[(size_t)out->iItem];
  if (out->mask & LVIF_TEXT) CtlCopyOut(SubText(it, out->iSubItem), out->pszText, out->cchTextMax);
  if (out->mask & LVIF_IMAGE) out->iImage = it.image;
  if (out->mask & LVIF_PARAM) out->lParam = it.param;
  // Only the bits the caller asked for in `stateMask` are reported.
  if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = it.indent;
  return true;
}

bool SetItem(HWND h, CListView* v, const LVITEMA* in) {
  if (!in || !HasItem(v, in->iItem) || in->iSubItem < 0) return false;
  CLvItem& it = v->items[(size_t)in->iItem];
  if ((in->mask & LVIF_TEXT)) {
    // The text list grows to hold the sub-item, so the columns between get empty text.
    if (it.text.size() <= (size_t)in->iSubItem) it.text.resize((size_t)in->iSubItem + 1);
    // A null pointer or (LPSTR)-1 stores empty text.
    it.text[(size_t)in->iSubItem] = in->pszText && in->pszText != (LPSTR)-1 ? in->pszText : "";
  }
  // The image, data, indent and state belong to the item alone, so for a sub-item they are ignored
  // and only its text is set.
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
  // The position is clamped into range: with 3 items an `iItem` of 99 appends at 3, and a negative
  // one inserts at 0.
  int at = std::max(0, std::min(in->iItem, (int)v->items.size()));
  CLvItem it;
  it.text.resize(1);
  if ((in->mask & LVIF_TEXT) && in->pszText && in->pszText != (LPSTR)-1) it.text[0] = in->pszText;
  if (in->mask & LVIF_IMAGE) it.image = in->iImage;
  if (in->mask & LVIF_PARAM) it.param = in->lParam;
  if (in->mask & LVIF_INDENT) it.indent = in->iIndent;
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
  // A sorted list ignores `iItem`. It scans for the first item whose text sorts after the new
  // text, ignoring case, so equal texts go after the ones already there. For "a", "c" and a new
  // "b" in ascending order, the scan stops at 1.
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
  // The mark keeps pointing at the same item when one is inserted at or before it.
  if (v->mark >= at) ++v->mark;
  // The state is set after the item is in place, so the selection and focus rules apply and
  // LVN_ITEMCHANGED comes before LVN_INSERTITEM.
  if (in->mask & LVIF_STATE) SetState(h, v, at, in->state, in->stateMask);
  NMLISTVIEW n{};
  n.iItem = at;
  CtlNotify(h, LVN_INSERTITEM, &n.hdr);
  InvalidateRect(h, nullptr, TRUE);
  UpdateScrollBar(h, v);
  return at;
}

int NextItem(CListView* v, int start, UINT flags) {
  // The search starts after `start`, so -1 begins at item 0, and it never wraps round; with
  // neither flag the next item is returned.
  for (int i = start + 1; i < (int)v->items.size(); ++i) {
    UINT s = v->items[(size_t)i].state;
    if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

}  // namespace sim
