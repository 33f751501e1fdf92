// CDisagreeWarningDlg: the warning (template 289) behind the setup wizard's Disagree
// button. OK is "Yes" (cancel the installation), Cancel "No".
#pragma once
#include "platform/mfc/cdialog.h"

#define IDD_DISAGREE_WARNING 289

class CDisagreeWarningDlg : public CDialog {
 public:
  explicit CDisagreeWarningDlg(CWnd* parent) : CDialog(IDD_DISAGREE_WARNING, parent) {}
};
