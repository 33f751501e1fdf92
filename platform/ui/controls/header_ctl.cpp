// The header control: the list view's column headers, pressed with the mouse and
// told to the parent as HDN_ITEMCLICK.
#include <algorithm>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

// A new item is 50 pixels wide, left-aligned text with no image (-1).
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
  // Index of the item held down by the mouse, or -1 for none.
  int pressed = -1;
};
CCtlStates<CHeader> g_headers;

// Items lie left to right from x 0 with no gaps, each the full client height. With widths 50 and
// 80, item 1 spans 50..130. i must be a valid index.
RECT HdrRect(HWND h, CHeader* hd, int i) {
  RECT c;
  GetClientRect(h, &c);
  int x = 0;
  for (int k = 0; k < i; ++k) x += hd->items[(size_t)k].width;
  return RECT{x, 0, x + hd->items[(size_t)i].width, c.bottom};
}

void HdrOut(const CHdrItem& it, HDITEMA* out) {
  // Only the fields named in the caller's mask are filled; the text is cut to cchTextMax
  // characters and terminated.
  if (out->mask & HDI_TEXT) CtlCopyOut(it.text, out->pszText, out->cchTextMax);
  if (out->mask & HDI_WIDTH) out->cxy = it.width;
  if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = it.param;
  if (out->mask & HDI_IMAGE) out->iImage = it.image;
}

void HdrIn(CHdrItem& it, const HDITEMA* in) {
  // Only masked fields are taken; a null text pointer keeps the old text.
  if ((in->mask & HDI_TEXT) && in->pszText) it.text = in->pszText;
  // A negative width is stored as 0.
  if (in->mask & HDI_WIDTH) it.width = std::max(0, in->cxy);
  if (in->mask & HDI_FORMAT) it.fmt = in->fmt;
  if (in->mask & HDI_LPARAM) it.param = in->lParam;
  if (in->mask & HDI_IMAGE) it.image = in->iImage;
}

void PaintHeader(HWND h, CHeader* hd) {
  CCtlPaint p(h, hd->font);
  HDC dc = p.dc();
  // The whole client area is filled first, so the strip right of the last item stays button face.
  CtlFill(dc, p.client, COLOR_BTNFACE);
  for (int i = 0; i < (int)hd->items.size(); ++i) {
    RECT r = HdrRect(h, hd, i);
    const CHdrItem& it = hd->items[(size_t)i];
    // An owner-drawn item gets no edge or text from the header; its parent draws all of it, and a
    // pressed item is marked ODS_SELECTED.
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
    // A pressed item is drawn sunken, the others raised.
    DrawEdge(dc, &r, i == hd->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT tr = r;
    // The text keeps 4 pixels clear of the edge on both sides.
    InflateRect(&tr, -4, 0);
    UINT just = (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                : (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                           : DT_LEFT;
    CtlText(dc, it.text, tr, just | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, COLOR_BTNTEXT);
  }
}

LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CHeader* hd = g_headers.Get(h);
  // Without a record, only WM_NCCREATE goes on, to create one.
  if (!hd && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  // The cast to int makes a huge wParam negative, so it is rejected like any other out-of-range
  // index.
  auto has = [&](WPARAM i) { return (int)i >= 0 && (size_t)i < hd->items.size(); };
  switch (msg) {
    case WM_NCCREATE: g_headers.Create(h); break;
    case WM_NCDESTROY: g_headers.Drop(h); break;
    // lParam is not used, and no repaint is asked for.
    case WM_SETFONT: hd->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)hd->font;
    case HDM_GETITEMCOUNT: return (LRESULT)hd->items.size();
    case HDM_INSERTITEMA: {
      // A null item gives -1. wParam is clamped to 0..count, so a position past the end appends,
      // and the index used is returned.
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
      // A press inside an item marks it pressed and takes the capture; a press beyond the last
      // item changes nothing.
      for (int i = 0; i < (int)hd->items.size(); ++i) {
        RECT r = HdrRect(h, hd, i);
        if (!PtInRect(&r, CtlPoint(lp))) continue;
        hd->pressed = i;
        InvalidateRect(h, nullptr, TRUE);
        SetCapture(h);
      }
      return 0;
    case WM_LBUTTONUP:
      // A release anywhere after a press clicks the item that was pressed. The pressed state and
      // the capture end before HDN_ITEMCLICKA is sent, with the item's index.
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
    // Erasing is skipped because PaintHeader fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintHeader(h, hd); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterHeader() { CtlRegisterClass(WC_HEADERA, HeaderProc); }

}  // namespace sim
