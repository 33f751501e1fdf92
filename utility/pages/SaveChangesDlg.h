// CSaveChangesDlg: the prompt (template 216) the main window's Close shows while the
// Settings page has unsaved edits. OK is "Save", Cancel (and Escape) "Cancel changes".
#pragma once
#include "platform/mfc/cdialog.h"

#define IDD_SAVE_CHANGES 216

class CSaveChangesDlg : public CDialog {
 public:
  explicit CSaveChangesDlg(CWnd* parent) : CDialog(IDD_SAVE_CHANGES, parent) {}
};
