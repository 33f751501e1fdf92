// CColorPopupDlg: the borderless "Validate settings..." and "Please wait..." popups share one
// look: a dark background, and colour labels in white on it, in their templates' "Arial Black".
#pragma once
#include "platform/mfc/cdialog.h"
#include "utility/controls/ColorControls.h"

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
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

  CBrush m_brush;
  // The popup's colour labels (1182, and 1183 where the template has it).
  CColorLabel m_labels[2];
};
