// The tray icon: one icon (id 0) whose clicks come back as WM_USER+1, its picture chosen by
// the signal, its tip cut to the 64 characters the tray shows.
#include <cstring>

#include "platform/ui/shell/shellapi.h"
#include "utility/app/MainDlg.h"

namespace {

constexpr size_t kTrayTipChars = 64;

NOTIFYICONDATAA TrayRecord(HWND hwnd, UINT flags) {
  NOTIFYICONDATAA nid;
  memset(&nid, 0, sizeof(nid));
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd;
  nid.uID = 0;
  nid.uFlags = flags;
  nid.uCallbackMessage = WM_TRAY_NOTIFY;
  return nid;
}

}  // namespace

// Loaded once per picture: the poll changes the icon every second, and each load makes a
// new icon here.
HICON CMainDlg::TrayIconHandle(UINT iconId) {
  for (const auto& loaded : m_trayIcons)
    if (loaded.first == iconId) return loaded.second;
  HICON icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(iconId));
  if (icon) m_trayIcons.push_back({iconId, icon});
  return icon;
}

void CMainDlg::AddTrayIcon(UINT iconId) {
  NOTIFYICONDATAA nid = TrayRecord(m_hWnd, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  nid.hIcon = TrayIconHandle(iconId);
  Shell_NotifyIconA(NIM_ADD, &nid);
}

void CMainDlg::ModifyTrayIcon(UINT iconId, const char* tip) {
  NOTIFYICONDATAA nid = TrayRecord(m_hWnd, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  nid.hIcon = TrayIconHandle(iconId);
  if (tip) strncpy(nid.szTip, tip, kTrayTipChars);
  nid.szTip[kTrayTipChars] = '\0';
  Shell_NotifyIconA(NIM_MODIFY, &nid);
}

void CMainDlg::DeleteTrayIcon() {
  NOTIFYICONDATAA nid = TrayRecord(m_hWnd, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  Shell_NotifyIconA(NIM_DELETE, &nid);
}

void CMainDlg::UpdateTrayIcon(const char* tip, int signalPercent) {
  UINT icon = signalPercent <= 0 ? IDI_TRAY_NO_SIGNAL : signalPercent <= 60 ? IDI_TRAY_MEDIUM : IDI_MAIN_ICON;
  ModifyTrayIcon(icon, tip);
}
