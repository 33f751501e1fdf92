// The "ListBox" and "ComboBox" classes. A combo box keeps its items in a real list box (a
// popup shown while dropped down) and, in the DROPDOWN style, its text in a child edit, so
// GetComboBoxInfo answers the windows a user of those controls expects.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui/controls/ctl_internal.h"
#include "platform/base/text.h"

namespace sim {
namespace {

struct CLbItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct CListBox {
  std::vector<CLbItem> items;
  int cur = -1;
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  HWND combo = nullptr;  // the combo box this list belongs to
  bool vbar = false;     // created with WS_VSCROLL: the bar shows the items
};
CCtlStates<CListBox> g_lists;

bool Has(const CListBox* l, WPARAM i) { return (int)i >= 0 && (size_t)i < l->items.size(); }

// Prefix or whole-string search without case, from after `start`, wrapping round.
int Find(const std::vector<CLbItem>& items, int start, const char* text, bool exact) {
  int n = (int)items.size();
  if (!text || n == 0) return LB_ERR;
  size_t len = strlen(text);
  for (int k = 1; k <= n; ++k) {
    int i = ((start < -1 || start >= n ? -1 : start) + k) % n;
    const std::string& s = items[(size_t)i].text;
    if (exact ? lstrcmpiA(s.c_str(), text) == 0 : (s.size() >= len && lstrcmpiA(s.substr(0, len).c_str(), text) == 0))
      return i;
  }
  return LB_ERR;
}

int Insert(HWND h, CListBox* l, int at, const char* text) {
  CLbItem item;
  item.text = text ? text : "";
  DWORD style = (DWORD)GetWindowLongA(l->combo ? l->combo : h, GWL_STYLE);
  bool sorted = l->combo ? (style & CBS_SORT) != 0 : (style & LBS_SORT) != 0;
  if (at < 0 || at > (int)l->items.size()) at = (int)l->items.size();
  if (sorted) {
    // After the last item not above it: its equals keep the order they came in.
    auto after = std::upper_bound(l->items.begin(), l->items.end(), item, [](const CLbItem& a, const CLbItem& b) {
      return lstrcmpiA(a.text.c_str(), b.text.c_str()) < 0;
    });
    at = (int)(after - l->items.begin());
  }
  l->items.insert(l->items.begin() + at, item);
  if (l->cur >= at) ++l->cur;
  InvalidateRect(h, nullptr, TRUE);
  return at;
}

void Select(HWND h, CListBox* l, int i, bool notify) {
  if (!Has(l, (WPARAM)i)) i = -1;
  for (size_t k = 0; k < l->items.size(); ++k) l->items[k].selected = (int)k == i;
  bool changed = l->cur != i;
  l->cur = i;
  InvalidateRect(h, nullptr, TRUE);
  if (changed && notify && (l->combo || (GetWindowLongA(h, GWL_STYLE) & LBS_NOTIFY))) {
    if (l->combo)
      SendMessageA(l->combo, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), (LPARAM)h);
    else
      CtlCommand(h, LBN_SELCHANGE);
  }
}

int ItemHeight(HWND h, CListBox* l) {
  if (!l->itemHeight) l->itemHeight = CtlLineHeight(h, l->font) + 2;
  return l->itemHeight;
}

int PageItems(HWND h, CListBox* l) {
  RECT c;
  GetClientRect(h, &c);
  return std::max(1, (int)c.bottom / ItemHeight(h, l));
}

// The bar comes and goes with the items, unless LBS_DISABLENOSCROLL keeps it (disabled).
void UpdateScrollBar(HWND h, CListBox* l) {
  if (!l->vbar) return;
  UINT keep = (GetWindowLongA(h, GWL_STYLE) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  CtlSetVertBar(h, (int)l->items.size(), PageItems(h, l), l->top, keep);
}

void SetTop(HWND h, CListBox* l, int top) {
  top = std::max(0, std::min(top, (int)l->items.size() - PageItems(h, l)));
  if (top != l->top) {
    l->top = top;
    InvalidateRect(h, nullptr, TRUE);
  }
  UpdateScrollBar(h, l);
}

// Scrolls as little as needed for item i to show, as a selection by key or message does.
void EnsureVisible(HWND h, CListBox* l, int i) {
  if (!Has(l, (WPARAM)i)) return;
  int page = PageItems(h, l);
  if (i < l->top)
    SetTop(h, l, i);
  else if (i >= l->top + page)
    SetTop(h, l, i - page + 1);
}

void PaintList(HWND h, CListBox* l) {
  CCtlPaint p(h, l->font);
  HDC dc = p.dc();
  // A combo's list asks its combo for colours, as Windows' list does (its owner is the
  // combo's top-level window, which knows nothing of it).
  HBRUSH brush = nullptr;
  if (l->combo) {
    CtlColorDefaults(dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    brush = (HBRUSH)SendMessageA(l->combo, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)h);
  }
  FillRect(dc, &p.client, brush ? brush : CtlColorBrush(h, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
  int ih = ItemHeight(h, l);
  for (int i = l->top; i < (int)l->items.size(); ++i) {
    RECT r{p.client.left, (i - l->top) * ih, p.client.right, (i - l->top + 1) * ih};
    if (r.top >= p.client.bottom) break;
    bool sel = l->items[(size_t)i].selected;
    if (sel) CtlFill(dc, r, COLOR_HIGHLIGHT);
    RECT tr = r;
    tr.left += 2;
    if (sel)
      CtlText(dc, l->items[(size_t)i].text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
              COLOR_HIGHLIGHTTEXT);
    else
      CtlTextAsAsked(dc, l->items[(size_t)i].text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                     IsWindowEnabled(h) != FALSE);
  }
}

LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CListBox* l = g_lists.Get(h);
  if (!l && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: g_lists.Create(h)->vbar = (((CREATESTRUCTA*)lp)->style & WS_VSCROLL) != 0; break;
    case WM_NCDESTROY: g_lists.Drop(h); break;
    case WM_CREATE:
    case WM_SIZE: UpdateScrollBar(h, l); return 0;
    case WM_VSCROLL:
      SetTop(h, l, CtlVScrollTarget(wp, l->top, PageItems(h, l), (int)l->items.size()));
      // The bar let go of the mouse: a dropped list takes it back, so a press outside still
      // closes it.
      if (LOWORD(wp) == SB_ENDSCROLL && l->combo && IsWindowVisible(h) && GetCapture() != h) SetCapture(h);
      return 0;
    case WM_MOUSEWHEEL:
      // A closed combo's list does not scroll; a dropped one does, as a list box.
      if (!l->combo || IsWindowVisible(h)) SetTop(h, l, l->top - (short)HIWORD(wp) / 40);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
      // A dropped list is pressed without taking the activation (and so the focus) from
      // the combo's window: that would close it.
      if (l->combo) return MA_NOACTIVATE;
      break;
    case WM_SETFONT:
      l->font = (HFONT)wp;
      l->itemHeight = 0;
      UpdateScrollBar(h, l);
      return 0;
    case WM_GETFONT: return (LRESULT)l->font;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      LRESULT at = Insert(h, l, msg == LB_ADDSTRING ? -1 : (int)wp, (const char*)lp);
      UpdateScrollBar(h, l);
      return at;
    }
    case LB_DELETESTRING:
      if (!Has(l, wp)) return LB_ERR;
      l->items.erase(l->items.begin() + (int)wp);
      if (l->cur == (int)wp)
        l->cur = -1;
      else if (l->cur > (int)wp)
        --l->cur;
      InvalidateRect(h, nullptr, TRUE);
      if (l->vbar) SetTop(h, l, l->top);
      return (LRESULT)l->items.size();
    case LB_RESETCONTENT:
      l->items.clear();
      l->cur = -1;
      l->top = 0;
      InvalidateRect(h, nullptr, TRUE);
      UpdateScrollBar(h, l);
      return 0;
    case LB_GETCOUNT: return (LRESULT)l->items.size();
    case LB_GETCURSEL: return l->cur;
    case LB_SETCURSEL:
      Select(h, l, (int)wp, false);
      EnsureVisible(h, l, l->cur);
      return Has(l, wp) ? (LRESULT)wp : LB_ERR;
    case LB_GETSEL: return Has(l, wp) ? (LRESULT)l->items[wp].selected : LB_ERR;
    case LB_SETSEL:
      if ((int)lp == -1) {
        for (auto& it : l->items) it.selected = wp != 0;
      } else if (Has(l, (WPARAM)lp)) {
        l->items[(size_t)lp].selected = wp != 0;
      } else {
        return LB_ERR;
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETTEXT:
      if (!Has(l, wp) || !lp) return LB_ERR;
      strcpy((char*)lp, l->items[wp].text.c_str());  // the caller sized it with LB_GETTEXTLEN
      return (LRESULT)l->items[wp].text.size();
    case LB_GETTEXTLEN: return Has(l, wp) ? (LRESULT)l->items[wp].text.size() : LB_ERR;
    case LB_GETITEMDATA: return Has(l, wp) ? (LRESULT)l->items[wp].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!Has(l, wp)) return LB_ERR;
      l->items[wp].data = (ULONG_PTR)lp;
      return TRUE;
    case LB_FINDSTRING: return Find(l->items, (int)wp, (const char*)lp, false);
    case LB_FINDSTRINGEXACT: return Find(l->items, (int)wp, (const char*)lp, true);
    case LB_SELECTSTRING: {
      int i = Find(l->items, (int)wp, (const char*)lp, false);
      if (i != LB_ERR) Select(h, l, i, false);
      return i;
    }
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX:
      // As far as the item, or as far as the list scrolls (its last page full).
      if (!Has(l, wp) && wp != 0) return LB_ERR;
      SetTop(h, l, (int)wp);
      return 0;
    case LB_GETITEMHEIGHT: return ItemHeight(h, l);
    case LB_SETITEMHEIGHT:
      l->itemHeight = std::max(1, (int)LOWORD(lp));
      UpdateScrollBar(h, l);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!l->combo) SetFocus(h);
      if (l->combo) {
        // A dropped list holds the mouse: a press on its own scroll bar scrolls it, a press
        // anywhere else outside it closes it unchosen.
        RECT r;
        GetClientRect(h, &r);
        if (!PtInRect(&r, CtlPoint(lp))) {
          POINT screen = CtlPoint(lp);
          ClientToScreen(h, &screen);
          LPARAM at = MAKELPARAM(screen.x, screen.y);
          if (SendMessageA(h, WM_NCHITTEST, 0, at) == HTVSCROLL)
            DefWindowProcA(h, WM_NCLBUTTONDOWN, HTVSCROLL, at);
          else
            SendMessageA(l->combo, CB_SHOWDROPDOWN, FALSE, 0);
          return 0;
        }
      }
      int i = l->top + CtlPoint(lp).y / ItemHeight(h, l);
      if (Has(l, (WPARAM)i)) Select(h, l, i, true);
      if (msg == WM_LBUTTONDBLCLK && !l->combo && (GetWindowLongA(h, GWL_STYLE) & LBS_NOTIFY))
        CtlCommand(h, LBN_DBLCLK);
      return 0;
    }
    case WM_LBUTTONUP:
      if (l->combo) {
        // Released over an item: that item is chosen. Released elsewhere (the click that
        // dropped the list ends over the combo) the list stays open, as on Windows.
        RECT r;
        GetClientRect(h, &r);
        if (PtInRect(&r, CtlPoint(lp))) SendMessageA(l->combo, CB_SHOWDROPDOWN, FALSE, 1);
      }
      return 0;
    case WM_KEYDOWN: {
      int n = (int)l->items.size();
      int next = wp == VK_DOWN ? l->cur + 1 : wp == VK_UP ? l->cur - 1 : wp == VK_HOME ? 0 : wp == VK_END ? n - 1 : -2;
      if (next != -2 && n > 0) {
        Select(h, l, std::max(0, std::min(next, n - 1)), true);
        EnsureVisible(h, l, l->cur);
      }
      return 0;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;  // disabled items are grey
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintList(h, l); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- ComboBox ----
struct CCombo {
  HWND edit = nullptr;
  HWND list = nullptr;
  bool dropped = false;
  bool focus = false;
  HFONT font = nullptr;
  int limit = 0;
  bool quiet = false;  // our own edit updates raise no CBN_EDIT* notifications
  // A drop-down combo's height as created or moved is its height while dropped; the
  // window itself is one edit line high (ClosedHeight) and the list drops below it.
  int dropHeight = 0;
  DWORD listScroll = 0;  // the scroll-bar styles the combo was made with: its list's
};
CCtlStates<CCombo> g_combos;

DWORD Kind(HWND h) { return (DWORD)GetWindowLongA(h, GWL_STYLE) & 3; }

// One line of the font with the sunken edge and the text's margin around it.
int ClosedHeight(HWND h, CCombo* c) { return CtlLineHeight(h, c->font) + 8; }

// Makes a drop-down combo one line high again (after creation or a font change).
void FitClosed(HWND h, CCombo* c) {
  if (Kind(h) == CBS_SIMPLE) return;
  RECT r;
  GetWindowRect(h, &r);
  if (r.bottom - r.top == ClosedHeight(h, c)) return;
  SetWindowPos(h, nullptr, 0, 0, r.right - r.left, ClosedHeight(h, c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT ButtonRect(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{r.right - w - 2, r.top + 2, r.right - 2, r.bottom - 2};
}

std::string ComboText(HWND h, CCombo* c) {
  if (c->edit) return UiGetText(c->edit);
  int i = (int)SendMessageA(c->list, LB_GETCURSEL, 0, 0);
  CListBox* l = g_lists.Get(c->list);
  (void)h;
  return l && Has(l, (WPARAM)i) ? l->items[(size_t)i].text : std::string();
}

// Shows the current item in the edit (DROPDOWN) or repaints (DROPDOWNLIST).
void ShowCurrent(HWND h, CCombo* c) {
  if (c->edit) {
    int i = (int)SendMessageA(c->list, LB_GETCURSEL, 0, 0);
    CListBox* l = g_lists.Get(c->list);
    std::string t = l && Has(l, (WPARAM)i) ? l->items[(size_t)i].text : std::string();
    c->quiet = true;
    SendMessageA(c->edit, WM_SETTEXT, 0, (LPARAM)t.c_str());
    c->quiet = false;
  }
  UiSetText(h, ComboText(h, c).c_str());
  InvalidateRect(h, nullptr, TRUE);
}

void Drop(HWND h, CCombo* c, bool down, bool accepted) {
  if (down == c->dropped) return;
  if (down) {
    CtlCommand(h, CBN_DROPDOWN);
    RECT wr;
    GetWindowRect(h, &wr);
    int ih = std::max(1, (int)SendMessageA(c->list, LB_GETITEMHEIGHT, 0, 0));
    int fit = std::max(1, (c->dropHeight - (wr.bottom - wr.top) - 2) / ih);
    int n = std::max(1, std::min(fit, (int)SendMessageA(c->list, LB_GETCOUNT, 0, 0)));
    SetWindowPos(c->list, HWND_TOPMOST, wr.left, wr.bottom, wr.right - wr.left, n * ih + 2, SWP_NOACTIVATE);
    if (CListBox* l = g_lists.Get(c->list)) {
      // The top row the selection left while the list was closed (one row high) stays,
      // but no row below the last item shows: the list's last page is full.
      SetTop(c->list, l, l->top);
      EnsureVisible(c->list, l, l->cur);
    }
    ShowWindow(c->list, SW_SHOWNA);
    // Windows paints the dropped list at once, before CB_SHOWDROPDOWN returns.
    UpdateWindow(c->list);
    SetCapture(c->list);
    c->dropped = true;
  } else {
    c->dropped = false;
    if (GetCapture() == c->list) ReleaseCapture();
    ShowWindow(c->list, SW_HIDE);
    CtlCommand(h, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
    CtlCommand(h, CBN_CLOSEUP);
  }
  InvalidateRect(h, nullptr, TRUE);
}

void PaintCombo(HWND h, CCombo* c) {
  CCtlPaint p(h, c->font);
  HDC dc = p.dc();
  RECT r = p.client;
  FillRect(dc, &r, CtlColorBrush(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  RECT b = ButtonRect(h);
  CtlFill(dc, b, COLOR_BTNFACE);
  DrawEdge(dc, &b, c->dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The arrow: a small solid triangle.
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HGDIOBJ ob = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, tri, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  if (!c->edit) {
    RECT tr{r.left + 3, r.top + 3, b.left - 1, r.bottom - 3};
    UINT fmt = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (c->focus && !c->dropped) {
      CtlFill(dc, tr, COLOR_HIGHLIGHT);
      CtlText(dc, ComboText(h, c), tr, fmt, COLOR_HIGHLIGHTTEXT);
    } else {
      CtlTextAsAsked(dc, ComboText(h, c), tr, fmt, IsWindowEnabled(h) != FALSE);
    }
  }
}

// CB_* messages with a list-box twin, forwarded as they are.
struct CForward {
  UINT cb, lb;
};
const CForward kForward[] = {
    {CB_ADDSTRING, LB_ADDSTRING},     {CB_INSERTSTRING, LB_INSERTSTRING}, {CB_DELETESTRING, LB_DELETESTRING},
    {CB_GETCOUNT, LB_GETCOUNT},       {CB_GETCURSEL, LB_GETCURSEL},       {CB_GETLBTEXT, LB_GETTEXT},
    {CB_GETLBTEXTLEN, LB_GETTEXTLEN}, {CB_FINDSTRING, LB_FINDSTRING},     {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
    {CB_GETITEMDATA, LB_GETITEMDATA}, {CB_SETITEMDATA, LB_SETITEMDATA},   {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT},
};

// Making the combo with its edit and list, and ending it.
LRESULT ComboLifetime(HWND h, CCombo* c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      CCombo* made = g_combos.Create(h);
      made->dropHeight = ((CREATESTRUCTA*)lp)->cy;
      // A combo's scroll-bar styles are its list's: the closed box has no scroll bar. A list
      // box shows only a vertical bar.
      made->listScroll = (DWORD)GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL;
      SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~(LONG)(WS_VSCROLL | WS_HSCROLL));
      break;
    }
    case WM_CREATE: {
      FitClosed(h, c);
      RECT r;
      GetClientRect(h, &r);
      if (Kind(h) == CBS_DROPDOWN || Kind(h) == CBS_SIMPLE) {
        RECT b = ButtonRect(h);
        DWORD disabled = (DWORD)GetWindowLongA(h, GWL_STYLE) & WS_DISABLED;
        c->edit = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | disabled, 3, 3, b.left - 4,
                                  r.bottom - 6, h, (HMENU)(UINT_PTR)1001, nullptr, nullptr);
      }
      c->list = CreateWindowExA(WS_EX_TOOLWINDOW, WC_COMBOLBOXA, "", WS_POPUP | WS_BORDER | c->listScroll, 0, 0, 10, 10,
                                h, nullptr, nullptr, nullptr);
      if (CListBox* l = g_lists.Get(c->list)) l->combo = h;
      if (!c->list) return -1;
      return 0;
    }
    case WM_DESTROY:
      if (c->list) DestroyWindow(c->list);
      c->list = nullptr;
      break;
    case WM_NCDESTROY: g_combos.Drop(h); break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The font and the size: the closed box keeps its height, the rest is the dropped list's.
LRESULT ComboLayout(HWND h, CCombo* c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFONT:
      c->font = (HFONT)wp;
      if (c->edit) SendMessageA(c->edit, WM_SETFONT, wp, lp);
      if (c->list) SendMessageA(c->list, WM_SETFONT, wp, lp);
      FitClosed(h, c);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = (WINDOWPOS*)lp;
      if (Kind(h) != CBS_SIMPLE && !(pos->flags & SWP_NOSIZE)) {
        int closed = ClosedHeight(h, c);
        if (pos->cy != closed) c->dropHeight = pos->cy;
        pos->cy = closed;
      }
      return 0;
    }
    case WM_SIZE:
      if (c->edit) {
        RECT r, b = ButtonRect(h);
        GetClientRect(h, &r);
        MoveWindow(c->edit, 3, 3, b.left - 4, r.bottom - 6, TRUE);
      }
      return 0;
    case WM_GETFONT: return (LRESULT)c->font;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The text and the CB_* messages that are more than their list box's twin.
LRESULT ComboContents(HWND h, CCombo* c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETTEXT:
      if (c->edit) SendMessageA(c->edit, WM_SETTEXT, 0, lp);
      DefWindowProcA(h, msg, wp, lp);
      return c->edit ? TRUE : CB_ERR;
    case WM_GETTEXT: return CtlCopyOut(ComboText(h, c), (char*)lp, (int)wp);
    case WM_GETTEXTLENGTH: return (LRESULT)ComboText(h, c).size();
    case CB_SETCURSEL: {
      LRESULT r = SendMessageA(c->list, LB_SETCURSEL, wp, 0);
      ShowCurrent(h, c);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = SendMessageA(c->list, LB_SELECTSTRING, wp, lp);
      if (r != CB_ERR) ShowCurrent(h, c);
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageA(c->list, LB_RESETCONTENT, 0, 0);
      ShowCurrent(h, c);
      return 0;
    case CB_LIMITTEXT:
      c->limit = (int)wp;
      if (c->edit) SendMessageA(c->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL: return c->edit ? SendMessageA(c->edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      SendMessageA(c->edit, EM_SETSEL, (WPARAM)(short)LOWORD(lp), (LPARAM)(short)HIWORD(lp));
      return TRUE;
    case CB_SHOWDROPDOWN: Drop(h, c, wp != 0, lp != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    case CB_GETDROPPEDCONTROLRECT:
      if (lp) {
        GetWindowRect(h, (RECT*)lp);
        ((RECT*)lp)->bottom = std::max(((RECT*)lp)->bottom, ((RECT*)lp)->top + c->dropHeight);
      }
      return TRUE;
    case CB_SETITEMHEIGHT: SendMessageA(c->list, LB_SETITEMHEIGHT, 0, lp); return 0;
    case CB_SETEXTENDEDUI:
    case CB_SETDROPPEDWIDTH: return 0;
    case CB_GETCOMBOBOXINFO: return GetComboBoxInfo(h, (PCOMBOBOXINFO)lp);
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// What the combo's edit and list tell it, and the list's colour request.
LRESULT ComboChildren(HWND h, CCombo* c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLORLISTBOX:
      // The dropped list's colour request goes on to the combo's parent, as on Windows.
      if (HWND target = CtlNotifyTarget(h))
        if (LRESULT brush = SendMessageA(target, msg, wp, lp)) return brush;
      return DefWindowProcA(h, msg, wp, lp);
    case WM_COMMAND:
      if ((HWND)lp == c->edit) {
        if (HIWORD(wp) == EN_CHANGE) {
          if (c->quiet) return 0;
          UiSetText(h, UiGetText(c->edit).c_str());
          CtlCommand(h, CBN_EDITUPDATE);
          CtlCommand(h, CBN_EDITCHANGE);
        } else if (HIWORD(wp) == EN_SETFOCUS) {
          c->focus = true;
          CtlCommand(h, CBN_SETFOCUS);
        } else if (HIWORD(wp) == EN_KILLFOCUS) {
          c->focus = false;
          // The focus left the combo: its list closes unchosen (it would float on otherwise).
          if (c->dropped) Drop(h, c, false, false);
          CtlCommand(h, CBN_KILLFOCUS);
        }
      } else if ((HWND)lp == c->list && HIWORD(wp) == LBN_SELCHANGE) {
        ShowCurrent(h, c);
        CtlCommand(h, CBN_SELCHANGE);
      }
      return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The mouse and the keys: dropping and closing the list, and moving its selection.
LRESULT ComboInput(HWND h, CCombo* c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // While dropped, Enter and Escape close the list instead of pressing the dialog's buttons.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN: {
      POINT pt = CtlPoint(lp);
      RECT b = ButtonRect(h);
      // A press on an editable combo's arrow gives its edit the focus first, as on Windows:
      // the keys for the dropped list come there.
      if (c->edit && PtInRect(&b, pt) && GetFocus() != c->edit) SetFocus(c->edit);
      if (!c->edit || PtInRect(&b, pt)) Drop(h, c, !c->dropped, false);
      if (!c->edit) SetFocus(h);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // With Alt held the arrows come as system keys: Alt+Down and Alt+Up drop or close the
      // list, as F4 does.
      if (wp != VK_DOWN && wp != VK_UP) break;
      Drop(h, c, !c->dropped, true);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_F4 || ((wp == VK_DOWN || wp == VK_UP) && GetKeyState(VK_MENU) < 0)) {
        Drop(h, c, !c->dropped, true);
      } else if (wp == VK_RETURN && c->dropped) {
        Drop(h, c, false, true);
      } else if (wp == VK_ESCAPE && c->dropped) {
        Drop(h, c, false, false);
      } else if (wp == VK_DOWN || wp == VK_UP) {
        SendMessageA(c->list, WM_KEYDOWN, wp, lp);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel goes to the focus, the combo; while dropped it scrolls the list.
      if (c->dropped) return SendMessageA(c->list, WM_MOUSEWHEEL, wp, lp);
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// The focus, enabling and painting.
LRESULT ComboFocusAndPaint(HWND h, CCombo* c, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
      } else {
        c->focus = true;
        InvalidateRect(h, nullptr, TRUE);
        CtlCommand(h, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!c->edit) {
        c->focus = false;
        if (c->dropped) Drop(h, c, false, false);
        InvalidateRect(h, nullptr, TRUE);
        CtlCommand(h, CBN_KILLFOCUS);
      }
      return 0;
    case WM_ENABLE:
      // The edit is enabled with its combo, as on Windows: it paints itself grey or white.
      if (c->edit) EnableWindow(c->edit, (BOOL)wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintCombo(h, c); return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CCombo* c = g_combos.Get(h);
  if (!c && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
  if (c && c->list) {
    for (const CForward& f : kForward)
      if (f.cb == msg) return SendMessageA(c->list, f.lb, wp, lp);
  }
  // Which group of messages each one belongs to; each group's step handles its own.
  switch (msg) {
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY: return ComboLifetime(h, c, msg, wp, lp);
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_WINDOWPOSCHANGING:
    case WM_SIZE: return ComboLayout(h, c, msg, wp, lp);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_RESETCONTENT:
    case CB_LIMITTEXT:
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_SHOWDROPDOWN:
    case CB_GETDROPPEDSTATE:
    case CB_GETDROPPEDCONTROLRECT:
    case CB_SETITEMHEIGHT:
    case CB_SETEXTENDEDUI:
    case CB_SETDROPPEDWIDTH:
    case CB_GETCOMBOBOXINFO: return ComboContents(h, c, msg, wp, lp);
    case WM_CTLCOLORLISTBOX:
    case WM_COMMAND: return ComboChildren(h, c, msg, wp, lp);
    case WM_GETDLGCODE:
    case WM_LBUTTONDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL: return ComboInput(h, c, msg, wp, lp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_ERASEBKGND:
    case WM_PAINT: return ComboFocusAndPaint(h, c, msg, wp, lp);
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

void CtlRegisterListCombo() {
  CtlRegisterClass(WC_LISTBOXA, ListProc);
  CtlRegisterClass(WC_COMBOLBOXA, ListProc);
  CtlRegisterClass(WC_COMBOBOXA, ComboProc);
}

}  // namespace sim

using namespace sim;

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
  if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
  CCombo* c = g_combos.Get(combo);
  if (!c) return FALSE;
  GetClientRect(combo, &info->rcItem);
  InflateRect(&info->rcItem, -3, -3);
  info->rcButton = ButtonRect(combo);
  info->rcItem.right = info->rcButton.left - 1;
  info->stateButton = c->dropped ? 0x00000008 /* STATE_SYSTEM_PRESSED */ : 0;
  info->hwndCombo = combo;
  info->hwndItem = c->edit ? c->edit : combo;
  info->hwndList = c->list;
  return TRUE;
}
