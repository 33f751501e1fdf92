// The text is drawn twice, each time clipped to one part: over the bar in the background's
// colour and over the rest in the bar's, so it stays readable wherever the bar ends.
#include "utility/controls/LabeledProgress.h"

#include <algorithm>
#include <cstring>

#include "utility/controls/OffscreenDC.h"

BEGIN_MESSAGE_MAP(CLabeledProgress, CProgressCtrl)
  ON_MESSAGE(PBM_SETRANGE, OnSetRange)
  ON_MESSAGE(PBM_SETRANGE32, OnSetRange32)
  ON_MESSAGE(PBM_GETRANGE, OnGetRange)
  ON_MESSAGE(PBM_SETPOS, OnSetPos)
  ON_MESSAGE(PBM_DELTAPOS, OnDeltaPos)
  ON_MESSAGE(PBM_STEPIT, OnStepIt)
  ON_MESSAGE(PBM_SETSTEP, OnSetStep)
  ON_MESSAGE(PBM_GETPOS, OnGetPos)
  ON_MESSAGE(PBM_SETBARCOLOR, OnSetBarColor)
  ON_MESSAGE(CCM_SETBKCOLOR, OnSetBkColor)
  ON_MESSAGE(PBM_SETTEXTCOLOR, OnSetTextColor)
  ON_MESSAGE(PBM_SHOWTEXT, OnShowText)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

int CLabeledProgress::BarWidth(int pos) const {
  if (m_nLower >= m_nUpper || !m_hWnd) return 0;
  CRect r;
  GetClientRect(&r);
  double f = (double)(pos - m_nLower) / (m_nUpper - m_nLower);
  int extent = (GetStyle() & PBS_VERTICAL) ? r.Height() : r.Width();
  return (int)(extent * f);
}

LRESULT CLabeledProgress::OnSetRange(WPARAM, LPARAM range) {
  m_nLower = LOWORD(range);
  m_nUpper = HIWORD(range);
  Invalidate();
  return m_nUpper;
}

LRESULT CLabeledProgress::OnSetRange32(WPARAM low, LPARAM high) {
  m_nLower = (int)low;
  m_nUpper = (int)high;
  Invalidate();
  return m_nUpper;
}

LRESULT CLabeledProgress::OnGetRange(WPARAM wantLow, LPARAM range) {
  if (auto* r = reinterpret_cast<PBRANGE*>(range)) {
    r->iLow = m_nLower;
    r->iHigh = m_nUpper;
  }
  return wantLow ? m_nLower : m_nUpper;
}

LRESULT CLabeledProgress::OnSetPos(WPARAM pos, LPARAM) {
  int old = m_nPos;
  m_nPos = (int)pos;
  if (!m_hWnd) return -1;
  int width = BarWidth(m_nPos);
  if (width != m_nLastBarWidth) {
    m_nLastBarWidth = width;
    Invalidate();
  }
  return old;
}

LRESULT CLabeledProgress::OnSetStep(WPARAM step, LPARAM) {
  int old = m_nStep;
  m_nStep = (int)step;
  return old;
}

LRESULT CLabeledProgress::OnSetBarColor(WPARAM, LPARAM color) {
  COLORREF old = m_crBar;
  m_crBar = (COLORREF)color;
  Invalidate();
  return old;
}

LRESULT CLabeledProgress::OnSetBkColor(WPARAM, LPARAM color) {
  COLORREF old = m_crBk;
  m_crBk = (COLORREF)color;
  Invalidate();
  return old;
}

LRESULT CLabeledProgress::OnSetTextColor(WPARAM, LPARAM color) {
  COLORREF old = m_crText;
  m_crText = (COLORREF)color;
  Invalidate();
  return old;
}

LRESULT CLabeledProgress::OnShowText(WPARAM show, LPARAM) {
  BOOL on = show != 0;
  if (on != m_bShowText) {
    m_bShowText = on;
    Invalidate();
  }
  return 0;
}

LRESULT CLabeledProgress::OnSetText(WPARAM wParam, LPARAM text) {
  LRESULT r = Default();
  CString fresh = text ? reinterpret_cast<LPCTSTR>(text) : "";
  if (!(fresh == m_text)) {
    m_text = fresh;
    Invalidate();
  }
  (void)wParam;
  return r;
}

LRESULT CLabeledProgress::OnGetText(WPARAM count, LPARAM buffer) {
  // At most count - 1 bytes and the terminator: never past the caller's buffer.
  auto* out = reinterpret_cast<LPSTR>(buffer);
  if (!out || count == 0) return 0;
  size_t n = std::min((size_t)m_text.GetLength(), (size_t)count - 1);
  memcpy(out, (LPCTSTR)m_text, n);
  out[n] = '\0';
  return (LRESULT)n;
}

void CLabeledProgress::OnSize(UINT type, int cx, int cy) {
  CProgressCtrl::OnSize(type, cx, cy);
  m_nLastBarWidth = -1;
}

void CLabeledProgress::OnPaint() {
  if (m_nLower >= m_nUpper) {
    ValidateRect(nullptr);
    return;
  }
  CPaintDC paint(this);
  COLORREF bar = m_crBar == CLR_DEFAULT_MARKER ? ::GetSysColor(COLOR_HIGHLIGHT) : m_crBar;
  COLORREF back = m_crBk == CLR_DEFAULT_MARKER ? ::GetSysColor(COLOR_WINDOW) : m_crBk;
  double f = (double)(m_nPos - m_nLower) / (m_nUpper - m_nLower);
  CRect client;
  GetClientRect(&client);
  COffscreenDC dc(&paint);
  CFont* font = GetParent() ? GetParent()->GetFont() : nullptr;
  HGDIOBJ oldFont = font ? dc.SelectObject((HGDIOBJ)font->m_hObject) : nullptr;

  CRect barRect = client, rest = client;
  bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
  if (vertical) {
    barRect.top = client.bottom - (int)(client.Height() * f);
    rest.bottom = barRect.top;
  } else {
    barRect.right = client.left + (int)(client.Width() * f);
    rest.left = barRect.right;
  }
  dc.FillSolidRect(&barRect, bar);
  dc.FillSolidRect(&rest, back);

  if (!vertical && m_bShowText) {
    CString text = m_text;
    if (text.IsEmpty()) text.Format("%d%%", (int)(f * 100));
    dc.SetBkMode(TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const struct {
      const CRect& clip;
      COLORREF color;
    } parts[] = {{barRect, m_crText == CLR_DEFAULT_MARKER ? back : m_crText},
                 {rest, m_crText == CLR_DEFAULT_MARKER ? bar : m_crText}};
    for (const auto& part : parts) {
      if (part.clip.IsRectEmpty()) continue;
      int saved = dc.SaveDC();
      dc.IntersectClipRect(&part.clip);
      dc.SetTextColor(part.color);
      CRect r = client;
      dc.DrawText(text, &r, format);
      dc.RestoreDC(saved);
    }
  }
  if (oldFont) dc.SelectObject(oldFont);
}
