// Drawing order: frame, background, border, image, text, focus. Images go through a mask
// (AND), then the image with its transparent pixels blackened (OR), so the background the
// button drew shows wherever the picture had its transparent colour.
#include "utility/controls/ImageButton.h"

#include "platform/mfc/cdialog.h"

// Owner draw reaches the button from its parent by reflection.
#define WD_ON_DRAWITEM_REFLECT()                                             \
  {                                                                          \
    WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, nullptr,                         \
        AFX_THUNK(self->DrawItem((LPDRAWITEMSTRUCT)lParam); *pResult = TRUE) \
  }                                                                          \
  ,

BEGIN_MESSAGE_MAP(CImageButton, CButton)
  WD_ON_DRAWITEM_REFLECT()
  ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
  ON_MESSAGE(BM_SETCHECK, OnSetCheck)
  ON_MESSAGE(BM_GETCHECK, OnGetCheck)
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_SYSCOLORCHANGE()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CImageButton::CImageButton() { SetDefaultColors(FALSE); }

CImageButton::~CImageButton() { FreeResources(); }

void CImageButton::FreeResources() {
  for (STRUCT_BITMAPS& b : m_bitmaps) {
    if (b.hBitmap) ::DeleteObject(b.hBitmap);
    if (b.hMask) ::DeleteObject(b.hMask);
    b = STRUCT_BITMAPS();
  }
}

DWORD CImageButton::SetFlat(BOOL flat, BOOL repaint) {
  m_bIsFlat = flat;
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

DWORD CImageButton::SetColor(UINT index, COLORREF color, BOOL repaint) {
  if (index >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  m_crColors[index] = color;
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

DWORD CImageButton::SetDefaultColors(BOOL repaint) {
  for (int i = 0; i < BTNST_MAX_COLORS; ++i) m_crColors[i] = ::GetSysColor(i % 2 ? COLOR_BTNTEXT : COLOR_BTNFACE);
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

DWORD CImageButton::SetDrawBorder(BOOL draw, BOOL repaint) {
  m_bDrawBorder = draw;
  if (repaint && m_hWnd) Invalidate();
  return BTNST_OK;
}

HBITMAP CImageButton::CreateBitmapMask(HBITMAP source, int w, int h, COLORREF transparent) {
  HBITMAP mask = ::CreateBitmap(w, h, 1, 1, nullptr);
  if (!mask) return nullptr;
  HDC src = ::CreateCompatibleDC(nullptr), dst = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = ::SelectObject(src, source), oldDst = ::SelectObject(dst, mask);
  ::SetBkColor(src, transparent);
  ::BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);  // transparent pixels white, the rest black
  ::SetBkColor(src, RGB(255, 255, 255));
  ::SetTextColor(src, RGB(0, 0, 0));
  ::BitBlt(src, 0, 0, w, h, dst, 0, 0, 0x00220326);  // image AND NOT mask: transparent pixels black
  ::SelectObject(src, oldSrc);
  ::SelectObject(dst, oldDst);
  ::DeleteDC(src);
  ::DeleteDC(dst);
  return mask;
}

DWORD CImageButton::SetBitmaps(UINT idIn, COLORREF transparentIn, UINT idOut, COLORREF transparentOut) {
  FreeResources();
  const UINT ids[2] = {idIn, idOut};
  const COLORREF trans[2] = {transparentIn, transparentOut};
  DWORD result = BTNST_OK;
  for (int i = 0; i < 2 && result == BTNST_OK; ++i) {
    if (i == 1 && ids[1] == 0) break;
    STRUCT_BITMAPS& b = m_bitmaps[i];
    b.hBitmap = ::LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCE(ids[i]));
    BITMAP bm{};
    if (!b.hBitmap || !::GetObjectA(b.hBitmap, sizeof(bm), &bm)) {
      result = BTNST_INVALIDRESOURCE;
      break;
    }
    b.dwWidth = bm.bmWidth;
    b.dwHeight = bm.bmHeight;
    b.crTransparent = trans[i];
    b.hMask = CreateBitmapMask(b.hBitmap, b.dwWidth, b.dwHeight, b.crTransparent);
    if (!b.hMask) result = BTNST_FAILEDMASK;
  }
  if (result != BTNST_OK) FreeResources();
  if (m_hWnd) Invalidate();
  return result;
}

void CImageButton::PreSubclassWindow() {
  UINT type = GetButtonStyle() & 0x0F;
  if (type & BS_CHECKBOX) m_bIsCheckBox = TRUE;
  if (type == BS_DEFPUSHBUTTON) m_bIsDefault = TRUE;
  ModifyStyle(0x0F, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

LRESULT CImageButton::OnSetStyle(WPARAM style, LPARAM redraw) {
  UINT type = (UINT)style & 0x0F;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) m_bIsDefault = type == BS_DEFPUSHBUTTON;
  return DefWindowProc(BM_SETSTYLE, ((UINT)style & ~0x0Fu) | BS_OWNERDRAW, redraw);
}

LRESULT CImageButton::OnSetCheck(WPARAM check, LPARAM) {
  if (!m_bIsCheckBox) return 0;
  m_nCheck = (check == BST_CHECKED || check == BST_INDETERMINATE) ? 1 : 0;
  Invalidate();
  return 0;
}

UINT CImageButton::OnGetDlgCode() {
  UINT code = CButton::OnGetDlgCode() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
  return code | (m_bIsDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CImageButton::CtlColor(CDC*, UINT) { return (HBRUSH)::GetStockObject(NULL_BRUSH); }

void CImageButton::CancelHover() {
  if (!m_bIsFlat || !m_bMouseOver) return;
  m_bMouseOver = FALSE;
  Invalidate();
}

void CImageButton::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  CPoint screen = point;
  ClientToScreen(&screen);
  HWND under = ::WindowFromPoint(screen);
  if ((flags & MK_LBUTTON) && !m_bMouseOver) return;
  if (!m_bIsFlat) return;
  if (under == m_hWnd && m_bAlwaysTrack) {
    if (m_bMouseOver) return;
    m_bMouseOver = TRUE;
    Invalidate(TRUE);
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
  } else {
    CancelHover();
  }
}

void CImageButton::OnMouseLeave() {
  CancelHover();
  Default();
}

void CImageButton::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  CancelHover();
}

LRESULT CImageButton::OnCancelMode(WPARAM, LPARAM) {
  LRESULT r = Default();
  CancelHover();
  return r;
}

void CImageButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) CancelHover();
}

void CImageButton::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (enable) return;
  // Only a button that holds the focus hands it on: disabling a button must not pull the
  // focus out of a field the user is typing in.
  CWnd* parent = GetParent();
  if (parent && ::GetFocus() == m_hWnd) {
    HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE);
    ::SetFocus(next && next != m_hWnd ? next : parent->m_hWnd);
  }
  CancelHover();
}

