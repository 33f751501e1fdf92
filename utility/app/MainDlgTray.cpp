// The tray icon's menu and clicks: a left click brings the window back on its first tab, a
// right click shows the menu ("Internet Connected" notification on or off, Exit).
#include "platform/base/text.h"
#include "platform/ui/shell/shellapi.h"
#include "utility/app/MainDlg.h"
#include "utility/app/UtilityApp.h"

namespace {
const char kNotificationItemText[] = "&Enable \"Internet Connected\" Notification";
}  // namespace

// Built once, in OnInitDialog; the notification item stays greyed until the adapter view
// finds the user may change it (WM_USER+8).
void CMainDlg::BuildTrayMenu() {
  if (m_trayMenu.GetSafeHmenu()) return;
  m_trayMenu.CreatePopupMenu();
  if (m_bCheckAvailable) {
    CString text = LoadUtilityString(IDS_NOTIFICATION_ITEM, kNotificationItemText);
    SafeCopy(m_szTrayItemText, sizeof m_szTrayItemText, (LPCTSTR)text);
    m_trayMenu.AppendMenu(MF_STRING | MF_GRAYED, ID_TRAY_NOTIFICATION, m_szTrayItemText);
  }
  m_trayMenu.AppendMenu(MF_STRING, ID_TRAY_EXIT, LoadUtilityString(IDS_TRAY_EXIT, "E&xit"));
}

LRESULT CMainDlg::OnTrayNotify(WPARAM, LPARAM mouse) {
  switch ((UINT)mouse) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: RestoreAndShow(); break;
    case WM_RBUTTONDOWN: {
      SetForegroundWindow();
      POINT at = {0, 0};
      GetCursorPos(&at);
      m_trayMenu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
      break;
    }
    default: break;
  }
  return 0;
}

void CMainDlg::SetNotificationItem(BOOL checked) {
  if (m_trayMenu.GetSafeHmenu()) m_trayMenu.CheckMenuItem(0, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Command 1030: the adapter's "EnableInternetConnection" setting decides which way it goes.
void CMainDlg::OnNotificationMenuCommand() {
  if (m_manager.IsInternetNotificationOn()) {
    m_reach.SetCheckEnabled(0);
    m_reach.SetReachable(0);
    SetNotificationItem(FALSE);
    m_manager.SetInternetNotification(FALSE);
  } else {
    m_reach.SetCheckEnabled(1);
    m_reach.RequestCheck();
    SetNotificationItem(TRUE);
    m_manager.SetInternetNotification(TRUE);
  }
}

// Posted for administrators only (the adapter view): 1 lets them use the item; 0 switches
// the notification off and greys it.
LRESULT CMainDlg::OnEnableNotificationMenu(WPARAM enable, LPARAM) {
  if (!m_trayMenu.GetSafeHmenu()) return 0;
  if (enable == 1) {
    m_trayMenu.EnableMenuItem(ID_TRAY_NOTIFICATION, MF_BYCOMMAND | MF_ENABLED);
  } else if (enable == 0) {
    m_reach.SetCheckEnabled(0);
    m_trayMenu.CheckMenuItem(ID_TRAY_NOTIFICATION, MF_BYCOMMAND | MF_UNCHECKED);
    m_manager.SetInternetNotification(FALSE);
    m_trayMenu.EnableMenuItem(ID_TRAY_NOTIFICATION, MF_BYCOMMAND | MF_GRAYED);
  }
  return 0;
}
