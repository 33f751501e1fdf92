// The security notice (see SecurityNoticeDlg.h).
#include "utility/pages/SecurityNoticeDlg.h"

#include "utility/common/SecurityKind.h"
#include "utility/pages/SettingsStrings.h"

BEGIN_MESSAGE_MAP(CSecurityNoticeDlg, CDialog)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CSecurityNoticeDlg::LineIds(int kind, UINT ids[3]) {
  // WEP, WPA-PSK and WPA2-PSK map to rows 0, 1 and 2, each owning three consecutive string ids
  // from IDS_NOTICE_FIRST; WPA2-PSK gets +6, +7 and +8. Any other kind returns FALSE and leaves
  // ids unset.
  int row = kind == SECURITY_KIND_WEP ? 0 : kind == SECURITY_KIND_WPA_PSK ? 1 : kind == SECURITY_KIND_WPA2_PSK ? 2 : -1;
  if (row < 0) return FALSE;
  for (int i = 0; i < 3; ++i) ids[i] = IDS_NOTICE_FIRST + (UINT)(row * 3 + i);
  return TRUE;
}

BOOL CSecurityNoticeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_white.CreateSolidBrush(0x02FFFFFF);
  if (m_picture.LoadBitmap(IDB_NOTICE_PICTURE))
    SendDlgItemMessage(1250, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_picture.GetSafeHandle());
  UINT ids[3];
  BOOL known = LineIds(m_nKind, ids);
  for (int i = 0; i < 3; ++i) {
    m_lines[i].SubclassDlgItem(1222 + i, this);
    m_lines[i].SetBkColor(0x02FFFFFF);
    // An unknown kind blanks all three lines instead of reading the unset ids.
    m_lines[i].SetWindowText(known ? PageString(ids[i]).GetString() : "");
  }
  return TRUE;
}

BOOL CSecurityNoticeDlg::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  // Filling with the brush made in OnInitDialog and returning TRUE skips the default erase.
  dc->FillRect(&r, &m_white);
  return TRUE;
}
