// CInternetConnectedDlg: the notice (template 268) the reachability thread shows when the
// computer reaches the Internet. Its check box turns the notice off for good: OK writes the
// "ShowConnectDlg" setting at once.
#pragma once
#include "utility/controls/ColorControls.h"
#include "utility/pages/AnimatedDialog.h"
#include "utility/pages/PageHost.h"

#define IDD_INTERNET_CONNECTED 268
#define IDC_DONT_SHOW_AGAIN 1251

class CInternetConnectedDlg : public CAnimatedDialog {
 public:
  CInternetConnectedDlg(CWnd* parent, CPageHost* host)
      : CAnimatedDialog(IDD_INTERNET_CONNECTED, parent), m_pHost(host) {}

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  CPageHost* m_pHost;
  CBrush m_white;
  CBitmap m_picture;
  CColorLabel m_text;
};
