// CHiddenSsidPage (template 254): the SSID typed by hand and its security, for a hidden
// network (an empty-SSID row) or a WPA/WPA2 network without a pre-shared key. For a hidden
// network only the kinds the last survey saw among hidden networks are offered, packed
// upwards into the four radio slots.
#pragma once
#include "platform/mfc/cctrls.h"
#include "utility/controls/CharFilterEdit.h"
#include "utility/wizards/WizardIds.h"
#include "utility/wizards/WizardPage.h"

// Selected kind of the page.
enum { HIDDEN_KIND_NONE = 0, HIDDEN_KIND_WEP = 1, HIDDEN_KIND_WPA_PSK = 2, HIDDEN_KIND_WPA2_PSK = 3 };

class CHiddenSsidPage : public CWizardPage {
 public:
  explicit CHiddenSsidPage(CWnd* parent);

  int OnLeavePage(void* context) override;
  void OnEnterPage(void* context) override;
  BOOL OnInitDialog() override;

  void ShowSupportedSecurity();
  void ClearSsid() { SetDlgItemText(IDC_HIDDEN_SSID, ""); }
  // The radio of a kind, and its slot (0 top .. 3) as it now stands.
  static UINT RadioOfKind(int kind);
  int SlotOfRadio(UINT id);

  int m_nRadio = 0;
  CString m_strSsid;
  int m_nSelectedKind = HIDDEN_KIND_NONE;

 protected:
  void OnSsidChange();
  void OnRadioClicked(UINT id);
  void UpdateNextButton();
  void SelectKind(int kind);

  CCharFilterEdit m_ssid;
  CRect m_slots[4];  // WPA2-PSK, WPA-PSK, WEP, none as the template places them
  DECLARE_MESSAGE_MAP()
};
