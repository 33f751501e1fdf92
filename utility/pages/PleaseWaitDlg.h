// CPleaseWaitDlg: the borderless "Please wait..." popup (template 291) the connection wizard
// shows while it rescans.
#pragma once
#include "utility/pages/ColorPopupDlg.h"

#define IDD_PLEASE_WAIT 291

class CPleaseWaitDlg : public CColorPopupDlg {
 public:
  explicit CPleaseWaitDlg(CWnd* parent) : CColorPopupDlg(IDD_PLEASE_WAIT, parent) {}
  // Shows the popup centred over its owner (creating it on first use), without activating it.
  void ShowPopup();
  void HidePopup();
};
