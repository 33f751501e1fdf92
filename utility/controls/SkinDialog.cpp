// The help area's open and close: controls move or stretch first without
// repainting, then the window changes size once and repaints as a whole, so the
// user sees one redraw.
#include "utility/controls/SkinDialog.h"

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
  ON_WM_NCACTIVATE()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}

void CSkinDialog::AddStretchedControl(CWnd* wnd) { m_stretched.Add(wnd); }

void CSkinDialog::AddMovedControl(CWnd* wnd) { m_moved.Add(wnd); }

BOOL CSkinDialog::OnNcActivate(BOOL active) {
  CWnd::OnNcActivate(active);
  return TRUE;
}

void CSkinDialog::OnNcPaint() { CWnd::OnNcPaint(); }

CRect CSkinDialog::RectInParent(CWnd* wnd) const {
  CRect r;
  wnd->GetWindowRect(&r);
  CWnd* parent = (wnd->GetStyle() & WS_CHILD) ? wnd->GetParent() : nullptr;
  if (parent) parent->ScreenToClient(&r);
  return r;
}

void CSkinDialog::Shift(int dy) {
  for (CWnd* wnd : m_moved) {
    if (!wnd || !wnd->GetSafeHwnd()) continue;
    CRect r = RectInParent(wnd);
    wnd->MoveWindow(r.left, r.top + dy, r.Width(), r.Height(), FALSE);
  }
  for (CWnd* wnd : m_stretched) {
    if (!wnd || !wnd->GetSafeHwnd()) continue;
    CRect r = RectInParent(wnd);
    wnd->MoveWindow(r.left, r.top, r.Width(), r.Height() + dy, FALSE);
  }
  if (!GetSafeHwnd()) return;
  CRect self = RectInParent(this);
  MoveWindow(self.left, self.top, self.Width(), self.Height() + dy, TRUE);
  Invalidate(TRUE);
}
