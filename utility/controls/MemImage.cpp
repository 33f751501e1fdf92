// The composition is the classic three blits: picture AND mask, then the colour AND the
// inverted mask, then OR; monochrome sources map 1 to white and 0 to black because the
// destination's colours are set so before each blit.
#include "utility/controls/MemImage.h"

#include "platform/mfc/cdialog.h"

HBITMAP LoadProgramBitmap(UINT id) { return ::LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCE(id)); }

BOOL CMemImage::Create(int w, int h) {
  Release();
  if (w < 0 || h < 0) return FALSE;
  if (!m_dc.CreateCompatibleDC(nullptr)) return FALSE;
  HDC screen = ::GetDC(nullptr);
  m_bitmap.Attach(::CreateCompatibleBitmap(screen, w > 0 ? w : 1, h > 0 ? h : 1));
  ::ReleaseDC(nullptr, screen);
  m_hOld = ::SelectObject(m_dc.m_hDC, m_bitmap.m_hObject);
  m_w = w;
  m_h = h;
  Fill(RGB(0, 0, 0));
  return TRUE;
}

void CMemImage::Release() {
  if (m_dc.m_hDC) {
    if (m_hOld) ::SelectObject(m_dc.m_hDC, m_hOld);
    m_dc.DeleteDC();
  }
  m_hOld = nullptr;
  m_bitmap.DeleteObject();
  m_w = m_h = 0;
}

void CMemImage::Fill(COLORREF color) {
  if (m_dc.m_hDC) m_dc.FillSolidRect(0, 0, m_w, m_h, color);
}

void CMemImage::CopyTo(CDC* dc, int x, int y) const {
  if (m_dc.m_hDC) ::BitBlt(dc->m_hDC, x, y, m_w, m_h, m_dc.m_hDC, 0, 0, SRCCOPY);
}

void CMemImage::StretchTo(CDC* dc, int x, int y, int w, int h) const {
  if (m_dc.m_hDC && m_w > 0 && m_h > 0) ::StretchBlt(dc->m_hDC, x, y, w, h, m_dc.m_hDC, 0, 0, m_w, m_h, SRCCOPY);
}

BOOL CMemImage::ComposeMasked(UINT pictureId, UINT maskId, COLORREF color) {
  HBITMAP picture = LoadProgramBitmap(pictureId);
  BITMAP bm{};
  if (!picture || !::GetObjectA(picture, sizeof(bm), &bm)) {
    if (picture) ::DeleteObject(picture);
    Create(0, 0);
    return FALSE;
  }
  Create(bm.bmWidth, bm.bmHeight);
  HDC src = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = ::SelectObject(src, picture);
  HDC dst = m_dc.m_hDC;
  ::BitBlt(dst, 0, 0, m_w, m_h, src, 0, 0, SRCCOPY);
  if (HBITMAP mask = LoadProgramBitmap(maskId)) {
    ::SelectObject(src, mask);
    ::SetBkColor(dst, RGB(255, 255, 255));
    ::SetTextColor(dst, RGB(0, 0, 0));
    ::BitBlt(dst, 0, 0, m_w, m_h, src, 0, 0, SRCAND);  // picture AND mask
    CMemImage back;
    back.Create(m_w, m_h);
    back.Fill(color);
    HDC b = back.m_dc.m_hDC;
    ::SetBkColor(b, RGB(255, 255, 255));
    ::SetTextColor(b, RGB(0, 0, 0));
    ::BitBlt(b, 0, 0, m_w, m_h, src, 0, 0, 0x00220326);  // colour AND NOT mask
    ::BitBlt(dst, 0, 0, m_w, m_h, b, 0, 0, SRCPAINT);
    ::SelectObject(src, oldSrc);
    ::DeleteObject(mask);
  } else {
    ::SelectObject(src, oldSrc);
  }
  ::DeleteDC(src);
  ::DeleteObject(picture);
  return TRUE;
}
