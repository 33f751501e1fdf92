// The colour answer selects the control's own font into the DC it is given, so a label can
// draw in a font its dialog never set on it.
#include "utility/controls/ColorControls.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CColorCheck, CButton)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorCheck::CColorCheck() : m_crText(::GetSysColor(COLOR_WINDOWTEXT)) {
  m_brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

void CColorCheck::SetBkColor(COLORREF color) {
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(color);
  if (m_hWnd) Invalidate();
}

void CColorCheck::SetTextColor(COLORREF color) {
  m_crText = color;
  if (m_hWnd) Invalidate();
}

HBRUSH CColorCheck::CtlColor(CDC* dc, UINT) {
  if (m_font.m_hObject) dc->SelectObject(&m_font);
  dc->SetTextColor(m_crText);
  dc->SetBkMode(TRANSPARENT);
  return (HBRUSH)m_brush.m_hObject;
}

BEGIN_MESSAGE_MAP(CColorLabel, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorLabel::CColorLabel() : m_crText(::GetSysColor(COLOR_WINDOWTEXT)) {
  m_brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

void CColorLabel::SetBkColor(COLORREF color) {
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(color);
  if (m_hWnd) Invalidate();
}

// The status refresh sets the colours every second: the same colour repaints nothing.
void CColorLabel::SetTextColor(COLORREF color) {
  if (color == m_crText) return;
  m_crText = color;
  if (m_hWnd) Invalidate();
}

void CColorLabel::SetFont(LPCTSTR face, int weight, float factor) {
  TEXTMETRICA tm{};
  {
    CClientDC dc(this);
    HGDIOBJ old = nullptr;
    if (CFont* current = GetFont()) old = dc.SelectObject((HGDIOBJ)current->m_hObject);
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
  }
  LOGFONTA lf{};
  lf.lfHeight = (LONG)(tm.tmHeight * factor);
  lf.lfWidth = 6;
  lf.lfWeight = weight;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FF_SWISS;
  snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", face ? face : "");
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  if (m_hWnd) Invalidate();
}

void CColorLabel::SetFontIndirect(const LOGFONTA* lf) {
  m_font.DeleteObject();
  if (m_font.CreateFontIndirect(lf)) SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, FALSE);
}

// A text the label already shows is not set again, so a steady value repaints nothing.
void CColorLabel::SetLabelText(CWnd* wnd, LPCTSTR text) {
  if (!wnd || !wnd->GetSafeHwnd()) return;
  CString wanted(text ? text : "");
  if (text && text[0] == 'W') wanted = " " + wanted;
  CString shown;
  wnd->GetWindowText(shown);
  if (shown != wanted) wnd->SetWindowText(wanted);
}

HBRUSH CColorLabel::CtlColor(CDC* dc, UINT) {
  if (m_font.m_hObject) dc->SelectObject(&m_font);
  dc->SetTextColor(m_crText);
  dc->SetBkMode(TRANSPARENT);
  return (HBRUSH)m_brush.m_hObject;
}