void CImageButton::OnSysColorChange() {
  CButton::OnSysColorChange();
  SetDefaultColors(TRUE);
}

BOOL CImageButton::OnClicked() {
  SetFocus();
  if (m_bIsCheckBox) {
    m_nCheck = !m_nCheck;
    Invalidate();
  }
  return FALSE;  // the parent still hears the click
}

BOOL CImageButton::PreTranslateMessage(MSG* msg) {
  if (!m_toolTip.m_hWnd && m_toolTip.Create(this)) {
    m_toolTip.Activate(FALSE);
    m_toolTip.SetMaxTipWidth(400);
  }
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
  // A double click is two clicks.
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(msg);
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  m_bIsPressed = m_bIsCheckBox ? (selected || m_nCheck) : selected;
  m_bIsFocused = (dis->itemState & ODS_FOCUS) != 0;
  m_bIsDisabled = (dis->itemState & ODS_DISABLED) != 0;
  CRect item = dis->rcItem;
  dc->SetBkMode(TRANSPARENT);

  if (!m_bIsFlat && (m_bIsFocused || m_bIsDefault)) {
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(&item, &black);
    item.DeflateRect(1, 1);
  }
  DrawBackground(dc, &item);

  if (m_bIsPressed && !m_bIsFlat) {
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    dc->FrameRect(&item, &shadow);
  } else if (m_bIsPressed) {
    if (m_bDrawBorder) DrawBorder(dc, &item);
  } else if (!m_bIsFlat) {
    dc->Draw3dRect(&item, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    CRect inner = item;
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  } else if (m_bMouseOver && m_bDrawBorder) {
    DrawBorder(dc, &item);
  }

  CString title;
  GetWindowText(title);
  CRect caption = dis->rcItem;
  if (m_bitmaps[0].hBitmap) DrawTheBitmap(dc, !title.IsEmpty(), &dis->rcItem, &caption, m_bIsPressed, m_bIsDisabled);
  if (!title.IsEmpty()) DrawTheText(dc, title, &dis->rcItem, &caption, m_bIsPressed, m_bIsDisabled);

  if (m_bIsFocused && (!m_bIsFlat || m_bDrawFlatFocus)) {
    CRect focus = item;
    focus.DeflateRect(3, 3);
    dc->DrawFocusRect(&focus);
  }
  RedrawCoveringSiblings();
}

// A button made of a frame holds other controls on its face; they come after it among its
// siblings and are drawn again over it, so its repaint on hover, press or focus never wipes
// them.
void CImageButton::RedrawCoveringSiblings() {
  CRect face;
  GetWindowRect(&face);
  for (HWND h = ::GetWindow(m_hWnd, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CRect r, both;
    ::GetWindowRect(h, &r);
    if (::IsWindowVisible(h) && both.IntersectRect(&face, &r)) ::InvalidateRect(h, nullptr, TRUE);
  }
}

void CImageButton::DrawBackground(CDC* dc, CRect* rect) {
  COLORREF c = (m_bMouseOver || m_bIsPressed) ? m_crColors[BTNST_COLOR_BK_IN]
               : m_bIsFocused                 ? m_crColors[BTNST_COLOR_BK_FOCUS]
                                              : m_crColors[BTNST_COLOR_BK_OUT];
  CBrush brush(c);
  dc->FillRect(rect, &brush);
}

void CImageButton::DrawBorder(CDC* dc, CRect* rect) {
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  if (m_bIsPressed)
    dc->Draw3dRect(rect, shadow, light);
  else
    dc->Draw3dRect(rect, light, shadow);
}

void CImageButton::PrepareImageRect(BOOL hasTitle, RECT* item, CRect* caption, BOOL pressed, int w, int h,
                                    CRect* image) const {
  CRect r = *item;
  int left = r.left, top = r.top + (r.Height() - h) / 2;
  if (hasTitle) {
    left += m_ptImageOrg.x;
    caption->left = left + w + m_ptImageOrg.x;
  } else {
    left += (r.Width() - w) / 2;
  }
  if (pressed && !m_bIsCheckBox) {
    left += m_ptPressedOffset.x;
    top += m_ptPressedOffset.y;
  }
  image->SetRect(left, top, left + w, top + h);
}

void CImageButton::DrawTheIcon(CDC*, BOOL, RECT*, CRect*, BOOL, BOOL) {
  // No part of the utility gives a button an icon; the slot stays for subclasses.
}

void CImageButton::DrawTheBitmap(CDC* dc, BOOL hasTitle, RECT* item, CRect* caption, BOOL pressed, BOOL disabled) {
  BOOL useOut = m_bitmaps[1].hBitmap && (m_bIsCheckBox ? !pressed : !(pressed || m_bMouseOver));
  const STRUCT_BITMAPS& b = m_bitmaps[useOut ? 1 : 0];
  CRect image;
  PrepareImageRect(hasTitle, item, caption, pressed, b.dwWidth, b.dwHeight, &image);
  HDC mem = ::CreateCompatibleDC(dc->m_hDC);
  if (disabled && m_bGrayDisabled) {
    // Composed on white first, then drawn in the system's disabled look.
    HBITMAP composed = ::CreateCompatibleBitmap(dc->m_hDC, b.dwWidth, b.dwHeight);
    HDC work = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ oldWork = ::SelectObject(work, composed);
    RECT all{0, 0, b.dwWidth, b.dwHeight};
    ::FillRect(work, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetBkColor(work, RGB(255, 255, 255));
    ::SetTextColor(work, RGB(0, 0, 0));
    HGDIOBJ oldMem = ::SelectObject(mem, b.hMask);
    ::BitBlt(work, 0, 0, b.dwWidth, b.dwHeight, mem, 0, 0, SRCAND);
    ::SelectObject(mem, b.hBitmap);
    ::BitBlt(work, 0, 0, b.dwWidth, b.dwHeight, mem, 0, 0, SRCPAINT);
    ::SelectObject(mem, oldMem);
    ::SelectObject(work, oldWork);
    ::DeleteDC(work);
    dc->DrawState(image.TopLeft(), image.Size(), composed, DSS_DISABLED);
    ::DeleteObject(composed);
  } else {
    COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255)), oldText = dc->SetTextColor(RGB(0, 0, 0));
    HGDIOBJ oldMem = ::SelectObject(mem, b.hMask);
    dc->BitBlt(image.left, image.top, b.dwWidth, b.dwHeight, CDC::FromHandle(mem), 0, 0, SRCAND);
    ::SelectObject(mem, b.hBitmap);
    dc->BitBlt(image.left, image.top, b.dwWidth, b.dwHeight, CDC::FromHandle(mem), 0, 0, SRCPAINT);
    ::SelectObject(mem, oldMem);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
  }
  ::DeleteDC(mem);
}

void CImageButton::DrawTheText(CDC* dc, LPCTSTR text, RECT*, CRect* caption, BOOL pressed, BOOL disabled) {
  CRect r = *caption;
  if (pressed && !m_bIsCheckBox) r.OffsetRect(m_ptPressedOffset.x, m_ptPressedOffset.y);
  // Measured word-wrapped, then the block is centred in the caption rectangle.
  CRect block = r;
  dc->DrawText(text, -1, &block, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  block.OffsetRect((r.Width() - block.Width()) / 2, (r.Height() - block.Height()) / 2);
  block.right = block.left + std::min(block.Width(), r.Width());
  const UINT format = DT_WORDBREAK | DT_CENTER;
  if (disabled) {
    block.OffsetRect(1, 1);
    dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->DrawText(text, -1, &block, format);
    block.OffsetRect(-1, -1);
    dc->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    dc->DrawText(text, -1, &block, format);
    return;
  }
  BOOL in = m_bMouseOver || pressed;
  dc->SetTextColor(m_crColors[in ? BTNST_COLOR_FG_IN : BTNST_COLOR_FG_OUT]);
  dc->SetBkColor(m_crColors[in ? BTNST_COLOR_BK_IN : BTNST_COLOR_BK_OUT]);
  dc->DrawText(text, -1, &block, format);
}
