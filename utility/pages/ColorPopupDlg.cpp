// The two popups' colours (see ColorPopupDlg.h).
#include "utility/pages/ColorPopupDlg.h"

BEGIN_MESSAGE_MAP(CColorPopupDlg, CDialog)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CColorPopupDlg::CreatePopup() { return Create(m_nIDTemplate, m_pParentWnd); }

BOOL CColorPopupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_brush.GetSafeHandle()) m_brush.CreateSolidBrush(kPopupBackground);
  const int ids[2] = {1182, 1183};
  for (int i = 0; i < 2; ++i) {
    if (!GetDlgItem(ids[i])) continue;
    m_labels[i].SubclassDlgItem(ids[i], this);
    m_labels[i].SetBkColor(kPopupBackground);
    m_labels[i].SetTextColor(kPopupText);
  }
  return TRUE;
}

BOOL CColorPopupDlg::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillRect(&r, &m_brush);
  return TRUE;
}
