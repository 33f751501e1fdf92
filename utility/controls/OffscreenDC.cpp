// The memory DC takes the target's coordinates (window origin at the clip box's
// top-left), so callers draw as they would on the target itself.
#include "utility/controls/OffscreenDC.h"

COffscreenDC::COffscreenDC(CDC* target) : m_pTarget(target) {
  m_bPrinting = target->IsPrinting();
  m_bOffscreen = !m_bPrinting;
  if (!m_bOffscreen) {
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
    return;
  }
  target->GetClipBox(&m_rect);
  if (!CreateCompatibleDC(target)) {
    // No memory DC: draw straight to the target rather than nowhere.
    m_bOffscreen = FALSE;
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
    return;
  }
  m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
  m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
  SetWindowOrg(m_rect.left, m_rect.top);
}

COffscreenDC::~COffscreenDC() {
  if (m_bOffscreen) {
    m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    if (m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
    DeleteDC();
  } else {
    m_hDC = m_hAttribDC = nullptr;
  }
}
