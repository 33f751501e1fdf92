// CValidateSettingsDlg: the borderless "Validate settings..." popup (template 206) the main
// window shows over itself while Apply restarts the device, and ShowValidatingPopup, which
// shows or hides it with the rest of the window's state: while it is up the main window and
// its tab control are disabled and status polling stops.
//
// A restart whose adapter never comes back must not leave the window dead: the popup hides
// itself (and so enables the window and restarts polling) 30 s after it was shown.
#pragma once
#include "utility/pages/ColorPopupDlg.h"

#define IDD_VALIDATE_SETTINGS 206

// How long the popup waits for the adapter before it gives up, in milliseconds.
constexpr UINT kValidatingTimeoutMs = 30000;

class CValidateSettingsDlg : public CColorPopupDlg {
 public:
  explicit CValidateSettingsDlg(CWnd* parent) : CColorPopupDlg(IDD_VALIDATE_SETTINGS, parent) {}

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()
};

// FALSE shows the popup, TRUE hides it; hiding a hidden popup does nothing.
void ShowValidatingPopup(BOOL hide);
