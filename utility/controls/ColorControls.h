// Check boxes, radio buttons and labels in the pages' own colours: each keeps a background
// brush, a text colour and an optional font, and answers its parent's colour request itself.
#pragma once
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"

class CColorCheck : public CButton {
 public:
  CColorCheck();
  ~CColorCheck() override = default;
  void SetBkColor(COLORREF color);
  void SetTextColor(COLORREF color);

 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_brush;
  COLORREF m_crText;
  CFont m_font;
};

class CColorLabel : public CStatic {
 public:
  CColorLabel();
  ~CColorLabel() override = default;
  void SetBkColor(COLORREF color);
  void SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_crText; }
  // A font of `face` and `weight`, its height the control's current text height times
  // `factor`; used through the colour answer (no WM_SETFONT).
  void SetFont(LPCTSTR face, int weight, float factor);
  using CWnd::SetFont;
  void SetFontIndirect(const LOGFONTA* lf);
  // Sets the window text; a text beginning with "W" gets one blank in front of it.
  static void SetLabelText(CWnd* wnd, LPCTSTR text);

 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_brush;
  COLORREF m_crText;
  CFont m_font;
};
