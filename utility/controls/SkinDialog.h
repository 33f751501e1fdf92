// CSkinDialog: the dialog base of the main window and its tab pages. It opens
// and closes a lower area by a fixed height: registered controls slide or
// stretch with it, and the window grows or shrinks. The caller alternates
// Expand and Collapse; nothing here tracks the state, so two Expands in a row
// move everything twice.
#pragma once
#include "platform/mfc/carray.h"
#include "platform/mfc/cdialog.h"

class CSkinDialog : public CDialog {
 public:
  CSkinDialog(UINT idTemplate, CWnd* parent);

  // The lists do not own the windows; they must outlive the dialog's use of
  // them.
  void AddStretchedControl(CWnd* wnd);
  void AddMovedControl(CWnd* wnd);
  void SetCollapseHeight(int pixels) { m_nCollapseHeight = pixels; }
  int GetCollapseHeight() const { return m_nCollapseHeight; }
  void Expand() { Shift(m_nCollapseHeight); }
  void Collapse() { Shift(-m_nCollapseHeight); }
  void SetCaptionText(LPCTSTR text) { SetWindowText(text); }

 protected:
  BOOL OnNcActivate(BOOL active);
  void OnNcPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // Moves the moved controls and the stretched controls' bottoms by dy, then
  // resizes the window by dy at its own top-left.
  void Shift(int dy);
  // The window rectangle in its parent's client coordinates (screen for a
  // top-level window).
  CRect RectInParent(CWnd* wnd) const;

  CArray<CWnd*, CWnd*> m_stretched;
  CArray<CWnd*, CWnd*> m_moved;
  int m_nCollapseHeight = 0;
};
