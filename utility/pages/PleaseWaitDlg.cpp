// The please-wait popup (see PleaseWaitDlg.h).
#include "utility/pages/PleaseWaitDlg.h"

void CPleaseWaitDlg::ShowPopup() {
  if (!m_hWnd && !CreatePopup()) return;
  CRect mine, over;
  GetWindowRect(&mine);
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
  if (owner) {
    owner->GetWindowRect(&over);
    SetWindowPos(nullptr, over.left + (over.Width() - mine.Width()) / 2, over.top + (over.Height() - mine.Height()) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(SW_SHOWNA);
  UpdateWindow();
}

void CPleaseWaitDlg::HidePopup() {
  if (m_hWnd) ShowWindow(SW_HIDE);
}
