// The two popups' colours (see ColorPopupDlg.h).
#include "utility/pages/ColorPopupDlg.h"

BEGIN_MESSAGE_MAP(CColorPopupDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColorPopupDlg::CreatePopup() { return Create(m_nIDTemplate, m_pParentWnd); }

BOOL CColorPopupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kPopupBackground);
  return TRUE;
}

HBRUSH CColorPopupDlg::OnCtlColor(CDC* dc, CWnd*, UINT) {
  dc->SetTextColor(kPopupText);
  dc->SetBkColor(kPopupBackground);
  dc->SetBkMode(TRANSPARENT);
  return (HBRUSH)m_brush.GetSafeHandle();
}

BOOL CColorPopupDlg::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillRect(&r, &m_brush);
  return TRUE;
}
