// CSecurityNoticeDlg: the notice (template 263) the connection wizard shows when the chosen
// network is secured: three lines naming the security kind and what will be asked for.
// Escape does nothing; only OK closes it.
#pragma once
#include "platform/mfc/cdialog.h"
#include "utility/controls/ColorControls.h"

#define IDD_SECURITY_NOTICE 263
#define IDB_NOTICE_PICTURE 264

class CSecurityNoticeDlg : public CDialog {
 public:
  // kind: the network's security kind code (1 WEP, 3 WPA-PSK, 7 WPA2-PSK; others give
  // three empty lines).
  CSecurityNoticeDlg(CWnd* parent, int kind) : CDialog(IDD_SECURITY_NOTICE, parent), m_nKind(kind) {}

  // The string ids of the three lines for a kind; FALSE (and no ids) for a kind without text.
  static BOOL LineIds(int kind, UINT ids[3]);

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override {}
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nKind;
  CBrush m_white;
  CBitmap m_picture;
  CColorLabel m_lines[3];
};
