// CLabeledProgress: a progress bar that paints itself, double-buffered, in its own bar,
// background and text colours, with the percentage (or its window text) drawn across the
// bar in inverted colours. It is driven with the common progress bar's messages.
#pragma once
#include "platform/mfc/cctrls.h"
#include "platform/mfc/cdc.h"

#define PBM_SETTEXTCOLOR (WM_USER + 100)
#define PBM_SHOWTEXT (WM_USER + 101)
// The colour value that means "the system's colour" (and, for the text, "the colour of the
// area the text is drawn over").
#define CLR_DEFAULT_MARKER 0xFF000000

class CLabeledProgress : public CProgressCtrl {
 public:
  CLabeledProgress() = default;
  ~CLabeledProgress() override = default;

  COLORREF SetBarColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)c); }
  COLORREF SetBkColor(COLORREF c) { return (COLORREF)SendMessage(CCM_SETBKCOLOR, 0, (LPARAM)c); }
  COLORREF SetTextColor(COLORREF c) { return (COLORREF)SendMessage(PBM_SETTEXTCOLOR, 0, (LPARAM)c); }
  void ShowPercent(BOOL show) { SendMessage(PBM_SHOWTEXT, show); }

 protected:
  LRESULT OnSetRange(WPARAM, LPARAM range);
  LRESULT OnSetRange32(WPARAM low, LPARAM high);
  LRESULT OnGetRange(WPARAM wantLow, LPARAM range);
  LRESULT OnSetPos(WPARAM pos, LPARAM);
  LRESULT OnDeltaPos(WPARAM delta, LPARAM) { return OnSetPos((WPARAM)(m_nPos + (int)delta), 0); }
  LRESULT OnStepIt(WPARAM, LPARAM) { return OnSetPos((WPARAM)(m_nPos + m_nStep), 0); }
  LRESULT OnSetStep(WPARAM step, LPARAM);
  LRESULT OnGetPos(WPARAM, LPARAM) { return m_nPos; }
  LRESULT OnSetBarColor(WPARAM, LPARAM color);
  LRESULT OnSetBkColor(WPARAM, LPARAM color);
  LRESULT OnSetTextColor(WPARAM, LPARAM color);
  LRESULT OnShowText(WPARAM show, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM text);
  LRESULT OnGetText(WPARAM count, LPARAM buffer);
  LRESULT OnGetTextLength(WPARAM, LPARAM) { return m_text.GetLength(); }
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // The bar's length in pixels for a position, with the current range and client size.
  int BarWidth(int pos) const;

  int m_nLower = 0, m_nUpper = 100, m_nPos = 0, m_nStep = 1;
  CString m_text;
  BOOL m_bShowText = TRUE;
  COLORREF m_crBar = CLR_DEFAULT_MARKER, m_crBk = CLR_DEFAULT_MARKER, m_crText = CLR_DEFAULT_MARKER;
  int m_nLastBarWidth = -1;
};
