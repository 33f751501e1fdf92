// The "Button" and "Static" classes: check state, radio groups, BM_CLICK and owner-drawn
// buttons; static text, frames, icons and bitmaps. Drawn as classic 3-D controls.
#include <vector>

#include "platform/ui/controls/ctl_internal.h"

namespace sim {
namespace {

struct CButton {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool tracking = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
};
CCtlStates<CButton> g_buttons;

UINT Type(HWND h) { return (UINT)(GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK); }
bool IsCheckType(UINT t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || t == BS_RADIOBUTTON ||
         t == BS_AUTORADIOBUTTON;
}

// An auto radio button clears the other auto radio buttons of its group (up to the next
// WS_GROUP) when it gets checked.
void ClearRadioGroup(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return;
  std::vector<HWND> sibs;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) sibs.push_back(c);
  size_t me = 0;
  while (me < sibs.size() && sibs[me] != h) ++me;
  if (me == sibs.size()) return;
  size_t first = me;
  while (first > 0 && !(GetWindowLongA(sibs[first], GWL_STYLE) & WS_GROUP)) --first;
  for (size_t i = first; i < sibs.size(); ++i) {
    if (i > first && (GetWindowLongA(sibs[i], GWL_STYLE) & WS_GROUP)) break;
    if (sibs[i] != h && g_buttons.Get(sibs[i]) && Type(sibs[i]) == BS_AUTORADIOBUTTON)
      SendMessageA(sibs[i], BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// A click: auto styles change their state first, then the parent hears BN_CLICKED.
void Click(HWND h) {
  CButton* b = g_buttons.Get(h);
  if (!b) return;
  switch (Type(h)) {
    case BS_AUTOCHECKBOX: SendMessageA(h, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
    case BS_AUTO3STATE: SendMessageA(h, BM_SETCHECK, (b->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
      ClearRadioGroup(h);
      break;
    default: break;
  }
  CtlCommand(h, BN_CLICKED);
}

void DrawCheckMark(HDC dc, RECT box, UINT check, bool radio) {
  if (radio) {
    HGDIOBJ ob = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (check) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    }
    SelectObject(dc, ob);
    SelectObject(dc, op);
    return;
  }
  CtlFill(dc, box, check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  if (check == BST_CHECKED || check == BST_INDETERMINATE) {
    HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    HGDIOBJ op = SelectObject(dc, pen);
    MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
    LineTo(dc, box.left + 5, box.bottom - 4);
    LineTo(dc, box.right - 3, box.top + 3);
    SelectObject(dc, op);
    DeleteObject(pen);
  }
}

// A button's label in its rectangle, centred on the height: one line, or with BS_MULTILINE
// broken at words into as many lines as the width needs. Answers the rectangle the text took.
RECT ButtonText(HWND h, HDC dc, const std::string& text, RECT r, UINT align, bool enabled) {
  if (!(GetWindowLongA(h, GWL_STYLE) & BS_MULTILINE)) {
    CtlTextAsAsked(dc, text, r, align | DT_VCENTER | DT_SINGLELINE, enabled);
    return r;
  }
  RECT need = r;
  DrawTextA(dc, text.c_str(), (int)text.size(), &need, align | DT_WORDBREAK | DT_CALCRECT);
  int height = std::min(need.bottom - need.top, r.bottom - r.top);
  RECT lines{r.left, r.top + (r.bottom - r.top - height) / 2, r.right, 0};
  lines.bottom = lines.top + height;
  CtlTextAsAsked(dc, text, lines, align | DT_WORDBREAK, enabled);
  return lines;
}

void PaintButton(HWND h, CButton* b) {
  CCtlPaint p(h, b->font);
  HDC dc = p.dc();
  RECT r = p.client;
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
  UINT type = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(h) != FALSE;
  std::string text = UiGetText(h);
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID(h);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (b->pushed ? ODS_SELECTED : 0) | (b->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    HWND target = CtlNotifyTarget(h);
    if (target) SendMessageA(target, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    return;
  }
  if (type == BS_GROUPBOX) {
    // Only the frame and the caption: a group box never fills its inside, so the controls
    // in it keep their pixels whichever of them paints last.
    HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT frame = r;
    frame.top += (int)tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      SIZE sz{};
      GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &sz);
      RECT tr{r.left + 8, r.top, std::min(r.right, r.left + 12 + (int)sz.cx), r.top + (int)sz.cy};
      FillRect(dc, &tr, bg);
      tr.left += 2;
      CtlTextAsAsked(dc, text, tr, DT_LEFT | DT_SINGLELINE, enabled);
    }
    return;
  }
  if (IsCheckType(type) && !(style & BS_PUSHLIKE)) {
    FillRect(dc, &r, CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    int box = 13;
    int top = (r.top + r.bottom - box) / 2;
    RECT br{r.left, top, r.left + box, top + box};
    DrawCheckMark(dc, br, b->check, type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
    RECT tr{r.left + box + 4, r.top, r.right, r.bottom};
    RECT drawn = ButtonText(h, dc, text, tr, DT_LEFT, enabled);
    if (b->focus) DrawFocusRect(dc, &drawn);
    return;
  }
  FillRect(dc, &r, CtlColorBrush(h, dc, WM_CTLCOLORBTN, COLOR_BTNFACE));
  // Push buttons (and push-like check boxes): raised, sunken while pushed or checked.
  bool down = b->pushed || (IsCheckType(type) && b->check == BST_CHECKED);
  RECT edge = r;
  if (type == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &edge, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InflateRect(&edge, -1, -1);
  }
  DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT tr = r;
  if (down) OffsetRect(&tr, 1, 1);
  SetBkMode(dc, TRANSPARENT);  // the face is drawn in three colours; the text lies on it
  ButtonText(h, dc, text, tr, DT_CENTER, enabled);
  if (b->focus) {
    InflateRect(&edge, -4, -4);
    DrawFocusRect(dc, &edge);
  }
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CButton* b = g_buttons.Get(h);
  switch (msg) {
    case WM_NCCREATE: g_buttons.Create(h); break;
    case WM_NCDESTROY: g_buttons.Drop(h); break;
    case WM_GETDLGCODE: {
      UINT t = Type(h);
      if (t == BS_DEFPUSHBUTTON) return DLGC_DEFPUSHBUTTON | DLGC_BUTTON;
      if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
      if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) return DLGC_RADIOBUTTON | DLGC_BUTTON;
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
      // A group box lets the mouse through to the controls it frames, as Windows' does.
      if (Type(h) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case BM_GETCHECK: return b ? (LRESULT)b->check : 0;
    case BM_SETCHECK:
      if (b && IsCheckType(Type(h))) {
        UINT t = Type(h);
        UINT v = (UINT)wp;
        if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
        if (b->check != v) {
          b->check = v;
          InvalidateRect(h, nullptr, TRUE);
        }
      }
      return 0;
    case BM_GETSTATE: return b ? (LRESULT)(b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
      if (b) {
        b->pushed = wp != 0;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case BM_SETSTYLE: {
      LONG s = GetWindowLongA(h, GWL_STYLE);
      SetWindowLongA(h, GWL_STYLE, (LONG)((s & ~BS_TYPEMASK) | (wp & BS_TYPEMASK)));
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(h)) Click(h);
      return 0;
    case BM_SETIMAGE: {
      if (!b) return 0;
      HANDLE old = b->image;
      b->image = (HANDLE)lp;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case BM_GETIMAGE: return b ? (LRESULT)b->image : 0;
    case WM_SETFONT:
      if (b) b->font = (HFONT)wp;
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return b ? (LRESULT)b->font : 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      if (b) b->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) CtlCommand(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (b) {
        b->focus = false;
        b->pushed = false;
        b->tracking = false;
      }
      InvalidateRect(h, nullptr, TRUE);
      if (GetWindowLongA(h, GWL_STYLE) & BS_NOTIFY) CtlCommand(h, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!b || Type(h) == BS_GROUPBOX) return 0;
      SetFocus(h);
      SetCapture(h);
      b->tracking = true;
      SendMessageA(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (b && b->tracking) {
        RECT r;
        GetClientRect(h, &r);
        bool inside = PtInRect(&r, CtlPoint(lp)) != FALSE;
        if (inside != b->pushed) SendMessageA(h, BM_SETSTATE, inside, 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (b && b->tracking) {
        b->tracking = false;
        bool inside = b->pushed;
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
        ReleaseCapture();
        if (inside) Click(h);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && b) SendMessageA(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE && b && b->pushed) {
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
        Click(h);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      if (b) {
        PaintButton(h, b);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// ---- Static ----
struct CStatic {
  HFONT font = nullptr;
  HANDLE image = nullptr;
};
CCtlStates<CStatic> g_statics;

void PaintStatic(HWND h, CStatic* s) {
  CCtlPaint p(h, s->font);
  HDC dc = p.dc();
  RECT r = p.client;
  DWORD style = (DWORD)GetWindowLongA(h, GWL_STYLE);
  UINT type = style & SS_TYPEMASK;
  struct Fill {
    UINT type;
    int color;
    bool frame;
  };
  static const Fill kFills[] = {
      {SS_BLACKRECT, COLOR_WINDOWFRAME, false}, {SS_GRAYRECT, COLOR_BTNSHADOW, false},
      {SS_WHITERECT, COLOR_WINDOW, false},      {SS_BLACKFRAME, COLOR_WINDOWFRAME, true},
      {SS_GRAYFRAME, COLOR_BTNSHADOW, true},    {SS_WHITEFRAME, COLOR_WINDOW, true},
  };
  for (const Fill& f : kFills) {
    if (f.type != type) continue;
    if (f.frame)
      FrameRect(dc, &r, GetSysColorBrush(f.color));
    else
      CtlFill(dc, r, f.color);
    return;
  }
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = (UINT)GetDlgCtrlID(h);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    HWND target = CtlNotifyTarget(h);
    if (target) SendMessageA(target, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    return;
  }
  FillRect(dc, &r, CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
    UINT sides = type == SS_ETCHEDHORZ ? BF_TOP : type == SS_ETCHEDVERT ? BF_LEFT : BF_RECT;
    DrawEdge(dc, &r, EDGE_ETCHED, sides);
    return;
  }
  if (type == SS_ICON && s->image) {
    DrawIconEx(dc, 0, 0, (HICON)s->image, 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  if (type == SS_BITMAP && s->image) {
    BITMAP bm{};
    GetObjectA(s->image, sizeof(bm), &bm);
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, s->image);
    int x = (style & SS_CENTERIMAGE) ? (r.right - (int)bm.bmWidth) / 2 : 0;
    int y = (style & SS_CENTERIMAGE) ? (r.bottom - (int)bm.bmHeight) / 2 : 0;
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    return;
  }
  if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  UINT fmt = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
    fmt |= DT_SINGLELINE;
  else
    fmt |= DT_WORDBREAK;
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  if (style & SS_CENTERIMAGE) fmt |= DT_VCENTER | DT_SINGLELINE;
  if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
  CtlTextAsAsked(dc, UiGetText(h), r, fmt, IsWindowEnabled(h) != FALSE);
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CStatic* s = g_statics.Get(h);
  switch (msg) {
    case WM_NCCREATE: g_statics.Create(h); break;
    case WM_NCDESTROY: g_statics.Drop(h); break;
    case WM_NCHITTEST: return (GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      if (s) s->font = (HFONT)wp;
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return s ? (LRESULT)s->font : 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      if (!s) return 0;
      HANDLE old = s->image;
      s->image = msg == STM_SETICON ? (HANDLE)wp : (HANDLE)lp;
      InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)old;
    }
    case STM_GETICON:
    case STM_GETIMAGE: return s ? (LRESULT)s->image : 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;  // disabled text is grey
    case WM_LBUTTONDOWN:
      if (GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY) CtlCommand(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY) CtlCommand(h, STN_DBLCLK);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      if (s) {
        PaintStatic(h, s);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void CtlRegisterButtonStatic() {
  CtlRegisterClass(WC_BUTTONA, ButtonProc);
  CtlRegisterClass(WC_STATICA, StaticProc, CS_PARENTDC);
}

}  // namespace sim
