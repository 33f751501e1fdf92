// The validating popup (see ValidateSettingsDlg.h).
#include "utility/pages/ValidateSettingsDlg.h"

#include "utility/app/MainDlg.h"
#include "utility/pages/AnimatedDialog.h"

void ShowValidatingPopup(BOOL hide) {
  if (!g_pMainDlg || !g_pMainDlg->m_pValidatePopup) return;
  CValidateSettingsDlg* popup = g_pMainDlg->m_pValidatePopup;
  if (!popup->m_hWnd) return;
  if (!hide) {
    CRect main, mine;
    g_pMainDlg->GetWindowRect(&main);
    popup->GetWindowRect(&mine);
    CRect client;
    popup->GetClientRect(&client);
    POINT origin = {0, 0};
    popup->ClientToScreen(&origin);
    int dx = origin.x - mine.left, dy = origin.y - mine.top;
    popup->SetWindowPos(nullptr, main.left + 186 + dx, main.top + 150 + dy, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PageAnimateWindow(popup->m_hWnd, 200, AW_CENTER);
    g_pMainDlg->TabCtrl().EnableWindow(FALSE);
    g_pMainDlg->EnableStatusPolling(FALSE);
    g_pMainDlg->EnableWindow(FALSE);
    g_pMainDlg->PagesEnableDuringRestart(FALSE);
    return;
  }
  if (!popup->IsWindowVisible()) return;
  g_pMainDlg->EnableWindow(TRUE);
  g_pMainDlg->TabCtrl().EnableWindow(TRUE);
  g_pMainDlg->EnableStatusPolling(TRUE);
  g_pMainDlg->PagesEnableDuringRestart(TRUE);
  PageAnimateWindow(popup->m_hWnd, 200, AW_BLEND | AW_HIDE);
}
