// CColorPopupDlg: the borderless "Validate settings..." and "Please wait..." popups share one
// look: a dark background and white text on every label, over their templates' "Arial Black".
#pragma once
#include "platform/mfc/cdialog.h"

// Background of both popups (palette-relative, as the program writes its colours).
constexpr COLORREF kPopupBackground = 0x02660033;
constexpr COLORREF kPopupText = 0x02FFFFFF;

class CColorPopupDlg : public CDialog {
 public:
  CColorPopupDlg(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}
  // Creates the popup hidden, owned by the parent's window.
  BOOL CreatePopup();

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape never close a popup.
  void OnOK() override {}
  void OnCancel() override {}
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

  CBrush m_brush;
};
