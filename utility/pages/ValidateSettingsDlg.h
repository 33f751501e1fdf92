// CValidateSettingsDlg: the borderless "Validate settings..." popup (template 206) the main
// window shows over itself while Apply restarts the device, and ShowValidatingPopup, which
// shows or hides it with the rest of the window's state: while it is up the main window and
// its tab control are disabled and status polling stops. The main window's restart watch
// hides it when the adapter returns, when the restart fails, or after 30 s without the
// adapter, so the window is never left dead.
#pragma once
#include "utility/pages/ColorPopupDlg.h"
#include "utility/pages/PageHost.h"

#define IDD_VALIDATE_SETTINGS 206

class CValidateSettingsDlg : public CColorPopupDlg {
 public:
  explicit CValidateSettingsDlg(CWnd* parent) : CColorPopupDlg(IDD_VALIDATE_SETTINGS, parent) {}
};

// FALSE shows the host's popup, TRUE hides it; hiding a hidden popup does nothing.
void ShowValidatingPopup(CPageHost* host, BOOL hide);
