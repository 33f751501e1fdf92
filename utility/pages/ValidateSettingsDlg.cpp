// The validating popup (see ValidateSettingsDlg.h).
#include "utility/pages/ValidateSettingsDlg.h"

#include "utility/pages/AnimatedDialog.h"

void ShowValidatingPopup(CPageHost* host, BOOL hide) {
  if (!host || !host->GetValidatePopup()) return;
  CValidateSettingsDlg* popup = host->GetValidatePopup();
  if (!popup->m_hWnd) return;
  if (!hide) {
    CRect main, mine;
    host->GetMainWindow()->GetWindowRect(&main);
    popup->GetWindowRect(&mine);
    CRect client;
    popup->GetClientRect(&client);
    POINT origin = {0, 0};
    popup->ClientToScreen(&origin);
    int dx = origin.x - mine.left, dy = origin.y - mine.top;
    popup->SetWindowPos(nullptr, main.left + 186 + dx, main.top + 150 + dy, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PageAnimateWindow(popup->m_hWnd, 200, AW_CENTER);
    host->EnableWhileValidating(FALSE);
    return;
  }
  if (!popup->IsWindowVisible()) return;
  host->EnableWhileValidating(TRUE);
  PageAnimateWindow(popup->m_hWnd, 200, AW_BLEND | AW_HIDE);
}
