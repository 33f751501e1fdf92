// The Internet-connected notice (see InternetConnectedDlg.h).
#include "utility/pages/InternetConnectedDlg.h"

#include "utility/pages/SecurityNoticeDlg.h"

BEGIN_MESSAGE_MAP(CInternetConnectedDlg, CAnimatedDialog)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CInternetConnectedDlg::OnInitDialog() {
  CAnimatedDialog::OnInitDialog();
  m_white.CreateSolidBrush(0x02FFFFFF);
  if (m_picture.LoadBitmap(IDB_NOTICE_PICTURE))
    SendDlgItemMessage(1250, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_picture.GetSafeHandle());
  m_text.SubclassDlgItem(1252, this);
  m_text.SetBkColor(0x02FFFFFF);
  return TRUE;
}

void CInternetConnectedDlg::OnOK() {
  if (m_pHost) m_pHost->SetShowInternetNotice(IsDlgButtonChecked(IDC_DONT_SHOW_AGAIN) ? FALSE : TRUE);
  EndDialog(IDOK);
}

HBRUSH CInternetConnectedDlg::OnCtlColor(CDC* dc, CWnd*, UINT) {
  dc->SetBkColor(0x02FFFFFF);
  return (HBRUSH)m_white.GetSafeHandle();
}

BOOL CInternetConnectedDlg::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillRect(&r, &m_white);
  return TRUE;
}
